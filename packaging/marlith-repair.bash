# bash completion for marlith-repair: its options, and files everywhere else.

_marlith_repair() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-n --dry-run --json -f --force -i --in-place --undo
                                  --like= -h --help -V --version' -- "$cur"))
        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
        return
    fi
    # IN and OUT are files: readline's own file completion (-o default).
    COMPREPLY=()
}
complete -o default -F _marlith_repair marlith-repair
