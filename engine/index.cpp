/* The index start-up builds last: the comment and string kinds with their
 * lengths, a prefix tree of each Beginning list, and a hash of the keywords,
 * so a token costs the same however long a list or a bucket grows. Keywords
 * that could never match are left out, and a keyword equal to one already in
 * (folded, unless keywords are case-sensitive) is stored once: neither
 * changes an answer. */
#include "index.h"

#include <string.h>

#include "../platform/platform.h"
#include "prefix.h"
#include "interpolation.h"
#include "rules.h"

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

/* A Beginning list up to its first empty entry, and its prefix tree. */
static int BuildBeginnings(const char *list, Delimiter **array, int32_t *count, PrefixTree *tree)
{
    int32_t n = 0;
    for (const char *e = list; e && *e; e += strlen(e) + 1)
        n++;
    if (n == 0)
        return 0;
    *array = DelimiterArray(list, n);
    if (*array == NULL)
        return -1;
    *count = n;
    return BuildPrefixTree(tree, *array, n, MAX_RUN);
}

/* Entry k: the longest proper prefix of the End's first k + 1 bytes,
 * folded, that also ends them. */
static void FillBorders(const Delimiter *end, uint16_t *border)
{
    const unsigned char *d = (const unsigned char *)end->text;
    border[0] = 0;
    for (int32_t k = 1, q = 0; k < end->length; k++) {
        q = BorderStep(d, border, q, FoldByte(d[k]));
        border[k] = (uint16_t)q;
    }
}

/* Only these are looked for through their borders: a longer one never
 * matches. */
static bool HasBorders(const Delimiter *end)
{
    return end->length > SHORT_END && end->length <= MAX_RUN;
}

/* The borders of each long comment End, in one block after the pointers. */
static int BuildEndBorders(ListIndex *index)
{
    size_t bytes = (size_t)index->endCount * sizeof(uint16_t *);
    for (int32_t i = 0; i < index->endCount; i++)
        if (HasBorders(&index->ends[i]))
            bytes += (size_t)index->ends[i].length * sizeof(uint16_t);
    index->endBorders = (uint16_t **)SYSCALL(ListAlloc)(bytes);
    if (index->endBorders == NULL)
        return -1;
    uint16_t *next = (uint16_t *)(index->endBorders + index->endCount);
    for (int32_t i = 0; i < index->endCount; i++) {
        index->endBorders[i] = NULL;
        if (!HasBorders(&index->ends[i]))
            continue;
        FillBorders(&index->ends[i], next);
        index->endBorders[i] = next;
        next += index->ends[i].length;
    }
    return 0;
}

/* A table's borders lie in one block: its delimiters are placed once to
 * count (no block yet), then again to fill. */
struct BorderBlock {
    uint16_t *at; /* null while counting */
    size_t used;
};

/* The delimiter's borders in the block, or null where it has none. */
static const uint16_t *PlaceBorders(BorderBlock *block, const Delimiter *d)
{
    if (!HasBorders(d))
        return NULL;
    uint16_t *at = block->at ? block->at + block->used : NULL;
    block->used += (size_t)d->length;
    if (at)
        FillBorders(d, at);
    return at;
}

typedef void BorderPlaces(ListIndex *index, BorderBlock *block);

/* *block, holding what place puts there; null when that is nothing. */
static int BuildBorderBlock(ListIndex *index, BorderPlaces *place, uint16_t **block)
{
    BorderBlock b = {NULL, 0};
    place(index, &b);
    if (b.used == 0)
        return 0;
    *block = (uint16_t *)SYSCALL(ListAlloc)(b.used * sizeof(uint16_t));
    if (*block == NULL)
        return -1;
    b.at = *block;
    b.used = 0;
    place(index, &b);
    return 0;
}

/* Each long string End. */
static void KindBorders(ListIndex *index, BorderBlock *block)
{
    for (int32_t i = 0; i < index->kindCount; i++)
        index->stringKinds[i].borders = PlaceBorders(block, &index->stringKinds[i].end);
}

/* What the searches inside a comment that nests and inside a string with
 * code look for beside the Ends: a nesting kind's long Beginning, and each
 * long opening and mark of a bare name. A kind that nests, with a long
 * Beginning or End, is marked NESTS_LONG. */
