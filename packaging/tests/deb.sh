#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build,
# checked by lintian, unpacked into a root of its own, where the installed
# tool finds its pack and colours a file of every language as the golden
# files say, man finds its page and bash and zsh load their completions
# from where Debian's shells look.
#
# Usage: deb.sh CPACK CPACK-CONFIG SOURCE-DIR VERSION LIBDIR SCRATCH
# Exits 77 (skipped) after every other check when lintian or bash-completion
# is not installed.
set -euo pipefail
cpack=$1 config=$2 source=$3 version=$4 libdir=usr/$5 scratch=$6
fail() {
    echo "deb: $*" >&2
    exit 1
}
missing=()

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/home"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config
export XDG_DATA_HOME=$scratch/home/data XDG_CACHE_HOME=$scratch/home/cache
unset GENSYN_PATH GENSYN_MODULES
export LC_ALL=C.UTF-8

"$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$scratch/cpack.log")"
deb=$scratch/out/gensyn_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$scratch/out")"

# The control fields: the one version, dependencies found by dpkg-shlibdeps.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends does not name libc6: '$depends'"

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$scratch/lintian.log")"
    if grep -E '^[EW]: ' "$scratch/lintian.log"; then
        fail "lintian reports errors or warnings"
    fi
else
    missing+=(lintian)
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
tool=$root/usr/bin/gensyn
pack=$root/$libdir/gensyn/languages

# Every part in its place.
expected=(usr/bin/gensyn $libdir/gensyn/gensyn.so usr/share/man/man1/gensyn.1.gz
    usr/share/bash-completion/completions/gensyn usr/share/zsh/vendor-completions/_gensyn
    usr/share/doc/gensyn/copyright usr/share/doc/gensyn/changelog.gz
    usr/share/doc/gensyn/description-format.md usr/include/gensyn.h)
[ -f "$source/docs/editors.md" ] && expected+=(usr/share/doc/gensyn/editors.md)
for description in "$source"/languages/*.INI; do
    language=$(basename "$description" .INI)
    expected+=("$libdir/gensyn/languages/$language.INI" "$libdir/gensyn/languages/$language.so")
done
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "$file is not in the package"
done
zcat "$root/usr/share/doc/gensyn/changelog.gz" | head -n 1 | grep -q "^gensyn ($version) " ||
    fail "the changelog does not begin with $version"

# The installed tool: its version, its pack, and a file of every language
# chosen by its name and coloured as the golden file says.
"$tool" --version | grep -Eqx "gensyn $version( \(git [^)]+\))?" ||
    fail "gensyn --version says '$("$tool" --version)'"
"$tool" languages >"$scratch/languages" 2>&1 || fail "gensyn languages: $(cat "$scratch/languages")"
grep -Fqx "$(realpath "$pack") (the pack):" "$scratch/languages" || fail "the pack is not $pack: $(head -n 3 "$scratch/languages")"
for dir in "$source"/tests/examples/*/; do
    sample=$(find "$dir" -maxdepth 1 -name 'sample.*' ! -name '*.inline*' | head -n 1)
    [ -n "$sample" ] || continue
    "$tool" tokens --inline "$sample" >"$scratch/tokens" 2>&1 ||
        fail "gensyn tokens $sample: $(cat "$scratch/tokens")"
    cmp -s "$scratch/tokens" "$sample.inline" || fail "the installed tool colours $sample otherwise than $sample.inline"
    "$tool" show --color=always "$sample" >/dev/null || fail "gensyn show $sample"
done
[ -z "$(ls -A "$XDG_CACHE_HOME" 2>/dev/null)" ] || fail "the pack's ready copies were not used: $(ls "$XDG_CACHE_HOME"/*)"

# man finds the page in the root's man folder, and shows this version.
page=$(MANPATH=$root/usr/share/man man -w gensyn) || fail "man -w gensyn found nothing"
[ "$page" = "$root/usr/share/man/man1/gensyn.1.gz" ] || fail "man found $page"
shown=$(MANPATH=$root/usr/share/man MANPAGER=cat MANWIDTH=80 man gensyn 2>&1) || fail "man gensyn failed"
[[ $shown == *"gensyn $version"* && $shown == *GENSYN_PATH* ]] || fail "man gensyn shows: $(head -n 5 <<<"$shown")"

# bash: bash-completion's loader finds the script where the package puts
# it, and it completes a command and a language from the installed pack.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    completed=$(PATH=$root/usr/bin:$PATH XDG_DATA_DIRS=$root/usr/share bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        _completion_loader gensyn
        complete -p gensyn
        for line in "gensyn sh" "gensyn show -l pyth"; do
            read -ra COMP_WORDS <<<"$line"
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
            COMPREPLY=()
            _gensyn gensyn "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            echo "$line: ${COMPREPLY[*]}"
        done' 2>&1) || fail "bash completion: $completed"
    expected_completion="complete -F _gensyn gensyn
gensyn sh: show
gensyn show -l pyth: python"
    [ "$completed" = "$expected_completion" ] || fail "bash completion gave: $completed"
else
    missing+=(bash-completion)
fi

# zsh: the package's folder is one Debian's zsh searches, and compinit
# binds the function found there to gensyn.
if command -v zsh >/dev/null; then
    zsh -fc 'print -l $fpath' | grep -qx /usr/share/zsh/vendor-completions ||
        fail "zsh does not search /usr/share/zsh/vendor-completions"
    bound=$(zsh -fc 'fpath=($1 $fpath); autoload -Uz compinit; compinit -D -u
        autoload +X _gensyn && print -r -- $_comps[gensyn]' _ "$root/usr/share/zsh/vendor-completions" 2>&1) ||
        fail "zsh completion: $bound"
    [ "$bound" = _gensyn ] || fail "zsh binds gensyn to '$bound'"
else
    missing+=(zsh)
fi

if [ "${#missing[@]}" != 0 ]; then
    echo "deb: not installed, so not checked: ${missing[*]}"
    exit 77
fi
echo "deb: $deb checked"
