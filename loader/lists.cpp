/* Bar lists: every "|" of the value ends one entry, so the list keeps empty
 * entries where two bars meet. */
#include "lists.h"

#include <string.h>

#include "../platform/platform.h"
#include "reader.h"

bool EndsWithBar(const char *value, int32_t length)
{
    return length > 0 && value[length - 1] == DELIMITER_END;
}

char *CopyBarList(const char *value, int32_t length, int32_t *count)
{
    char *copy = (char *)SYSCALL(ListAlloc)((size_t)length + 1);
    if (copy == NULL)
        return NULL;
    char *out = copy;
    int32_t entries = 0;
    SplitValue(value, length, DELIMITER_END, [&](const char *item, int32_t n, bool ended) {
        if (ended) {
            memcpy(out, item, (size_t)n);
            out[n] = '\0';
            out += n + 1;
            entries++;
        }
        return 0;
    });
    *out = '\0';
    *count = entries;
    return copy;
}
