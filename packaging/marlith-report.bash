# bash completion for marlith-report: its options, the values of --encoding, --jobs
# and --explain, and files (or directories, for --recursive) everywhere else, the list
# of --files-from too.

# The finding codes, as the program lists them for a code it does not know.
_marlith_report_codes() {
    local program=${COMP_WORDS[0]/#\~/$HOME}
    "$program" --explain= 2>&1 >/dev/null | sed -n "s/^  - '\(.*\)'\$/\1/p"
}

_marlith_report() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]:-}
    local jobs
    jobs=$(seq 1 "$(nproc 2>/dev/null || echo 1)")

    # The word up to the cursor as typed: bash splits --encoding=utf at the '=' when
    # '=' is one of COMP_WORDBREAKS, and then only the part after it is replaced.
    local typed=${COMP_LINE:0:COMP_POINT}
    typed=${typed##*[[:space:]]}
    local option=${typed%%=*} value=${typed#*=} prefix=
    [[ $COMP_WORDBREAKS == *=* ]] || prefix="$option="
    if [[ $typed == --*=* ]]; then
        case $option in
            --encoding) COMPREPLY=($(compgen -P "$prefix" -W 'windows-1252 utf-8 auto' -- "$value")) ;;
            --jobs) COMPREPLY=($(compgen -P "$prefix" -W "$jobs" -- "$value")) ;;
            --explain) COMPREPLY=($(compgen -P "$prefix" -W "$(_marlith_report_codes)" -- "$value")) ;;
            *) COMPREPLY=() ;;
        esac
        return
    fi

    case $prev in
        -j|--jobs)
            COMPREPLY=($(compgen -W "$jobs" -- "$cur"))
            return ;;
        --explain)
            COMPREPLY=($(compgen -W "$(_marlith_report_codes)" -- "$cur"))
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--raw --json --tree --full --check --diff --no-audio -r --recursive --all
                                  -j --jobs --files-from= --null --encoding= --explain=
                                  -h --help -V --version' -- "$cur"))
        # --encoding=, --files-from= and --explain= wait for their value, not for a space.
        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
        return
    fi
    # Anything else is a file or directory: readline's own file completion (-o default).
    COMPREPLY=()
}
complete -o default -F _marlith_report marlith-report
