# bash completion for gensyn: commands, their options and the values they
# take; languages as the tool lists them.
_gensyn()
{
    local cur prev words cword
    _init_completion -s || return
    local commands="show html tokens check languages add lsp help"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version --list-themes" -- "$cur"))
        return
    fi
    case $prev in
    -l | --language)
        COMPREPLY=($(compgen -W "$("${words[0]}" languages 2>/dev/null | awk '/^  [^ (]/ {print $1}')" -- "$cur"))
        return ;;
    --theme)
        COMPREPLY=($(compgen -W "$("${words[0]}" --list-themes 2>/dev/null | awk '{print $1}')" -- "$cur"))
        return ;;
    --style)
        COMPREPLY=($(compgen -W "plain header numbers grid changes full" -- "$cur"))
        return ;;
    --paging)
        COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
        return ;;
    --color | --colour)
        COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
        return ;;
    --modules)
        _filedir -d
        return ;;
    -o | --output)
        _filedir
        return ;;
    --tabs | --title | --encoding | -r | --line-range | -H | --highlight-line)
        return ;;
    esac
    local options
    case ${words[1]} in
    show) options="--color --theme --list-themes --number --tabs --paging --binary=show
        --raw-control-chars --line-range --highlight-line --show-all --style --verbose
        --language --modules --no-config --help" ;;
    html) options="--output --title --theme --list-themes --number --tabs --fragment
        --inline-css --css-only --encoding --language --modules --no-config --help" ;;
    tokens) options="--inline --language --modules --help" ;;
    check) options="--modules --quiet --help" ;;
    add) options="--quiet --help" ;;
    languages) options="--modules --help" ;;
    lsp) options="--modules --stdio --help" ;;
    help)
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
}
complete -F _gensyn gensyn
