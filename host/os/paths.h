/* File names: joining, the name part, the suffix after the last dot. */
#ifndef GENSYN_HOST_PATHS_H
#define GENSYN_HOST_PATHS_H

#include <stddef.h>
#include <string>

enum { HOST_PATH_ROOM = 4096 };

/* folder, the system's separator, name and suffix (may be null) into out;
 * "/" in them becomes the system's separator. 0, or -1 when too long. */
int JoinPath(char *out, size_t room, const char *folder, const char *name, const char *suffix);

/* The same as a string; empty when too long. */
std::string Join(const std::string &folder, const std::string &name, const char *suffix);

/* The part after the last separator. */
const char *BaseName(const char *path);

/* The name part without its last suffix ("c" for "dir/c.INI"); 0, or
 * -1 when it does not fit. */
int StemOf(const char *path, char *stem, size_t room);

/* Whether a and b are equal, 'A'-'Z' folded. */
int SameFolded(const char *a, const char *b);

/* Whether name is longer than suffix and ends with it, 'A'-'Z' folded
 * when folded is nonzero. */
int HasSuffix(const char *name, const char *suffix, int folded);

#endif
