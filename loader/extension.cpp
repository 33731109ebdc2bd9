/* The extension's sections. [Strings] holds bar lists paired by position
 * like the comment lists: Beginning and End delimiters, an Escape entry per
 * kind (its first byte, or none when empty) and a Multiline entry per kind,
 * which the host alone uses but which must be whole like the others.
 * [Options] holds CaseSensitive and SplitPunctuation, each on only when its
 * value is "yes". A later line of a key replaces an earlier one.
 *
 * The second part: [Types], [Constants] and [Builtins], word lists like
 * [Keywords]; Nested under [Comments] and Length under [Strings], lists by
 * kind; under [Options] the switches Numbers and Functions and the lists
 * DigitSeparators, WordCharacters, Directives and Definitions. Every list
 * must end with its bar, as the comment lists must. */
#include "extension.h"

#include <string.h>

#include "../engine/tables.h"
#include "../resources/strings.h"
#include "lists.h"
#include "reader.h"

struct ExtensionRun {
    HINSTANCE instance;
    const char *path;
    const DescriptionNames *names;
};

/* FindSection for a section most descriptions do not have. A header that
 * FindSection would match holds '[' and the name, which the text up to its
 * first NUL then holds too: without it the line walk is skipped, so that a
 * description that does not opt in loads as fast as it did. */
static int FindOptionalSection(const ExtensionRun *run, const char *text, const char *name,
                               int32_t *offset)
{
    char header[40] = "[";
    size_t length = strnlen(name, sizeof header - 2);
    memcpy(header + 1, name, length);
    header[length + 1] = '\0';
    if (strstr(text, header) == NULL)
        return -1;
    return FindSection(run->instance, NULL, NULL, name, 0, text, offset);
}

/* A list of the extension: refused with the key's name when not whole. */
static int BuildListOf(const ExtensionRun *run, const EntryLine &entry, const char *key,
                       UINT badId, char **list, int32_t *count)
{
    int32_t entries;
    char *copy = CopyBarList(entry.value, entry.valueLength, &entries);
    if (copy == NULL) {
        ShowMessage(run->instance, NULL, NULL, IDS_NO_MEMORY, NULL, MB_ICONERROR);
        return -1;
    }
    if (!EndsWithBar(entry.value, entry.valueLength)) {
        SYSCALL(ListFree)(copy);
        ShowMessage2(run->instance, NULL, NULL, badId, key, run->path, MB_ICONERROR);
        return -1;
    }
    SYSCALL(ListFree)(*list);
    *list = copy;
    if (count)
        *count = entries;
    return 0;
}

static int BuildList(const ExtensionRun *run, const EntryLine &entry, const char *key,
                     char **list, int32_t *count)
{
    return BuildListOf(run, entry, key, IDS_BAD_STRING_LIST, list, count);
}

static int LoadStrings(const ExtensionRun *run, const char *text)
{
    int32_t offset;
    if (FindOptionalSection(run, text, run->names->strings, &offset) != 0)
        return 0;
    /* Checked for the host, whose walk reads it; the module has no use for it. */
    char *multiline = NULL;
    int32_t count = 0, multilineCount = 0;
    int result = WalkEntries(text + offset, [&](const EntryLine &entry) {
        const DescriptionNames *names = run->names;
        if (LineHasKey(entry.line, names->beginning) &&
            BuildList(run, entry, names->beginning, &g_syntax.stringBeginning, &count) != 0)
            return -1;
        if (LineHasKey(entry.line, names->end) &&
            BuildList(run, entry, names->end, &g_syntax.stringEnd, &g_syntax.stringEndCount) != 0)
            return -1;
        if (LineHasKey(entry.line, names->escape) &&
            BuildList(run, entry, names->escape, &g_syntax.stringEscape,
                      &g_syntax.stringEscapeCount) != 0)
            return -1;
        if (LineHasKey(entry.line, names->multiline) &&
            BuildList(run, entry, names->multiline, &multiline, &multilineCount) != 0)
            return -1;
        if (LineHasKey(entry.line, names->length) &&
            BuildList(run, entry, names->length, &g_syntax.stringLength,
                      &g_syntax.stringLengthCount) != 0)
            return -1;
        return 0;
    });
    SYSCALL(ListFree)(multiline);
    return result;
}

/* Whether the value is "yes", 'A'-'Z' folded. */
static bool IsYes(const EntryLine &entry, const char *yes)
{
    int32_t n = (int32_t)strlen(yes);
    return entry.value && entry.valueLength == n && LineHasKey(entry.value, yes);
}

/* The [Options] keys whose values are lists, and where each goes. */
struct OptionList {
    const char *key;
    char **list;
};

