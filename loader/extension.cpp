/* The extension's sections. [Strings] holds bar lists paired by position
 * like the comment lists: Beginning and End delimiters, an Escape entry per
 * kind (its first byte, or none when empty) and a Multiline entry per kind,
 * which the host alone uses but which must be whole like the others.
 * [Options] holds CaseSensitive and SplitPunctuation, each on only when its
 * value is "yes". A later line of a key replaces an earlier one. */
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
 * FindSection would match holds the name, which the text up to its first
 * NUL then holds too: without it the line walk is skipped, so that a
 * description that does not opt in loads as fast as it did. */
static int FindOptionalSection(const ExtensionRun *run, const char *text, const char *name,
                               int32_t *offset)
{
    if (strstr(text, name) == NULL)
        return -1;
    return FindSection(run->instance, NULL, NULL, name, 0, text, offset);
}

/* A [Strings] list: refused with the key's name when not whole. */
static int BuildList(const ExtensionRun *run, const EntryLine &entry, const char *key,
                     char **list, int32_t *count)
{
    int32_t entries;
    char *copy = CopyBarList(entry.value, entry.valueLength, &entries);
    if (copy == NULL) {
        ShowMessage(run->instance, NULL, NULL, IDS_NO_MEMORY, NULL, MB_ICONERROR);
        return -1;
    }
    if (!EndsWithBar(entry.value, entry.valueLength)) {
        SYSCALL(ListFree)(copy);
        ShowMessage2(run->instance, NULL, NULL, IDS_BAD_STRING_LIST, key, run->path, MB_ICONERROR);
        return -1;
    }
    SYSCALL(ListFree)(*list);
    *list = copy;
    *count = entries;
    return 0;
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

static int LoadOptions(const ExtensionRun *run, const char *text)
{
    int32_t offset;
    if (FindOptionalSection(run, text, run->names->options, &offset) != 0)
        return 0;
    return WalkEntries(text + offset, [run](const EntryLine &entry) {
        if (LineHasKey(entry.line, run->names->caseSensitive))
            g_syntax.caseSensitive = IsYes(entry, run->names->yes);
        if (LineHasKey(entry.line, run->names->splitPunctuation))
            g_syntax.splitPunctuation = IsYes(entry, run->names->yes);
        return 0;
    });
}

int LoadExtension(HINSTANCE instance, const char *text, const char *path,
                  const DescriptionNames *names)
{
    ExtensionRun run = {instance, path, names};
    if (LoadStrings(&run, text) != 0 || LoadOptions(&run, text) != 0)
        return -1;
    if (g_syntax.stringBeginning && g_syntax.stringBeginning[0])
        AddStringStyle(instance);
    return 0;
}

void ReleaseExtension(void)
{
    SYSCALL(ListFree)(g_syntax.stringBeginning);
    SYSCALL(ListFree)(g_syntax.stringEnd);
    SYSCALL(ListFree)(g_syntax.stringEscape);
}
