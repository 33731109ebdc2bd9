/* File-name helpers over the system's separators, and the walk that makes
 * a path's missing folders one by one. */
#include "os/paths.h"

#include <errno.h>
#include <string.h>

#include "../../format/bytes.h"
#include "os/host_os.h"

// Builds and takes apart paths as plain byte strings, treating each character of
// HOST_DIR_SEPARATORS as a separator and writing the first of them. The helpers work in the
// caller's buffer and refuse a result that does not fit instead of cutting it. HostMakeFolders
// uses the same separator test to find where each parent folder ends.
static int IsSeparator(char c)
{
    for (const char *s = HOST_DIR_SEPARATORS; *s; s++)
        if (c == *s)
            return 1;
    return 0;
}

int JoinPath(char *out, size_t room, const char *folder, const char *name, const char *suffix)
{
    size_t f = strlen(folder), n = strlen(name), s = suffix ? strlen(suffix) : 0;
    int needSeparator = f > 0 && !IsSeparator(folder[f - 1]);
    // The last 1 is the terminator: "a", "b" and ".c" need 1 + 1 + 1 + 2 + 1 = 6 bytes.
    if (f + needSeparator + n + s + 1 > room)
        return -1;
    memcpy(out, folder, f);
    if (needSeparator)
        out[f++] = HOST_DIR_SEPARATORS[0];
    memcpy(out + f, name, n);
    if (s)
        memcpy(out + f + n, suffix, s);
    out[f + n + s] = '\0';
    /* With one separator there is nothing to make the same. */
    if (sizeof HOST_DIR_SEPARATORS > 2)
        for (char *c = out; *c; c++)
            if (IsSeparator(*c))
                *c = HOST_DIR_SEPARATORS[0];
    return 0;
}

const char *BaseName(const char *path)
{
    const char *base = path;
    for (const char *c = path; *c; c++)
        if (IsSeparator(*c))
            base = c + 1;
    return base;
}

int StemOf(const char *path, char *stem, size_t room)
{
    const char *base = BaseName(path);
    const char *dot = strrchr(base, '.');
    // A dot that opens the name starts no suffix: ".rc" stays ".rc", while "a.b.c" gives "a.b".
    size_t length = dot && dot != base ? (size_t)(dot - base) : strlen(base);
    if (length + 1 > room)
        return -1;
    memcpy(stem, base, length);
    stem[length] = '\0';
    return 0;
}

int SameFolded(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (FoldByte((unsigned char)*a) != FoldByte((unsigned char)*b))
            return 0;
    // At least one string has ended here, so they are equal only if both have.
    return *a == *b;
}

int HasSuffix(const char *name, const char *suffix, int folded)
{
    size_t n = strlen(name), m = strlen(suffix);
    // This also keeps n - m below from wrapping around.
    if (n <= m)
        return 0;
    return folded ? SameFolded(name + n - m, suffix) : strcmp(name + n - m, suffix) == 0;
}

std::string Join(const std::string &folder, const std::string &name, const char *suffix)
{
    char joined[HOST_PATH_ROOM];
    if (JoinPath(joined, sizeof joined, folder.c_str(), name.c_str(), suffix) != 0)
        return std::string();
    return joined;
}

int HostMakeFolders(const char *path)
{
    char partial[HOST_PATH_ROOM];
    size_t length = strlen(path);
    if (length + 1 > sizeof partial) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(partial, path, length + 1);
    // Starting at 1 keeps a leading separator from being cut to an empty path; going up to length
    // makes the last folder too.
    for (size_t i = 1; i <= length; i++) {
        char kept = partial[i];
        if (kept != '\0' && !IsSeparator(kept))
            continue;
        if (HOST_DRIVE_LETTERS && partial[i - 1] == ':')
            continue; /* "C:\" is there */
        partial[i] = '\0';
        if (HostMakeFolder(partial) != 0)
            return -1;
        partial[i] = kept;
    }
    // HostMakeFolder accepts a name that already exists, so a file standing there is noticed only
    // here.
    return HostKindOf(path) == HOST_FOLDER ? 0 : (errno = ENOTDIR, -1);
}
