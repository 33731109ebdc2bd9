#!/usr/bin/env bash
# The bash completion script completes commands, a command's options and
# their values; the helpers of bash-completion are stood in for.
set -euo pipefail
_init_completion() {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
}
_filedir() { COMPREPLY=(FILES); }
# The tool's list of languages, as 'gensyn languages' writes it.
gensyn() {
    if [[ ${1-} == --list-themes ]]; then
        printf '%s\n' 'default  the 16 colours' 'editor   the module'"'"'s' 'dark     exact' \
            'light    exact' 'mine     of one'"'"'s own'
        return
    fi
    printf '%s\n' '/pack (the pack):' '  ada          adb ads' '  awk          awk #!awk' \
        '/empty (your folder):' '  (no languages)'
}
compopt() { :; }
source "$1"

complete_line() {
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _gensyn
    echo "${COMPREPLY[*]}"
}

expect() {
    local got
    got=$(complete_line "$1")
    if [[ $got != "$2" ]]; then
        echo "completing '$1': got '$got', expected '$2'" >&2
        exit 1
    fi
}

expect "gensyn sh" "show"
expect "gensyn show --th" "--theme"
expect "gensyn show --theme " "default editor dark light mine"
expect "gensyn show --style g" "grid"
expect "gensyn show --line" "--line-range"
expect "gensyn show --paging a" "auto always"
expect "gensyn html --css" "--css-only"
expect "gensyn tokens --in" "--inline"
expect "gensyn show a" "FILES"
expect "gensyn a" "add"
expect "gensyn check --" "--modules --quiet --help"
expect "gensyn add --q" "--quiet"
expect "gensyn l" "languages lsp"
expect "gensyn lsp --" "--modules --stdio --help"
expect "gensyn show -l " "ada awk"
expect "gensyn tokens --language a" "ada awk"