static int LoadOptions(const ExtensionRun *run, const char *text)
{
    int32_t offset;
    if (FindOptionalSection(run, text, run->names->options, &offset) != 0)
        return 0;
    const DescriptionNames *names = run->names;
    const OptionList lists[] = {{names->digitSeparators, &g_syntax.digitSeparators},
                                {names->wordCharacters, &g_syntax.wordCharacters},
                                {names->directives, &g_syntax.directives},
                                {names->definitions, &g_syntax.definitions}};
    return WalkEntries(text + offset, [&](const EntryLine &entry) {
        if (LineHasKey(entry.line, names->caseSensitive))
            g_syntax.caseSensitive = IsYes(entry, names->yes);
        if (LineHasKey(entry.line, names->splitPunctuation))
            g_syntax.splitPunctuation = IsYes(entry, names->yes);
        if (LineHasKey(entry.line, names->numbers))
            g_syntax.numbers = IsYes(entry, names->yes);
        if (LineHasKey(entry.line, names->functions))
            g_syntax.functions = IsYes(entry, names->yes);
        for (const OptionList &option : lists)
            if (LineHasKey(entry.line, option.key) &&
                BuildListOf(run, entry, option.key, IDS_BAD_OPTION_LIST, option.list, NULL) != 0)
                return -1;
        return 0;
    });
}

/* A word group's section: each line one word, as for [Keywords], the words
 * in one list in the order written. */
static int LoadGroup(const ExtensionRun *run, const char *text, const char *name, char **list)
{
    int32_t offset;
    if (FindOptionalSection(run, text, name, &offset) != 0)
        return 0;
    size_t used = 0;
    WalkEntries(text + offset, [&](const EntryLine &entry) {
        used += entry.keyLength > 0 ? (size_t)entry.keyLength + 1 : 0;
        return 0;
    });
    char *words = (char *)SYSCALL(ListAlloc)(used + 1);
    if (words == NULL) {
        ShowMessage(run->instance, NULL, NULL, IDS_NO_MEMORY, NULL, MB_ICONERROR);
        return -1;
    }
    char *at = words;
    WalkEntries(text + offset, [&](const EntryLine &entry) {
        if (entry.keyLength > 0) {
            memcpy(at, entry.line, (size_t)entry.keyLength);
            at[entry.keyLength] = '\0';
            at += entry.keyLength + 1;
        }
        return 0;
    });
    *at = '\0';
    *list = words;
    return 0;
}

static int LoadGroups(const ExtensionRun *run, const char *text)
{
    const char *const sections[GROUP_COUNT] = {run->names->typeWords, run->names->constants,
                                               run->names->builtins};
    for (int g = 0; g < GROUP_COUNT; g++)
        if (LoadGroup(run, text, sections[g], &g_syntax.groups[g]) != 0)
            return -1;
    return 0;
}

static bool HasEntries(const char *list) { return list && list[0]; }

/* The highest style index the description can give, so that the table
 * holds each style it declares at its own index. */
static int32_t LastStyle(void)
{
    if (g_syntax.functions || HasEntries(g_syntax.definitions))
        return STYLE_FUNCTION;
    if (HasEntries(g_syntax.directives))
        return STYLE_PREPROCESSOR;
    for (int g = GROUP_COUNT - 1; g >= 0; g--)
        if (HasEntries(g_syntax.groups[g]))
            return STYLE_TYPE + g;
    if (g_syntax.numbers)
        return STYLE_NUMBER;
    if (HasEntries(g_syntax.stringBeginning))
        return STYLE_STRING;
    return STYLE_OTHER;
}

int LoadExtension(HINSTANCE instance, const char *text, const char *path,
                  const DescriptionNames *names)
{
    ExtensionRun run = {instance, path, names};
    if (LoadStrings(&run, text) != 0 || LoadOptions(&run, text) != 0 ||
        LoadGroups(&run, text) != 0)
        return -1;
    AddStylesUpTo(instance, LastStyle());
    return 0;
}

void ReleaseExtension(void)
{
    char *const lists[] = {g_syntax.stringBeginning, g_syntax.stringEnd,
                           g_syntax.stringEscape,    g_syntax.stringLength,
                           g_syntax.commentNested,   g_syntax.directives,
                           g_syntax.definitions,     g_syntax.digitSeparators,
                           g_syntax.wordCharacters,  g_syntax.groups[GROUP_TYPE],
                           g_syntax.groups[GROUP_CONSTANT], g_syntax.groups[GROUP_BUILTIN]};
    for (char *list : lists)
        SYSCALL(ListFree)(list);
}