static void InsideBorders(ListIndex *index, BorderBlock *block)
{
    for (int32_t i = 0; i < index->nestedCount; i++) {
        if (!index->nested[i])
            continue;
        bool longOpen = i < index->beginningCount && HasBorders(&index->beginnings[i]);
        bool longEnd = i < index->endCount && HasBorders(&index->ends[i]);
        index->nestedBorders[i] = longOpen ? PlaceBorders(block, &index->beginnings[i]) : NULL;
        if (longOpen || longEnd)
            index->nested[i] = NESTS_LONG;
    }
    for (int32_t i = 0; i < index->interpolationCount; i++) {
        Interpolation *in = &index->interpolations[i];
        in->longOpening = false;
        for (int32_t f = 0; f < in->forms; f++) {
            in->openingBorders[f] = PlaceBorders(block, &in->openings[f]);
            in->longOpening = in->longOpening || HasBorders(&in->openings[f]);
        }
        in->variableBorders = PlaceBorders(block, &in->variable);
    }
}

static int BuildInsideBorders(ListIndex *index)
{
    if (index->nestedCount > 0) {
        size_t bytes = (size_t)index->nestedCount * sizeof(uint16_t *);
        index->nestedBorders = (const uint16_t **)SYSCALL(ListAlloc)(bytes);
        if (index->nestedBorders == NULL)
            return -1;
        memset(index->nestedBorders, 0, bytes);
    }
    return BuildBorderBlock(index, InsideBorders, &index->insideBorders);
}

/* Under the split, a run is searched for openings along the trees' links
 * once some Beginning is long enough for the walk from each byte to cost
 * more than that one pass. */
static int BuildCutLinks(ListIndex *index)
{
    if (!g_syntax.splitPunctuation)
        return 0;
    bool longOne = false;
    for (int32_t i = 0; i < index->beginningCount; i++)
        longOne = longOne || HasBorders(&index->beginnings[i]);
    for (int32_t i = 0; i < index->stringCount; i++)
        longOne = longOne || HasBorders(&index->stringBeginnings[i]);
    if (!longOne)
        return 0;
    if (BuildPrefixLinks(&index->commentTree) != 0 || BuildPrefixLinks(&index->stringTree) != 0)
        return -1;
    index->cutsAlongLinks = true;
    return 0;
}

int32_t FindLongEnd(const unsigned char *s, int32_t last, const Delimiter *end,
                    const uint16_t *borders)
{
    if (last < 0)
        return -1;
    DelimiterSearch search;
    StartSearch(&search, end, borders, 0);
    int32_t j = NextMatch(&search, s, 0, last + 1, last + end->length);
    return j <= last ? j : -1;
}

int32_t NextMatch(DelimiterSearch *search, const unsigned char *s, int32_t from, int32_t before,
                  int32_t avail)
{
    const Delimiter *d = search->d;
    int32_t n = d->length;
    if (search->found >= from)
        return search->found < before ? search->found : before;
    if (n == 0)
        return before;
    int32_t i = search->at;
    if (search->borders == NULL) {
        for (i = i > from ? i : from; i < before && i <= avail - n; i++) {
            if (DelimiterAt(s + i, d)) {
                search->at = i + 1;
                return search->found = i;
            }
        }
        search->at = i;
        return before;
    }
    const unsigned char *text = (const unsigned char *)d->text;
    int32_t q = search->q;
    /* Stops where the match pending would begin at before or later. */
    for (; i < avail && i - q < before; i++) {
        q = BorderStep(text, search->borders, q, FoldByte(s[i]));
        if (q < n)
            continue;
        q = search->borders[n - 1];
        if (i + 1 - n >= from) {
            search->at = i + 1;
            search->q = q;
            return search->found = i + 1 - n;
        }
    }
    search->at = i;
    search->q = q;
    return before;
}

/* What a comment's token stops at, for the first End entries. */
static void BuildEndStops(ListIndex *index)
{
    for (int32_t i = 0; i < index->endCount && i < END_STOP_KINDS; i++) {
        unsigned char *stop = index->endStops[i];
        for (int c = 0; c < 256; c++)
            stop[c] = g_syntax.charClass[c] == CLASS_BLANK ? STOP_BLANK : 0;
        const Delimiter *end = &index->ends[i];
        if (end->length == 0 || end->length > SHORT_END)
            continue;
        unsigned char lower = FoldByte((unsigned char)end->text[0]);
        stop[lower] |= STOP_END;
        if (lower >= 'a' && lower <= 'z')
            stop[lower - ('a' - 'A')] |= STOP_END;
    }
}

