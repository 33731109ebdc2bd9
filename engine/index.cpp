/* The index start-up builds last: the comment kinds with their lengths, and
 * a hash of the keywords, so a token costs the same however long a bucket
 * grows. Keywords that could never match are left out, and a keyword equal
 * (folded) to one already in is stored once: neither changes an answer. */
#include "index.h"

#include <string.h>

#include "../platform/platform.h"

/* The first count entries of list, stepping over empty ones like any other. */
static Delimiter *DelimiterArray(const char *list, int32_t count)
{
    Delimiter *array = (Delimiter *)SYSCALL(ListAlloc)(sizeof(Delimiter) * (size_t)count);
    if (array == NULL)
        return NULL;
    for (int32_t i = 0; i < count; i++, list += strlen(list) + 1) {
        array[i].text = list;
        array[i].length = (int32_t)strlen(list);
    }
    return array;
}

static int BuildComments(ListIndex *index)
{
    int32_t count = 0;
    for (const char *e = g_syntax.commentBeginning; e && *e; e += strlen(e) + 1)
        count++;
    if (count > 0) {
        index->beginnings = DelimiterArray(g_syntax.commentBeginning, count);
        if (index->beginnings == NULL)
            return -1;
        index->beginningCount = count;
    }
    if (g_syntax.commentEnd && g_syntax.commentEndCount > 0) {
        index->ends = DelimiterArray(g_syntax.commentEnd, g_syntax.commentEndCount);
        if (index->ends == NULL)
            return -1;
        index->endCount = g_syntax.commentEndCount;
    }
    for (int c = 0; c < 256; c++)
        for (int32_t i = 0; i < index->beginningCount; i++)
            if (FoldByte((unsigned char)c) == FoldByte((unsigned char)index->beginnings[i].text[0]))
                index->opensComment[c] = 1;
    return 0;
}

/* Sets bit for c and for every other byte that folds as c does. */
static void MarkBothCases(uint64_t *table, unsigned char c, uint64_t bit)
{
    unsigned char lower = FoldByte(c);
    table[lower] |= bit;
    if (lower >= 'a' && lower <= 'z')
        table[lower - ('a' - 'A')] |= bit;
}

/* A keyword filed under another first byte than its own is never matched by
 * the walk of a token's bucket, so it is not indexed either. */
static bool Indexable(int bucket, const char *keyword)
{
    return KeywordBucket((unsigned char)keyword[0]) == bucket;
}

static void Insert(ListIndex *index, uint32_t *count, const char *keyword, int32_t length)
{
    uint32_t hash = FoldedHash((const unsigned char *)keyword, length);
    uint32_t i = FindSlot((const unsigned char *)keyword, length, hash);
    if (index->slots[i])
        return;
    KeywordEntry entry = {keyword, length, hash};
    index->keywords[*count] = entry;
    index->slots[i] = ++*count;
    uint64_t bit = (uint64_t)1 << (length < 63 ? length : 63);
    MarkBothCases(index->keywordStarts, (unsigned char)keyword[0], bit);
    MarkBothCases(index->keywordEnds, (unsigned char)keyword[length - 1], bit);
}

static int BuildKeywords(ListIndex *index)
{
    size_t count = 0;
    for (int b = 0; b < 256; b++)
        for (const char *k = g_syntax.keywords[b]; k && *k; k += strlen(k) + 1)
            count += Indexable(b, k);
    if (count == 0)
        return 0;
    /* At most half full, so a miss ends after a few probes. */
    size_t room = 8;
    while (room < 2 * count) {
        if (room >= ((size_t)1 << 30) || room > (size_t)-1 / 2 / sizeof(KeywordEntry))
            return -1;
        room *= 2;
    }
    index->keywords = (KeywordEntry *)SYSCALL(ListAlloc)(count * sizeof(KeywordEntry));
    index->slots = (uint32_t *)SYSCALL(ListAlloc)(room * sizeof(uint32_t));
    if (index->keywords == NULL || index->slots == NULL)
        return -1;
    memset(index->slots, 0, room * sizeof(uint32_t));
    index->slotMask = (uint32_t)(room - 1);
    uint32_t stored = 0;
    for (int b = 0; b < 256; b++)
        for (const char *k = g_syntax.keywords[b]; k && *k; k += strlen(k) + 1)
            if (Indexable(b, k))
                Insert(index, &stored, k, (int32_t)strlen(k));
    return 0;
}

int BuildIndex(void)
{
    FreeIndex();
    if (BuildComments(&g_syntax.index) != 0 || BuildKeywords(&g_syntax.index) != 0) {
        FreeIndex();
        return -1;
    }
    return 0;
}

void FreeIndex(void)
{
    SYSCALL(ListFree)(g_syntax.index.beginnings);
    SYSCALL(ListFree)(g_syntax.index.ends);
    SYSCALL(ListFree)(g_syntax.index.keywords);
    SYSCALL(ListFree)(g_syntax.index.slots);
    memset(&g_syntax.index, 0, sizeof g_syntax.index);
}
