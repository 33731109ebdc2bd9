#!/usr/bin/env bash
# The pager set-up of docs/editors.md: LESSOPEN='|gensyn show --color=always %s'
# and less -R, the real less in a terminal (script gives it one), show the
# file in the colours show writes; without LESSOPEN, in none.
#   lessopen.sh TOOL
set -euo pipefail
tool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gensyn-less-XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'int main(void) /* note */\n{\n    return 0;\n}\n' >"$work/a.c"
mkdir "$work/home"

in_less() {
    (cd "$work" && env -i PATH=/usr/bin:/bin TERM=xterm HOME="$work/home" LESSHISTFILE=- \
        LESS=FRX "$@" script -qefc 'less -R a.c' /dev/null </dev/null)
}

shown=$(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" "$tool" show --color=always a.c)
first=${shown%%$'\n'*}
[[ $first == *$'\e['* ]] || { echo "show wrote no colours: $first" >&2; exit 1; }

coloured=$(in_less LESSOPEN="|'$tool' show --color=always %s")
if [[ $coloured != *"$first"* ]]; then
    echo "less with LESSOPEN did not show the colours of show:" >&2
    printf '%q\n' "$coloured" >&2
    exit 1
fi
plain=$(in_less)
if [[ $plain == *"$first"* || $plain != *"int main(void)"* ]]; then
    echo "less without LESSOPEN:" >&2
    printf '%q\n' "$plain" >&2
    exit 1
fi