static int BuildComments(ListIndex *index)
{
    if (BuildBeginnings(g_syntax.commentBeginning, &index->beginnings, &index->beginningCount,
                        &index->commentTree) != 0)
        return -1;
    if (g_syntax.commentEnd && g_syntax.commentEndCount > 0) {
        index->ends = DelimiterArray(g_syntax.commentEnd, g_syntax.commentEndCount);
        if (index->ends == NULL)
            return -1;
        index->endCount = g_syntax.commentEndCount;
        BuildEndStops(index);
        return BuildEndBorders(index);
    }
    return 0;
}

/* A Length entry: its decimal number, at most MAX_LITERAL; 0 (any length)
 * for an empty entry or one that is not a number. */
static int32_t LiteralLength(const char *entry)
{
    int32_t n = 0;
    if (*entry == '\0')
        return 0;
    for (; *entry; entry++) {
        if (*entry < '0' || *entry > '9')
            return 0;
        n = n * 10 + (*entry - '0');
        if (n > MAX_LITERAL)
            n = MAX_LITERAL;
    }
    return n;
}

/* Each kind by position: End entry i and the first byte of Escape entry i,
 * empty and none where a list is shorter. */
static int BuildStrings(ListIndex *index)
{
    if (BuildBeginnings(g_syntax.stringBeginning, &index->stringBeginnings, &index->stringCount,
                        &index->stringTree) != 0)
        return -1;
    int32_t ends = g_syntax.stringEnd ? g_syntax.stringEndCount : 0;
    int32_t escapes = g_syntax.stringEscape ? g_syntax.stringEscapeCount : 0;
    int32_t lengths = g_syntax.stringLength ? g_syntax.stringLengthCount : 0;
    int32_t kinds = ends > escapes ? ends : escapes;
    if (lengths > kinds)
        kinds = lengths;
    if (kinds == 0)
        return 0;
    index->stringKinds = (StringKind *)SYSCALL(ListAlloc)(sizeof(StringKind) * (size_t)kinds);
    if (index->stringKinds == NULL)
        return -1;
    index->kindCount = kinds;
    const char *end = g_syntax.stringEnd, *escape = g_syntax.stringEscape;
    const char *length = g_syntax.stringLength;
    const char *sequences = g_syntax.stringSequences;
    int32_t sequenceCount = sequences ? g_syntax.stringSequencesCount : 0;
    const char *continued = g_syntax.stringContinued;
    int32_t continuedCount = continued ? g_syntax.stringContinuedCount : 0;
    for (int32_t i = 0; i < kinds; i++) {
        StringKind *kind = &index->stringKinds[i];
        kind->end.text = "";
        kind->end.length = 0;
        kind->escape = -1;
        kind->length = 0;
        kind->sequences = false;
        kind->continued = false;
        kind->borders = NULL;
        if (i < lengths) {
            kind->length = LiteralLength(length);
            length += strlen(length) + 1;
        }
        if (i < sequenceCount) {
            kind->sequences = SameFolded((const unsigned char *)sequences, "yes", 4);
            sequences += strlen(sequences) + 1;
        }
        if (i < continuedCount) {
            kind->continued = SameFolded((const unsigned char *)continued, "yes", 4);
            index->continues = index->continues || kind->continued;
            continued += strlen(continued) + 1;
        }
        if (i < ends) {
            kind->end.text = end;
            kind->end.length = (int32_t)strlen(end);
            end += kind->end.length + 1;
        }
        if (i < escapes) {
            if (*escape)
                kind->escape = (unsigned char)*escape;
            escape += strlen(escape) + 1;
        }
    }
    return BuildBorderBlock(index, KindBorders, &index->kindBorders);
}

static void BuildOpenings(ListIndex *index)
{
    index->extended = index->stringCount > 0 || g_syntax.caseSensitive ||
                      g_syntax.splitPunctuation || index->constructs;
    for (int c = 0; c < 256; c++) {
        index->opensAny[c] = index->commentTree.first[c] || index->stringTree.first[c];
        bool mark = index->markCount > 0 && index->markFirst[c];
        bool number = g_syntax.numbers && ((c >= '0' && c <= '9') || c == '.');
        index->starts[c] = (unsigned char)((index->opensAny[c] ? START_OPENING : 0) |
                                           (mark ? START_MARK : 0) |
                                           (number ? START_NUMBER : 0));
    }
}

/* Sets bit for c and, unless keywords are case-sensitive, for every other
 * byte that folds as c does. */
