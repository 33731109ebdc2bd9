#!/usr/bin/env python3
# dedupe.py - list files with the same content under a folder.
#
# Files are first grouped by size, and only files that share a size are
# hashed, so most of a large tree is never read.

import hashlib
import os
import sys
from collections import defaultdict

CHUNK = 1 << 16  # bytes read at a time
MIN_SIZE = 1


def digest(path, chunk=CHUNK):
    """The SHA-256 digest of a file's content, in hex."""
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while block := f.read(chunk):
            h.update(block)
    return h.hexdigest()


def walk_sizes(root):
    sizes = defaultdict(list)
    for folder, _dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                size = os.path.getsize(path)
            except OSError as err:
                type = err.__class__.__name__  # a name here, not a keyword
                print(f"skipped {path}: {type}: {err}", file=sys.stderr)
                continue
            if size >= MIN_SIZE and not os.path.islink(path):
                sizes[size].append(path)
    return sizes


def duplicates(root):
    for size, paths in sorted(walk_sizes(root).items(), reverse=True):
        if len(paths) < 2:
            continue
        by_hash = defaultdict(list)
        for path in paths:
            by_hash[digest(path)].append(path)
        yield from (group for group in by_hash.values() if len(group) > 1)


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    found = 0
    for group in duplicates(root):
        found += 1
        print(f"#{found}: {len(group)} copies")  # groups are numbered from 1
        for path in group:
            print("   ", path)
    return 0 if found == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
