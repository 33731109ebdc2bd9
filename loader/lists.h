/* The lists start-up copies out of a description's values. */
#ifndef GENSYN_LISTS_H
#define GENSYN_LISTS_H

#include <stdint.h>

/* Whether a delimiter value is whole: not empty, and ending with its bar. */
bool EndsWithBar(const char *value, int32_t length);

// A whole value such as "/*|(*|" as the list "/*", "(*" and its closing
// empty string, in a new allocation of the value's length plus 1; *count
// gets the number of entries. Null when memory ran out.
char *CopyBarList(const char *value, int32_t length, int32_t *count);

#endif
