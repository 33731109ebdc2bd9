/* Git change markers. */
#include "render/changes.h"

#include <stdlib.h>
#include <string.h>

#include "os/host_os.h"
#include "os/paths.h"

// Turns the hunk headers of a git diff into one mark per line of the new file. ReadFileChanges
// runs git and passes its output to ChangesOfDiff, which records through Mark; ChangeAt then
// answers for any line, so the vector reaches only as far as the last mark.
static void Mark(FileChanges *changes, uint64_t line, LineChange change)
{
    // Lines count from 1; the cap keeps the vector near 16 MB whatever number a header holds.
    if (line == 0 || line > (1u << 24))
        return;
    if (changes->lines.size() <= line)
        changes->lines.resize(line + 1, LINE_SAME);
    changes->lines[line] = (unsigned char)change;
}

/* "@@ -a[,b] +c[,d] @@": b lines at a gone, d lines at c in their place. */
void ChangesOfDiff(const std::string &diff, FileChanges *changes)
{
    changes->lines.clear();
    for (size_t at = diff.find("\n@@ -"); at != std::string::npos;
         at = diff.find("\n@@ -", at + 1)) {
        const char *p = diff.c_str() + at + 5;
        char *end;
        strtoul(p, &end, 10);
        // A count left out means 1.
        unsigned long removed = *end == ',' ? strtoul(end + 1, &end, 10) : 1;
        if (strncmp(end, " +", 2) != 0)
            continue;
        unsigned long first = strtoul(end + 2, &end, 10);
        unsigned long added = *end == ',' ? strtoul(end + 1, &end, 10) : 1;
        if (added == 0)
            Mark(changes, first + 1, LINE_REMOVED_ABOVE); /* removed after line first */
        for (unsigned long i = 0; i < added; i++)
            Mark(changes, first + i, removed ? LINE_CHANGED : LINE_ADDED);
    }
}

int ReadFileChanges(const char *path, FileChanges *changes)
{
    changes->lines.clear();
    if (path == NULL || strcmp(path, "-") == 0)
        return -1;
    std::string folder(path, (size_t)(BaseName(path) - path));
    if (folder.empty())
        folder = ".";
    const char *const command[] = {"git",     "-C", folder.c_str(), "diff", "--no-color",
                                   "--no-ext-diff", "-U0", "--", BaseName(path), NULL};
    std::string diff;
    if (HostRunCapturing(command, &diff) != 0)
        return -1;
    // The added newline lets a header at the very start match the search too.
    ChangesOfDiff("\n" + diff, changes);
    return 0;
}

LineChange ChangeAt(const FileChanges *changes, uint64_t line)
{
    return line < changes->lines.size() ? (LineChange)changes->lines[line] : LINE_SAME;
}
