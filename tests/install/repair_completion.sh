#!/bin/sh
# repair_completion.sh PREFIX: the installed completion of marlith-repair offers
# every option its --help names, and leaves file names to readline.
set -eu
prefix=$1

command -v bash >/dev/null || { echo "SKIP: bash is missing"; exit 77; }

exec bash -c '
completion=$1
source "$completion"
failed=0

# offers LINE: the words offered with the cursor at the end of LINE.
offers() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _marlith_repair 2>/dev/null || true
    echo "${COMPREPLY[*]}"
}

[[ $(offers "marlith-repair --d") == "--dry-run" ]] || { echo "FAIL: --d"; failed=1; }
[[ $(offers "marlith-repair --in") == "--in-place" ]] || { echo "FAIL: --in"; failed=1; }
[[ -z $(offers "marlith-repair in.wav ") ]] || { echo "FAIL: a file is offered options"; failed=1; }

program=${completion%/share/*}/bin/marlith-repair
options=$("$program" --help | grep -o -- "--[a-z][a-z0-9-]*" | sort -u)
[[ -n $options ]] || { echo "FAIL: no options in marlith-repair --help"; failed=1; }
for option in $options; do
    [[ " $(offers "marlith-repair $option") " == *" $option "* || " $(offers "marlith-repair $option") " == *" $option= "* ]] || { echo "FAIL: $option not offered"; failed=1; }
done
complete -p marlith-repair | grep -q -- "-o default" || { echo "FAIL: files are not completed"; failed=1; }
exit $failed
' repair_completion "$prefix/share/bash-completion/completions/marlith-repair"
