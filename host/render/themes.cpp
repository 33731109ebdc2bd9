/* The theme table and the colour arithmetic themes need. */
#include "render/themes.h"

#include <stdlib.h>
#include <string.h>

#include "../../resources/strings.h"

#define RGB(hex) {(unsigned char)((hex) >> 16), (unsigned char)((hex) >> 8 & 0xFF), (unsigned char)((hex)&0xFF)}
/* A look in an exact colour, with the text's attributes. */
#define EXACT(hex, bold, italic) {1, RGB(hex), 0, bold, italic, 0, 0, {0, 0, 0}}
#define PLAIN_LOOK {0, {0, 0, 0}, 0, 0, 0, 0, 0, {0, 0, 0}}
#define SELECTION(hex) {0, {0, 0, 0}, 0, 0, 0, 0, 1, RGB(hex)}

/* Tagged by style index: Selected text, Space, Comment, Keyword, Other, String,
 * Number, Type, Constant, Builtin, Preprocessor, Function. */
static const Theme k_themes[] = {
    {"default", "the terminal's own colours: keywords bold blue, comments green", 0, 0,
     RGB(0xFFFFFF), RGB(0x000000),
     {{0, {0, 0, 0}, 7, 0, 0, 0, 0, {0, 0, 0}},
      PLAIN_LOOK,
      {0, {0, 0, 0}, 32, 0, 1, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 34, 1, 0, 0, 0, {0, 0, 0}},
      PLAIN_LOOK,
      {0, {0, 0, 0}, 35, 0, 0, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 33, 0, 0, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 36, 0, 0, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 95, 0, 0, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 96, 0, 0, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 31, 0, 0, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 94, 0, 0, 0, 0, {0, 0, 0}}}},
    {"editor", "the colours of the module's style table, as an editor shows them", 1, 1,
     RGB(0xFFFFFF), RGB(0x000000), {PLAIN_LOOK}},
    {"dark", "exact colours for a dark background", 0, 1, RGB(0x1B1D22), RGB(0xD8DADF),
     {SELECTION(0x2E4A6B), PLAIN_LOOK, EXACT(0x8CBF7A, 0, 1), EXACT(0x6CB0FF, 1, 0),
      PLAIN_LOOK, EXACT(0xE0A070, 0, 0), EXACT(0xE5C07B, 0, 0), EXACT(0x4EC9B0, 0, 0),
      EXACT(0xD89BE6, 0, 0), EXACT(0x7FD3E8, 0, 0), EXACT(0xE890A8, 0, 0), EXACT(0xF0C8A0, 0, 0)}},
    {"light", "exact colours for a light background", 0, 1, RGB(0xFDFDFC), RGB(0x1C1E21),
     {SELECTION(0xC8DCF5), PLAIN_LOOK, EXACT(0x2A7334, 0, 1), EXACT(0x0A4FA8, 1, 0),
      PLAIN_LOOK, EXACT(0xA3261B, 0, 0), EXACT(0x8A5A00, 0, 0), EXACT(0x146B6B, 0, 0),
      EXACT(0x7A2E8C, 0, 0), EXACT(0x005F87, 0, 0), EXACT(0x9C2550, 0, 0), EXACT(0x6B3E00, 0, 0)}},
};

const Theme *FindTheme(const char *name)
{
    for (const Theme &theme : k_themes)
        if (strcmp(theme.name, name) == 0)
            return &theme;
    return NULL;
}

const Theme *ThemeAt(int index)
{
    return index >= 0 && index < (int)(sizeof k_themes / sizeof k_themes[0]) ? &k_themes[index]
                                                                              : NULL;
}

const Theme *DarkTheme(void) { return FindTheme("dark"); }

void LookOf(const Theme *theme, int32_t style, const StyleEntry *entry, ThemeLook *look)
{
    memset(look, 0, sizeof *look);
    if (theme->fromModule) {
        if (entry == NULL)
            return;
        look->coloured = ColourOf(entry->textColor, &look->colour);
        look->hasBackground = ColourOf(entry->backColor, &look->background);
        look->bold = IsBold(entry);
        look->italic = entry->italic != 0;
        look->underline = entry->underline != 0;
        return;
    }
    if (style >= 0 && style < THEME_STYLES)
        *look = theme->looks[style];
}

/* The module's string table holds the style names, in style order. */
const char *StyleName(int32_t style)
{
    const char *name =
        style >= 0 ? StringTableText((unsigned)(IDS_STYLE_SELECTED_TEXT + style)) : NULL;
    return name ? name : "";
}
