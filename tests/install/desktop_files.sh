#!/bin/sh
# desktop_files.sh PREFIX: the installed desktop entry passes desktop-file-validate
# without a word, the AppStream metainfo validates with its desktop entry found, and
# the icon that the entry names is there at every size.
set -eu
prefix=$1

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

failed=0
entry=$prefix/share/applications/marlith.desktop
said=$(desktop-file-validate "$entry" 2>&1) || failed=1
if [ -n "$said" ]; then
    echo "$said"
    failed=1
fi

# validate-tree also looks for the desktop entry that the metainfo launches.
said=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || failed=1
if echo "$said" | grep -q '^ *[EWI]: '; then
    failed=1
fi
echo "$said"

icon=$(sed -n 's/^Icon=//p' "$entry")
for file in 32x32/apps/$icon.png 64x64/apps/$icon.png 128x128/apps/$icon.png \
            256x256/apps/$icon.png scalable/apps/$icon.svg; do
    if [ ! -s "$prefix/share/icons/hicolor/$file" ]; then
        echo "FAIL: no icon hicolor/$file"
        failed=1
    fi
done
exit $failed
