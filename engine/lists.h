/* The lists start-up copies out of a description's values. */
#ifndef GENSYN_LISTS_H
#define GENSYN_LISTS_H

#include <stdint.h>

#include "../format/model.h"

// A whole value such as "/*|(*|" as the list "/*", "(*" and its closing
// empty string, in a new allocation of the value's length plus 1; *count
// gets the number of entries. Null when memory ran out.
char *CopyBarList(const char *value, int32_t length, int32_t *count);

/* The key's last value as such a list into *list, its entry count into
 * *count unless it is null; *list null when the key is not given. 0, or -1
 * when memory ran out. */
int CopyKeyList(const DescriptionModel *model, DescriptionKey key, char **list, int32_t *count);

#endif
