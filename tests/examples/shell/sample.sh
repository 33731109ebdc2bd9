#!/bin/sh
# backup.sh - keep dated archives of a folder, removing the oldest ones.
#
# usage: backup.sh SOURCE DEST [KEEP]

set -eu

usage() {
    echo "usage: $0 SOURCE DEST [KEEP]" >&2
    exit 2
}

[ $# -ge 2 ] || usage   # '$#' is the number of arguments

source_dir=$1
dest_dir=$2
keep=${3:-7}
stamp=$(date +%Y-%m-%d_%H%M)

case $keep in
    ''|*[!0-9]*)
        echo "backup: KEEP must be a number, not '$keep'" >&2
        exit 2
        ;;
esac

if [ ! -d "$source_dir" ]; then
    printf 'backup: %s: no such folder\n' "$source_dir" >&2
    exit 1
fi

mkdir -p "$dest_dir"
parent=$(dirname "$source_dir")
name=$(basename "$source_dir")
archive="$dest_dir/$name-$stamp.tar.gz"

# Write to a temporary name first, so that a failed run leaves no archive
# that looks complete.
tmp="$archive.part"
trap 'rm -f "$tmp"' EXIT INT TERM
tar -czf "$tmp" -C "$parent" "$name"
mv "$tmp" "$archive"
trap - EXIT INT TERM

count=0
for old in $(ls -1t "$dest_dir"/*.tar.gz 2>/dev/null); do
    count=$((count + 1))
    if [ "$count" -gt "$keep" ]; then
        echo "removing $old"
        rm -f -- "$old"
    fi
done

while read -r size name; do
    echo "kept: $name ($size)"
done <<EOF_LIST
$(du -h "$dest_dir"/*.tar.gz | sort -k2)
EOF_LIST

exit 0