static void MarkBothCases(uint64_t *table, unsigned char c, uint64_t bit)
{
    if (g_syntax.caseSensitive) {
        table[c] |= bit;
        return;
    }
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

static void Insert(ListIndex *index, uint32_t *count, const char *keyword, int32_t length,
                   unsigned char style)
{
    bool exact = g_syntax.caseSensitive;
    uint32_t hash = KeywordHash((const unsigned char *)keyword, length, exact);
    uint32_t i = FindSlot((const unsigned char *)keyword, length, hash, exact);
    if (index->slots[i])
        return;
    KeywordEntry entry = {keyword, length, hash};
    if (index->wordStyles)
        index->wordStyles[*count] = style;
    index->keywords[*count] = entry;
    index->slots[i] = ++*count;
    uint64_t bit = (uint64_t)1 << (length < 63 ? length : 63);
    MarkBothCases(index->keywordStarts, (unsigned char)keyword[0], bit);
    MarkBothCases(index->keywordEnds, (unsigned char)keyword[length - 1], bit);
}

/* The style a group's words give, by group. */
static const unsigned char k_groupStyles[GROUP_COUNT] = {STYLE_TYPE, STYLE_CONSTANT, STYLE_BUILTIN};

/* The keywords first, so that a word in a group as well stays a keyword. */
static int BuildKeywords(ListIndex *index)
{
    size_t count = 0, grouped = 0;
    for (int b = 0; b < 256; b++)
        for (const char *k = g_syntax.keywords[b]; k && *k; k += strlen(k) + 1)
            count += Indexable(b, k);
    for (const char *group : g_syntax.groups)
        for (const char *k = group; k && *k; k += strlen(k) + 1)
            grouped++;
    count += grouped;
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
    if (grouped > 0) {
        index->wordStyles = (unsigned char *)SYSCALL(ListAlloc)(count);
        if (index->wordStyles == NULL)
            return -1;
    }
    memset(index->slots, 0, room * sizeof(uint32_t));
    index->slotMask = (uint32_t)(room - 1);
    uint32_t stored = 0;
    for (int b = 0; b < 256; b++)
        for (const char *k = g_syntax.keywords[b]; k && *k; k += strlen(k) + 1)
            if (Indexable(b, k))
                Insert(index, &stored, k, (int32_t)strlen(k), STYLE_KEYWORD);
    for (int g = 0; g < GROUP_COUNT; g++)
        for (const char *k = g_syntax.groups[g]; k && *k; k += strlen(k) + 1)
            Insert(index, &stored, k, (int32_t)strlen(k), k_groupStyles[g]);
    return 0;
}

static int32_t EntryCount(const char *list)
{
    int32_t n = 0;
    for (const char *e = list; e && *e; e += strlen(e) + 1)
        n++;
    return n;
}

/* A list's entries up to its first empty one; none when it has none. */
static int BuildWords(const char *list, Delimiter **array, int32_t *count)
{
    int32_t n = EntryCount(list);
    if (n == 0)
        return 0;
    *array = DelimiterArray(list, n);
    *count = n;
    return *array ? 0 : -1;
}

/* Each comment kind by position: whether its Nested entry says yes. */
static int BuildNested(ListIndex *index)
{
    int32_t n = g_syntax.commentNested ? g_syntax.commentNestedCount : 0;
    if (n == 0)
        return 0;
    index->nested = (unsigned char *)SYSCALL(ListAlloc)((size_t)n);
    if (index->nested == NULL)
        return -1;
    index->nestedCount = n;
    const char *e = g_syntax.commentNested;
    for (int32_t i = 0; i < n; i++, e += strlen(e) + 1)
        index->nested[i] = SameFolded((const unsigned char *)e, "yes", 4) ? NESTS : 0;
    return 0;
}

/* Blanks stay blanks: they part every token. */
static void AddWordCharacters(const char *list)
{
    for (const char *e = list; e && *e; e += strlen(e) + 1)
        for (const char *c = e; *c; c++)
            if (g_syntax.charClass[(unsigned char)*c] != CLASS_BLANK)
                g_syntax.charClass[(unsigned char)*c] = CLASS_WORD;
}

/* Each comment kind by position: the first byte of its Continuation entry. */
static int BuildContinuation(ListIndex *index)
{
    int32_t n = g_syntax.commentContinuation ? g_syntax.commentContinuationCount : 0;
    if (n == 0)
        return 0;
    index->continuation = (unsigned char *)SYSCALL(ListAlloc)((size_t)n);
    if (index->continuation == NULL)
        return -1;
    index->continuationCount = n;
    const char *e = g_syntax.commentContinuation;
    for (int32_t i = 0; i < n; i++, e += strlen(e) + 1) {
        index->continuation[i] = (unsigned char)e[0];
        index->continues = index->continues || e[0] != '\0';
    }
    return 0;
}

static int BuildConstructs(ListIndex *index)
{
    if (BuildNested(index) != 0 || BuildContinuation(index) != 0 ||
        BuildWords(g_syntax.directives, &index->marks, &index->markCount) != 0 ||
        BuildWords(g_syntax.definitions, &index->definitions, &index->definitionCount) != 0)
        return -1;
    for (int32_t i = 0; i < index->markCount; i++) {
        unsigned char c = (unsigned char)index->marks[i].text[0];
        index->markFirst[c] = index->markFirst[FoldByte(c)] = 1;
        if (c >= 'a' && c <= 'z')
            index->markFirst[c - ('a' - 'A')] = 1;
    }
    for (const char *e = g_syntax.digitSeparators; e && *e; e += strlen(e) + 1)
        index->separator[(unsigned char)e[0]] = 1;
    AddWordCharacters(g_syntax.wordCharacters);
    bool lengths = false;
    for (int32_t i = 0; i < index->kindCount; i++)
        lengths = lengths || index->stringKinds[i].length > 0;
    bool nests = false;
    for (int32_t i = 0; i < index->nestedCount; i++)
        nests = nests || index->nested[i];
    bool groups = index->wordStyles != NULL;
    index->constructs = groups || nests || lengths || index->continues || index->markCount > 0 ||
                        g_syntax.numbers || g_syntax.functions || index->definitionCount > 0 ||
                        EntryCount(g_syntax.wordCharacters) > 0 ||
                        EntryCount(g_syntax.digitSeparators) > 0;
    return 0;
}

/* A new seed per load, from the system's counter and where the tables
 * lie; nothing outside the module sees it. */
static uint32_t HashSeed(void)
{
    uint64_t seed = (uint64_t)(uintptr_t)&g_syntax * 0x9E3779B97F4A7C15u;
    LARGE_INTEGER now;
    if (SYSCALL(QueryPerformanceCounter)(&now))
        seed ^= (uint64_t)now.QuadPart * 0xC2B2AE3D27D4EB4Fu;
    return (uint32_t)(seed ^ (seed >> 32)) ^ 2166136261u;
}

int BuildIndex(void)
{
    FreeIndex();
    ListIndex *index = &g_syntax.index;
    index->hashSeed = HashSeed();
    if (BuildComments(index) != 0 || BuildStrings(index) != 0 || BuildKeywords(index) != 0 ||
        BuildConstructs(index) != 0 || BuildInterpolation(index) != 0 ||
        BuildInsideBorders(index) != 0 || BuildCutLinks(index) != 0) {
        FreeIndex();
        return -1;
    }
    BuildOpenings(index);
    return 0;
}

void FreeIndex(void)
{
    SYSCALL(ListFree)(g_syntax.index.beginnings);
    SYSCALL(ListFree)(g_syntax.index.ends);
    SYSCALL(ListFree)(g_syntax.index.endBorders);
    FreePrefixTree(&g_syntax.index.commentTree);
    SYSCALL(ListFree)(g_syntax.index.stringBeginnings);
    SYSCALL(ListFree)(g_syntax.index.stringKinds);
    SYSCALL(ListFree)(g_syntax.index.kindBorders);
    FreePrefixTree(&g_syntax.index.stringTree);
    SYSCALL(ListFree)(g_syntax.index.keywords);
    SYSCALL(ListFree)(g_syntax.index.slots);
    SYSCALL(ListFree)(g_syntax.index.wordStyles);
    SYSCALL(ListFree)(g_syntax.index.nested);
    SYSCALL(ListFree)(g_syntax.index.nestedBorders);
    SYSCALL(ListFree)(g_syntax.index.insideBorders);
    SYSCALL(ListFree)(g_syntax.index.continuation);
    SYSCALL(ListFree)(g_syntax.index.marks);
    SYSCALL(ListFree)(g_syntax.index.definitions);
    SYSCALL(ListFree)(g_syntax.index.interpolations);
    memset(&g_syntax.index, 0, sizeof g_syntax.index);
}
