/* Look-ups through the index start-up builds from the comment and keyword
 * lists; they answer exactly as the walks over the lists do. */
#ifndef GENSYN_INDEX_H
#define GENSYN_INDEX_H

#include <stdint.h>

#include "tables.h"

/* Builds g_syntax.index from the lists as they stand (after any earlier one
 * is freed). 0, or -1 when memory ran out; nothing is kept then. */
int BuildIndex(void);

void FreeIndex(void);

static inline uint32_t FoldedHash(const unsigned char *s, int32_t length)
{
    uint32_t h = 2166136261u; /* FNV-1a */
    for (int32_t i = 0; i < length; i++)
        h = (h ^ FoldByte(s[i])) * 16777619u;
    return h;
}

/* The slot that holds the keyword equal (folded) to the length bytes at s,
 * or else the free slot where it would go. */
static inline uint32_t FindSlot(const unsigned char *s, int32_t length, uint32_t hash)
{
    const ListIndex *index = &g_syntax.index;
    uint32_t i = hash & index->slotMask;
    for (; index->slots[i]; i = (i + 1) & index->slotMask) {
        const KeywordEntry *k = &index->keywords[index->slots[i] - 1];
        if (k->hash == hash && k->length == length && SameFolded(s, k->text, length))
            break;
    }
    return i;
}

static inline bool KeywordInIndex(const unsigned char *s, int32_t length)
{
    const ListIndex *index = &g_syntax.index;
    /* Most tokens fail here, without a hash. */
    uint64_t bit = (uint64_t)1 << (length < 63 ? length : 63);
    if (!(index->keywordStarts[s[0]] & index->keywordEnds[s[length - 1]] & bit))
        return false;
    return index->slots[FindSlot(s, length, FoldedHash(s, length))] != 0;
}

#endif
