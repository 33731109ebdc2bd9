/* Look-ups through the index start-up builds from the comment and keyword
 * lists; they answer exactly as the walks over the lists do. */
#ifndef GENSYN_INDEX_H
#define GENSYN_INDEX_H

#include <stdint.h>
#include <string.h>

#include "tables.h"

/* The keyword look-up is on every token's path: never a call of its own.
 * GS_NOINLINE keeps a rarely taken walk out of its caller's path. */
#if defined(__GNUC__)
#define GS_ALWAYS_INLINE inline __attribute__((always_inline))
#define GS_NOINLINE __attribute__((noinline))
#else
#define GS_ALWAYS_INLINE inline
#define GS_NOINLINE
#endif

/* An End (a comment's or a string's) longer than this is looked for by its
 * borders (entry k: the longest proper prefix of its first k + 1 bytes,
 * folded, that also ends them), and once a Beginning is longer the split
 * looks for openings along the prefix trees' links, so that a search costs
 * the bytes it passes, not their product with the delimiter's length.
 * Shorter ones keep the direct compare, cheaper at their size. */
enum { SHORT_END = 8 };

/* The delimiter d's longest prefix that ends with the folded byte c, from
 * the q < its length bytes of it that ended just before. */
static inline int32_t BorderStep(const unsigned char *d, const uint16_t *borders, int32_t q,
                                 unsigned char c)
{
    while (q > 0 && FoldByte(d[q]) != c)
        q = borders[q - 1];
    return FoldByte(d[q]) == c ? q + 1 : q;
}

/* The first offset j, 0 <= j <= last, where the long End begins at s; -1
 * if none. The bytes up to last plus its length are readable. */
int32_t FindLongEnd(const unsigned char *s, int32_t last, const Delimiter *end,
                    const uint16_t *borders);

/* One delimiter's matches along a token, for a walk that looks for several
 * at once: each search goes on from where it stopped, so that together they
 * read each byte once. Through the borders where it has them, else by a
 * compare at each offset (a short delimiter). */
struct DelimiterSearch {
    const Delimiter *d;      /* empty: never matches */
    const uint16_t *borders; /* null: compared at each offset */
    int32_t at;              /* the next byte to read, or offset to compare */
    int32_t q;               /* bytes of d matched just before at */
    int32_t found;           /* the match last found, or -1 */
};

static inline void StartSearch(DelimiterSearch *search, const Delimiter *d,
                               const uint16_t *borders, int32_t from)
{
    search->d = d;
    search->borders = borders;
    search->at = from;
    search->q = 0;
    search->found = -1;
}

/* The first offset j, from <= j < before, where d begins at s and fits in
 * its avail bytes; before if none. from never goes back from one call to
 * the next. */
int32_t NextMatch(DelimiterSearch *search, const unsigned char *s, int32_t from, int32_t before,
                  int32_t avail);

/* Builds g_syntax.index from the lists as they stand (after any earlier one
 * is freed). 0, or -1 when memory ran out; nothing is kept then. */
int BuildIndex(void);

void FreeIndex(void);

/* FNV-1a from the load's seed, of the bytes as they are or ASCII-folded,
 * then mixed so that the low bits, which choose the slot, depend on all of
 * it: a keyword list cannot be made to crowd one run of slots without the
 * seed. */
static inline uint32_t KeywordHash(const unsigned char *s, int32_t length, bool exact)
{
    uint32_t h = g_syntax.index.hashSeed;
    for (int32_t i = 0; i < length; i++)
        h = (h ^ (exact ? s[i] : FoldByte(s[i]))) * 16777619u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

static inline bool SameKeyword(const unsigned char *s, const char *keyword, int32_t length,
                               bool exact)
{
    return exact ? memcmp(s, keyword, (size_t)length) == 0 : SameFolded(s, keyword, length);
}

/* The slot that holds the keyword equal to the length bytes at s, or else
 * the free slot where it would go. */
static inline uint32_t FindSlot(const unsigned char *s, int32_t length, uint32_t hash, bool exact)
{
    const ListIndex *index = &g_syntax.index;
    uint32_t i = hash & index->slotMask;
    for (; index->slots[i]; i = (i + 1) & index->slotMask) {
        const KeywordEntry *k = &index->keywords[index->slots[i] - 1];
        if (k->hash == hash && k->length == length && SameKeyword(s, k->text, length, exact))
            break;
    }
    return i;
}

/* exact: keywords are case-sensitive (a constant at each call, so that each
 * caller gets its own plain loop). */
static GS_ALWAYS_INLINE bool KeywordInIndex(const unsigned char *s, int32_t length,
                                            bool exact = false)
{
    const ListIndex *index = &g_syntax.index;
    /* Most tokens fail here, without a hash. */
    uint64_t bit = (uint64_t)1 << (length < 63 ? length : 63);
    if (!(index->keywordStarts[s[0]] & index->keywordEnds[s[length - 1]] & bit))
        return false;
    return index->slots[FindSlot(s, length, KeywordHash(s, length, exact), exact)] != 0;
}

/* The style the word at s gives: STYLE_KEYWORD, a group's style, or 0 when
 * it is none of them. masksPassed: the caller has seen the masks let it
 * through. */
static GS_ALWAYS_INLINE int32_t WordStyleInIndex(const unsigned char *s, int32_t length,
                                                 bool exact, bool masksPassed = false)
{
    const ListIndex *index = &g_syntax.index;
    uint64_t bit = (uint64_t)1 << (length < 63 ? length : 63);
    if (!masksPassed && !(index->keywordStarts[s[0]] & index->keywordEnds[s[length - 1]] & bit))
        return 0;
    uint32_t slot = index->slots[FindSlot(s, length, KeywordHash(s, length, exact), exact)];
    if (slot == 0)
        return 0;
    return index->wordStyles ? index->wordStyles[slot - 1] : STYLE_KEYWORD;
}

#endif
