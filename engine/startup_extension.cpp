/* The extension's tables. [Strings] holds bar lists paired by position like
 * the comment lists: Beginning and End delimiters and an Escape entry per
 * kind (its first byte, or none when empty); its Multiline list is the
 * tool's alone. [Options] holds CaseSensitive and SplitPunctuation. */
#include "startup_extension.h"

#include "lists.h"
#include "tables.h"

int LoadExtension(HINSTANCE instance, const DescriptionModel *model)
{
    if (CopyKeyList(model, KEY_STRING_BEGINNING, &g_syntax.stringBeginning, NULL) != 0 ||
        CopyKeyList(model, KEY_STRING_END, &g_syntax.stringEnd, &g_syntax.stringEndCount) != 0 ||
        CopyKeyList(model, KEY_STRING_ESCAPE, &g_syntax.stringEscape,
                    &g_syntax.stringEscapeCount) != 0)
        return -1;
    g_syntax.caseSensitive = KeyIsYes(model, KEY_CASE_SENSITIVE);
    g_syntax.splitPunctuation = KeyIsYes(model, KEY_SPLIT_PUNCTUATION);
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
