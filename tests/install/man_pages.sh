#!/bin/sh
# man_pages.sh PREFIX: every installed program has a manual page that man renders
# without a warning, named as whatis shows it.
set -eu
prefix=$1

command -v man >/dev/null || { echo "SKIP: man is missing"; exit 77; }

failed=0
for program in "$prefix"/bin/*; do
    name=${program##*/}
    page=$prefix/share/man/man1/$name.1.gz
    if [ ! -s "$page" ]; then
        echo "FAIL: no manual page for $name"
        failed=1
        continue
    fi
    # groff's warnings, as lintian asks for them.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
               man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: $page: $warnings"
        failed=1
    fi
    if ! LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^ *$name - "; then
        echo "FAIL: $page has no NAME line '$name - ...'"
        failed=1
    fi
done
exit $failed
