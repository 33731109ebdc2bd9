/* Git's changes to a file, for the gutter: which lines of the work tree's
 * file were added or changed since the index, and where lines were
 * removed. Only where the file is in a git work tree and git runs. */
#ifndef GENSYN_HOST_CHANGES_H
#define GENSYN_HOST_CHANGES_H

#include <stdint.h>
#include <string>
#include <vector>

enum LineChange { LINE_SAME, LINE_ADDED, LINE_CHANGED, LINE_REMOVED_ABOVE };

struct FileChanges {
    /* By line from 1 (index 0 unused); lines past the end are LINE_SAME. */
    std::vector<unsigned char> lines;
};

/* Reads "git diff -U0" of the file: 0, or -1 when git says nothing of it
 * (no work tree, no git, standard input), with changes empty. */
int ReadFileChanges(const char *path, FileChanges *changes);

/* The changes a "git diff -U0" gives, from its hunk headers. */
void ChangesOfDiff(const std::string &diff, FileChanges *changes);

LineChange ChangeAt(const FileChanges *changes, uint64_t line);

#endif
