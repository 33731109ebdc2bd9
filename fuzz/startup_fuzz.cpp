/* Fuzzes the whole start-up: an arbitrary description file beside the
 * module, attached and detached. A load either builds well-formed tables
 * without a word, or refuses with one message and keeps nothing. A load that
 * succeeds is made once more with one of its allocations failing, chosen by
 * the input, which must refuse it with message 2. */
#include <string.h>

#include "../engine/tables.h"
#include "fuzz_support.h"
#include "../tests/system_call_overrides.h"

/* Walks a list to its closing empty string; the sanitizer catches a list
 * without one. Returns the number of entries. */
static int32_t WalkList(const char *list)
{
    int32_t entries = 0;
    for (; *list; list += strlen(list) + 1)
        entries++;
    return entries;
}

static void CheckTables(void)
{
    int32_t count = 0;
    StyleEntry *styles = NULL;
    const char *types = GetSyntax(&count, &styles);
    /* A sixth style, String, exactly for a description that declares strings,
     * and up to each later one it declares, every one at its own index. */
    bool strings = g_syntax.stringBeginning && g_syntax.stringBeginning[0];
    int32_t expected = strings ? STYLE_COUNT_WITH_STRINGS : STYLE_COUNT;
    const bool declared[STYLE_COUNT_MAX - STYLE_NUMBER] = {
        g_syntax.numbers,
        g_syntax.groups[GROUP_TYPE] && g_syntax.groups[GROUP_TYPE][0],
        g_syntax.groups[GROUP_CONSTANT] && g_syntax.groups[GROUP_CONSTANT][0],
        g_syntax.groups[GROUP_BUILTIN] && g_syntax.groups[GROUP_BUILTIN][0],
        g_syntax.directives && g_syntax.directives[0],
        g_syntax.functions || (g_syntax.definitions && g_syntax.definitions[0])};
    for (int32_t i = 0; i < STYLE_COUNT_MAX - STYLE_NUMBER; i++)
        if (declared[i])
            expected = STYLE_NUMBER + i + 1;
    FUZZ_CHECK(count == expected);
    FUZZ_CHECK(styles == g_syntax.styles.entries);
    static const char *const names[STYLE_COUNT_MAX - STYLE_STRING] = {
        "String", "Number", "Type", "Constant", "Builtin", "Preprocessor", "Function"};
    for (int32_t i = STYLE_STRING; i < count; i++)
        FUZZ_CHECK(strcmp(styles[i].name, names[i - STYLE_STRING]) == 0);
    if (types)
        for (const char *t = types; *t; t += strlen(t) + 1)
            FUZZ_CHECK(strpbrk(t, "*.") == NULL);
    if (g_syntax.commentBeginning)
        WalkList(g_syntax.commentBeginning);
    if (g_syntax.commentEnd) {
        /* Every position, and the one past the last, reads within the list. */
        for (int32_t i = 0; i <= g_syntax.commentEndCount; i++) {
            const char *end = StringListEntry(g_syntax.commentEnd, g_syntax.commentEndCount, i);
            FUZZ_CHECK(strlen(end) < 0x7FFFFFFF && (i < g_syntax.commentEndCount || !*end));
        }
    } else {
        FUZZ_CHECK(g_syntax.commentEndCount == 0);
    }
    if (g_syntax.stringBeginning)
        WalkList(g_syntax.stringBeginning);
    /* The string lists by position, as the kinds use them. */
    const char *const lists[2] = {g_syntax.stringEnd, g_syntax.stringEscape};
    const int32_t counts[2] = {g_syntax.stringEndCount, g_syntax.stringEscapeCount};
    for (int l = 0; l < 2; l++) {
        FUZZ_CHECK(lists[l] != NULL || counts[l] == 0);
        for (int32_t i = 0; lists[l] && i <= counts[l]; i++)
            FUZZ_CHECK(strlen(StringListEntry(lists[l], counts[l], i)) < 0x7FFFFFFF);
    }
    for (int b = 0; b < 256; b++) {
        const char *bucket = g_syntax.keywords[b];
        if (bucket == NULL)
            continue;
        FUZZ_CHECK(WalkList(bucket) > 0);
        for (const char *k = bucket; *k; k += strlen(k) + 1)
            FUZZ_CHECK(KeywordBucket((unsigned char)k[0]) == b);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (FuzzWriteDescription(data, size) != 0)
        return 0;
    ArmFaults(FAULT_ALLOC, 0);
    int loaded = FuzzAttach();
    int allocations = FaultsSeen();
    DisarmFaults();
    if (loaded) {
        FUZZ_CHECK(FuzzMessagesShown() == 0);
        CheckTables();
    } else {
        FUZZ_CHECK(FuzzMessagesShown() == 1);
        FUZZ_CHECK(g_syntax.fileTypes == NULL && g_syntax.commentBeginning == NULL &&
                   g_syntax.commentEnd == NULL && g_syntax.stringBeginning == NULL &&
                   g_syntax.stringEnd == NULL && g_syntax.stringEscape == NULL);
        for (const char *bucket : g_syntax.keywords)
            FUZZ_CHECK(bucket == NULL);
    }
    /* Only the first attach of a load does anything. */
    const char *types = g_syntax.fileTypes;
    FUZZ_CHECK(FuzzAttach() == 1 && g_syntax.fileTypes == types);
    FUZZ_CHECK(FuzzMessagesShown() == (loaded ? 0 : 1));
    FuzzDetach();

    if (loaded && allocations > 0) {
        uint32_t pick = 2166136261u;
        for (size_t i = 0; i < size; i++)
            pick = (pick ^ data[i]) * 16777619u;
        ArmFaults(FAULT_ALLOC, 1 + (int)(pick % (uint32_t)allocations));
        int refused = !FuzzAttach();
        DisarmFaults();
        FUZZ_CHECK(refused && FuzzMessagesShown() == 1);
        FUZZ_CHECK(strcmp(FuzzLastMessage(), "Not enough memory available !") == 0);
        FUZZ_CHECK(g_syntax.fileTypes == NULL && g_syntax.commentBeginning == NULL &&
                   g_syntax.commentEnd == NULL && g_syntax.stringBeginning == NULL &&
                   g_syntax.stringEnd == NULL && g_syntax.stringEscape == NULL);
        for (const char *bucket : g_syntax.keywords)
            FUZZ_CHECK(bucket == NULL);
        FuzzDetach();
    }
    return 0;
}
