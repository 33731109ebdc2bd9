/* The tables, the style record layout the host relies on, and GetSyntax. */
#include "tables.h"

#include <stddef.h>
#include <string.h>

#include "../platform/platform.h"
#include "../resources/string_table.h"

// Holds the one instance of the syntax tables and fills its style part. Styles go in strictly by
// appending: the defaults first, then as many further ones as the description calls for, so a
// style's index is simply its position in the array. Both tables of defaults therefore have to
// stay in style index order. The host is handed pointers straight into these tables, which is why
// the record layout is pinned at compile time.
static_assert(sizeof(StyleEntry) == 48, "the host reads style records 48 bytes apart");
static_assert(offsetof(StyleEntry, name) == 0, "StyleEntry layout");
static_assert(offsetof(StyleEntry, textColor) == 32, "StyleEntry layout");
static_assert(offsetof(StyleEntry, backColor) == 36, "StyleEntry layout");
static_assert(offsetof(StyleEntry, weight) == 40, "StyleEntry layout");
static_assert(offsetof(StyleEntry, italic) == 44, "StyleEntry layout");
static_assert(offsetof(StyleEntry, underline) == 45, "StyleEntry layout");
static_assert(offsetof(StyleEntry, strikeOut) == 46, "StyleEntry layout");
static_assert(offsetof(StyleEntry, reserved) == 47, "StyleEntry layout");

// Static storage, so all zero before start-up: the startup counter begins at 0 and each list is
// null.
SyntaxTables g_syntax;

enum { STYLE_NAME_ROOM = 32 };

struct StyleDefault {
    UINT nameId;
    // Red is the low byte, as in a Windows COLORREF: 0x00990000 is a blue.
    uint32_t textColor;
    int32_t weight;
    int italic;
};

/* In style index order: STYLE_SELECTED_TEXT .. STYLE_OTHER. */
static const StyleDefault k_styles[STYLE_COUNT] = {
    {IDS_STYLE_SELECTED_TEXT, GENSYN_CLR_DEFAULT, 400, 0},
    {IDS_STYLE_SPACE, 0x00990000, 400, 0},
    {IDS_STYLE_COMMENT, 0x00009900, 700, 1},
    {IDS_STYLE_KEYWORD, 0x00990000, 700, 0},
    {IDS_STYLE_OTHER, GENSYN_CLR_DEFAULT, 400, 0},
};

// Entries are stepped over by their NULs, so an empty one takes a single byte and still counts. In
// "a\0\0b\0\0" with count 3, index 2 skips two bytes, then one, and gives "b". The result points
// into the list and lives only as long as it does.
const char *StringListEntry(const char *list, int32_t count, int32_t index)
{
    if (list == NULL || index < 0 || index >= count)
        return "";
    const char *entry = list;
    for (int32_t i = 0; i < index; i++)
        entry += strlen(entry) + 1;
    return entry;
}

void AddStyle(const char *name, uint32_t textColor, int32_t weight, int italic)
{
    // The count is used as the index unchecked; callers keep it below STYLE_COUNT_MAX.
    StyleEntry *style = &g_syntax.styles.entries[g_syntax.styles.count];
    /* A longer name is cut to its first 31 characters; the rest stays NUL. */
    memset(style->name, 0, sizeof style->name);
    memcpy(style->name, name, strnlen(name, sizeof style->name - 1));
    style->textColor = textColor;
    style->backColor = GENSYN_CLR_NONE;
    style->weight = weight;
    style->italic = italic ? 0xFF : 0;
    style->underline = 0;
    style->strikeOut = 0;
    g_syntax.styles.count++;
}

void AddDefaultStyles(HINSTANCE instance)
{
    g_syntax.styles.count = 0;
    for (const StyleDefault &style : k_styles) {
        char name[STYLE_NAME_ROOM];
        LoadStringA(instance, style.nameId, name, STYLE_NAME_ROOM);
        AddStyle(name, style.textColor, style.weight, style.italic);
    }
}

/* In style index order: STYLE_STRING .. STYLE_FUNCTION. */
static const StyleDefault k_moreStyles[STYLE_COUNT_MAX - STYLE_STRING] = {
    {IDS_STYLE_STRING, 0x00000099, 400, 0},       /* dark red */
    {IDS_STYLE_NUMBER, 0x00808000, 400, 0},       /* teal */
    {IDS_STYLE_TYPE, 0x00804000, 400, 0},         /* dark blue-green */
    {IDS_STYLE_CONSTANT, 0x00800080, 400, 0},     /* purple */
    {IDS_STYLE_BUILTIN, 0x00006080, 400, 0},      /* brown */
    {IDS_STYLE_PREPROCESSOR, 0x00404080, 400, 0}, /* dark rose */
    {IDS_STYLE_FUNCTION, 0x00603000, 400, 0},     /* dark blue */
};

void AddStylesUpTo(HINSTANCE instance, int32_t last)
{
    // Styles below last are added even when the description doesn't use them, since a gap would
    // shift the later ones. After the five defaults, STYLE_TYPE as last appends String, Number and
    // Type; STYLE_OTHER appends nothing.
    for (int32_t i = g_syntax.styles.count; i <= last && i < STYLE_COUNT_MAX; i++) {
        if (i < STYLE_STRING)
            continue;
        const StyleDefault &style = k_moreStyles[i - STYLE_STRING];
        char name[STYLE_NAME_ROOM];
        LoadStringA(instance, style.nameId, name, STYLE_NAME_ROOM);
        AddStyle(name, style.textColor, style.weight, style.italic);
    }
}

void AddStringStyle(HINSTANCE instance) { AddStylesUpTo(instance, STYLE_STRING); }

void InitCharClasses(void)
{
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int c = 0; c < 256; c++)
        g_syntax.charClass[c] = ClassOf((unsigned char)c, IsCharAlphaNumericA((char)c) != 0);
}

// Nothing is copied: both pointers stay good only until process detach frees and clears the
// tables.
extern "C" const char *GENSYN_CALL GetSyntax(int32_t *styleCount, StyleEntry **styles)
{
    *styleCount = g_syntax.styles.count;
    *styles = g_syntax.styles.entries;
    return g_syntax.fileTypes;
}
