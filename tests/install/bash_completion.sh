#!/bin/sh
# bash_completion.sh PREFIX: the installed completion of marlith-report offers its
# options (every one that --help names), the values of --encoding, --jobs and
# --explain (the finding codes, from the installed program), and leaves file names to
# readline.
set -eu
prefix=$1

command -v bash >/dev/null || { echo "SKIP: bash is missing"; exit 77; }

exec bash -c '
completion=$1
source "$completion"
PATH=${completion%/share/*}/bin:$PATH
failed=0

# complete LINE EXPECTED: the words offered with the cursor at the end of LINE, as
# bash splits the line (with its default COMP_WORDBREAKS, which hold "=").
complete_line() {
    local line=$1 expected=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    # The words as readline splits them: at blanks, and "=" is a word of its own.
    local split=${line//=/ = }
    read -ra COMP_WORDS <<<"$split"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _marlith_report 2>/dev/null || true
    local actual="${COMPREPLY[*]}"
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: [$line] offers [$actual], expected [$expected]"
        failed=1
    fi
}

jobs=$(seq -s " " 1 "$(nproc)")
complete_line "marlith-report --r" "--raw --recursive"
complete_line "marlith-report --ver" "--version"
complete_line "marlith-report -" "--raw --json --tree --full --check --diff --no-audio -r --recursive --all -j --jobs --files-from= --null --encoding= --explain= -h --help -V --version"
complete_line "marlith-report --" "--raw --json --tree --full --check --diff --no-audio --recursive --all --jobs --files-from= --null --encoding= --explain= --help --version"
complete_line "marlith-report --enc" "--encoding="
complete_line "marlith-report --encoding=" "windows-1252 utf-8 auto"
complete_line "marlith-report --encoding=u" "utf-8"
complete_line "marlith-report --raw --encoding=w" "windows-1252"
complete_line "marlith-report -j " "$jobs"
complete_line "marlith-report --jobs=" "$jobs"
complete_line "marlith-report --explain=chunk-t" "chunk-truncated"
complete_line "marlith-report --explain fmt-pcm" "fmt-pcm-size"
complete_line "marlith-report --json a.wav --tr" "--tree"
complete_line "marlith-report --raw a" ""
complete_line "marlith-report --raw " ""

# Every long option that --help names is offered.
program=${completion%/share/*}/bin/marlith-report
options=$("$program" --help | grep -o -- "--[a-z][a-z0-9-]*" | sort -u)
[[ -n $options ]] || { echo "FAIL: no options in marlith-report --help"; failed=1; }
for option in $options; do
    case $option in
        --encoding|--files-from|--explain) complete_line "marlith-report $option" "$option=" ;;
        *) complete_line "marlith-report $option" "$option" ;;
    esac
done

# Installed where bash-completion looks for it by the command name, and registered.
[[ ${completion##*/} == marlith-report ]] || { echo "FAIL: installed as $completion"; failed=1; }
complete -p marlith-report | grep -q -- "-o default" || { echo "FAIL: files are not completed"; failed=1; }
exit $failed
' bash_completion "$prefix/share/bash-completion/completions/marlith-report"
