/* The extension's tables. [Strings] holds bar lists paired by position like
 * the comment lists: Beginning and End delimiters and an Escape entry per
 * kind (its first byte, or none when empty); its Multiline list is the
 * tool's alone. [Options] holds CaseSensitive and SplitPunctuation.
 *
 * The second part: [Types], [Constants] and [Builtins], word lists like
 * [Keywords]; Nested under [Comments] and Length under [Strings], lists by
 * kind; under [Options] the switches Numbers and Functions and the lists
 * DigitSeparators, WordCharacters, Directives and Definitions.
 * Interpolation, InterpolationEnd and Variables under [Strings], lists by
 * kind, say where code stands inside a string. */
#include "startup_extension.h"

#include <string.h>

#include "lists.h"
#include "tables.h"

/* A word group's section: each line one word, as for [Keywords], all in one
 * list in the order written; null when the section is absent. */
static int LoadGroup(const DescriptionModel *model, DescriptionSection section, char **list)
{
    if (model->sections[section].headerLine == 0)
        return 0;
    size_t used = 0;
    WalkSection(model, section, [&](const EntryLine &entry, int32_t) {
        used += entry.keyLength > 0 ? (size_t)entry.keyLength + 1 : 0;
    });
    char *words = (char *)SYSCALL(ListAlloc)(used + 1);
    if (words == NULL)
        return -1;
    char *at = words;
    WalkSection(model, section, [&](const EntryLine &entry, int32_t) {
        if (entry.keyLength > 0) {
            memcpy(at, entry.line, (size_t)entry.keyLength);
            at[entry.keyLength] = '\0';
            at += entry.keyLength + 1;
        }
    });
    *at = '\0';
    *list = words;
    return 0;
}

static int LoadConstructs(const DescriptionModel *model)
{
    const DescriptionSection groups[GROUP_COUNT] = {SECTION_TYPE_WORDS, SECTION_CONSTANTS,
                                                    SECTION_BUILTINS};
    for (int g = 0; g < GROUP_COUNT; g++)
        if (LoadGroup(model, groups[g], &g_syntax.groups[g]) != 0)
            return -1;
    if (CopyKeyList(model, KEY_COMMENT_NESTED, &g_syntax.commentNested,
                    &g_syntax.commentNestedCount) != 0 ||
        CopyKeyList(model, KEY_STRING_LENGTH, &g_syntax.stringLength,
                    &g_syntax.stringLengthCount) != 0 ||
        CopyKeyList(model, KEY_DIGIT_SEPARATORS, &g_syntax.digitSeparators, NULL) != 0 ||
        CopyKeyList(model, KEY_WORD_CHARACTERS, &g_syntax.wordCharacters, NULL) != 0 ||
        CopyKeyList(model, KEY_DIRECTIVES, &g_syntax.directives, NULL) != 0 ||
        CopyKeyList(model, KEY_DEFINITIONS, &g_syntax.definitions, NULL) != 0)
        return -1;
    g_syntax.numbers = KeyIsYes(model, KEY_NUMBERS);
    g_syntax.functions = KeyIsYes(model, KEY_FUNCTIONS);
    return 0;
}

static int LoadInterpolation(const DescriptionModel *model)
{
    return CopyKeyList(model, KEY_STRING_INTERPOLATION, &g_syntax.stringInterpolation,
                       &g_syntax.stringInterpolationCount) != 0 ||
                   CopyKeyList(model, KEY_STRING_INTERPOLATION_END,
                               &g_syntax.stringInterpolationEnd,
                               &g_syntax.stringInterpolationEndCount) != 0 ||
                   CopyKeyList(model, KEY_STRING_VARIABLES, &g_syntax.stringVariables,
                               &g_syntax.stringVariablesCount) != 0
               ? -1
               : 0;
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

int LoadExtension(HINSTANCE instance, const DescriptionModel *model)
{
    if (CopyKeyList(model, KEY_STRING_BEGINNING, &g_syntax.stringBeginning, NULL) != 0 ||
        CopyKeyList(model, KEY_STRING_END, &g_syntax.stringEnd, &g_syntax.stringEndCount) != 0 ||
        CopyKeyList(model, KEY_STRING_ESCAPE, &g_syntax.stringEscape,
                    &g_syntax.stringEscapeCount) != 0 ||
        LoadConstructs(model) != 0 || LoadInterpolation(model) != 0)
        return -1;
    g_syntax.caseSensitive = KeyIsYes(model, KEY_CASE_SENSITIVE);
    g_syntax.splitPunctuation = KeyIsYes(model, KEY_SPLIT_PUNCTUATION);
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
                           g_syntax.groups[GROUP_CONSTANT], g_syntax.groups[GROUP_BUILTIN],
                           g_syntax.stringInterpolation, g_syntax.stringInterpolationEnd,
                           g_syntax.stringVariables};
    for (char *list : lists)
        SYSCALL(ListFree)(list);
}
