/* Bar lists: every "|" of the value ends one entry, so the list keeps empty
 * entries where two bars meet. */
#include "lists.h"

#include <string.h>

#include "../platform/platform.h"
#include "../format/reader.h"

char *CopyBarList(const char *value, int32_t length, int32_t *count)
{
    char *copy = (char *)SYSCALL(ListAlloc)((size_t)length + 1);
    if (copy == NULL)
        return NULL;
    char *out = copy;
    int32_t entries = 0;
    SplitValue(value, length, DELIMITER_END, [&](const char *item, int32_t n, bool ended) {
        // Text after the last bar ends no entry and is dropped: "a|b" gives only "a".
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

int CopyKeyList(const DescriptionModel *model, DescriptionKey key, char **list, int32_t *count)
{
    *list = NULL;
    const KeyPlace &place = model->keys[key];
    // A key not given succeeds with *count left untouched, so the caller must set it beforehand.
    if (place.line == 0)
        return 0;
    int32_t entries;
    *list = CopyBarList(model->text + place.value.offset, place.value.length, &entries);
    if (*list == NULL)
        return -1;
    if (count)
        *count = entries;
    return 0;
}
