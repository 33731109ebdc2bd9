/* The theme table and the colour arithmetic themes need. */
#include "render/themes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <deque>

#include "../../resources/string_table.h"
#include "cli/report.h"
#include "render/background.h"
#include "render/output.h"
#include "render/theme_file.h"

// Keeps the list of themes and answers which one to use and how a style looks in it. PrepareThemes
// joins the two constant tables into s_themes on first use, and LoadOwnThemes adds the user's
// themes through AddTheme. ChooseTheme and ListThemes load those before they look, while
// FindTheme, ThemeAt and DarkTheme see just what has been added so far. LookOf takes a theme and
// reads either its own looks or the module's style entry. StyleName and NamedStyles read the style
// names, which theme files use as keys, from the string table.
#define RGB(hex) {(unsigned char)((hex) >> 16), (unsigned char)((hex) >> 8 & 0xFF), (unsigned char)((hex)&0xFF)}
/* A look in an exact colour, with the text's attributes. */
#define EXACT(hex, bold, italic) {1, RGB(hex), 0, bold, italic, 0, 0, {0, 0, 0}}
/* One of the terminal's 16 (SGR 30-37, 90-97; 7 reverses). */
#define PALETTE(sgr, bold, italic) {0, {0, 0, 0}, sgr, bold, italic, 0, 0, {0, 0, 0}}
// Fills the editor column below: LookOf takes that theme's looks from the StyleEntry and does not
// read these.
#define PLAIN_LOOK {0, {0, 0, 0}, 0, 0, 0, 0, 0, {0, 0, 0}}
// Sets the background alone; coloured stays 0, so the look names no text colour.
#define SELECTION(hex) {0, {0, 0, 0}, 0, 0, 0, 0, 1, RGB(hex)}

/* The bundled themes, in the order they are listed; the looks of their
 * styles are the columns of the table below. */
struct ThemeRow {
    const char *name;
    const char *summary;
    int fromModule, exact;
    // Written as 0xRRGGBB and split by RGB: 0x1B1D22 becomes 0x1B, 0x1D and 0x22.
    unsigned background, foreground;
};

static const ThemeRow k_themeRows[] = {
    {"default", "the terminal's 16 colours, readable on black and on white", 0, 0, 0xFFFFFF,
     0x000000},
    {"editor", "the colours of the module's style table, as an editor shows them", 1, 1,
     0xFFFFFF, 0x000000},
    {"dark", "exact colours for a dark background", 0, 1, 0x1B1D22, 0xD8DADF},
    {"light", "exact colours for a light background", 0, 1, 0xFDFDFC, 0x1C1E21},
    {"midnight", "exact colours on deep blue", 0, 1, 0x0F1729, 0xD6DEEB},
    {"paper", "exact colours on warm paper", 0, 1, 0xF6F1E7, 0x2B2B2B},
    {"forest", "exact colours on dark green", 0, 1, 0x16201A, 0xD4E0D0},
    {"ember", "exact colours on warm brown", 0, 1, 0x1E1712, 0xEADBC8},
    {"contrast-dark", "the most contrast, on black", 0, 1, 0x000000, 0xFFFFFF},
    {"contrast-light", "the most contrast, on white", 0, 1, 0xFFFFFF, 0x000000},
};

// Ten rows now. The count sizes the looks of each style row, so a new theme needs a new column in
// all of them.
enum { BUNDLED_THEMES = sizeof k_themeRows / sizeof k_themeRows[0] };

/* A style's look in every bundled theme, in the order above: a new style
 * is one row. The 16-colour default keeps 3:1 on black and on white with
 * xterm's palette (its grey, red, magenta, bright blue, red and magenta
 * only); the exact ones 4.5:1 on their own background. */
static const struct {
    // Used as an index into Theme's looks, so it must stay below MAX_THEME_STYLES.
    int32_t style;
    // Column t belongs to k_themeRows[t]. A column left out at the end is filled with zeros, a
    // plain look without a compile error, while one too many does not compile.
    ThemeLook looks[BUNDLED_THEMES];
} k_styleRows[] = {
    {STYLE_SELECTED_TEXT,
     {PALETTE(7, 0, 0), PLAIN_LOOK, SELECTION(0x2E4A6B), SELECTION(0xC8DCF5), SELECTION(0x1D3B53),
      SELECTION(0xE0D6BF), SELECTION(0x2C4A33), SELECTION(0x4A3424), SELECTION(0x264F78),
      SELECTION(0xB4D5FE)}},
    {STYLE_COMMENT,
     {PALETTE(90, 0, 1), PLAIN_LOOK, EXACT(0x8CBF7A, 0, 1), EXACT(0x2A7334, 0, 1),
      EXACT(0x8FA5BD, 0, 1), EXACT(0x5E6B52, 0, 1), EXACT(0x8FAF8A, 0, 1), EXACT(0xA89A88, 0, 1),
      EXACT(0x9AE6A0, 0, 1), EXACT(0x1E6B1E, 0, 1)}},
    {STYLE_KEYWORD,
     {PALETTE(94, 1, 0), PLAIN_LOOK, EXACT(0x6CB0FF, 1, 0), EXACT(0x0A4FA8, 1, 0),
      EXACT(0xC8A0F0, 1, 0), EXACT(0x7A2E8E, 1, 0), EXACT(0xE6C07B, 1, 0), EXACT(0xFF9E64, 1, 0),
      EXACT(0x6CC6FF, 1, 0), EXACT(0x0033B3, 1, 0)}},
    {STYLE_STRING,
     {PALETTE(35, 0, 0), PLAIN_LOOK, EXACT(0xE0A070, 0, 0), EXACT(0xA3261B, 0, 0),
      EXACT(0xF0C890, 0, 0), EXACT(0x8A4B08, 0, 0), EXACT(0x8CCFE0, 0, 0), EXACT(0xB8CC7A, 0, 0),
      EXACT(0xFFD479, 0, 0), EXACT(0x9E1A00, 0, 0)}},
    {STYLE_NUMBER,
     {PALETTE(31, 0, 0), PLAIN_LOOK, EXACT(0xE5C07B, 0, 0), EXACT(0x8A5A00, 0, 0),
      EXACT(0xF0A070, 0, 0), EXACT(0x8B3A62, 0, 0), EXACT(0xE0A080, 0, 0), EXACT(0xF2B36B, 0, 0),
      EXACT(0xFFB070, 0, 0), EXACT(0x8A4000, 0, 0)}},
    {STYLE_TYPE,
     {PALETTE(94, 0, 0), PLAIN_LOOK, EXACT(0x4EC9B0, 0, 0), EXACT(0x146B6B, 0, 0),
      EXACT(0xF5D080, 0, 0), EXACT(0x1F5F8B, 0, 0), EXACT(0xA8D8B0, 0, 0), EXACT(0x8FC8C8, 0, 0),
      EXACT(0x80E0F0, 0, 0), EXACT(0x005A70, 0, 0)}},
    {STYLE_CONSTANT,
     {PALETTE(95, 0, 0), PLAIN_LOOK, EXACT(0xD89BE6, 0, 0), EXACT(0x7A2E8C, 0, 0),
      EXACT(0xF08890, 0, 0), EXACT(0x7B2D26, 0, 0), EXACT(0xF0B0C0, 0, 0), EXACT(0xE89AAA, 0, 0),
      EXACT(0xFF88CC, 0, 0), EXACT(0x8A0050, 0, 0)}},
    {STYLE_BUILTIN,
     {PALETTE(91, 0, 0), PLAIN_LOOK, EXACT(0x7FD3E8, 0, 0), EXACT(0x005F87, 0, 0),
      EXACT(0x90B8FF, 0, 0), EXACT(0x2D5F2E, 0, 0), EXACT(0xB0C8F0, 0, 0), EXACT(0xA8B8F0, 0, 0),
      EXACT(0x70F090, 0, 0), EXACT(0x1A5E00, 0, 0)}},
    {STYLE_PREPROCESSOR,
     {PALETTE(35, 1, 0), PLAIN_LOOK, EXACT(0xE890A8, 0, 0), EXACT(0x9C2550, 0, 0),
      EXACT(0xB8E098, 0, 0), EXACT(0x6A4C93, 0, 0), EXACT(0xD8C890, 0, 0), EXACT(0xD0A8E0, 0, 0),
      EXACT(0xC8A8FF, 0, 0), EXACT(0x5A2D91, 0, 0)}},
    {STYLE_FUNCTION,
     {PALETTE(0, 1, 0), PLAIN_LOOK, EXACT(0xF0C8A0, 0, 0), EXACT(0x6B3E00, 0, 0),
      EXACT(0x98E0F0, 0, 0), EXACT(0x3B3B8F, 0, 0), EXACT(0xE8E0A8, 0, 0), EXACT(0xF0D8A0, 0, 0),
      EXACT(0xF0F080, 0, 0), EXACT(0x00408A, 0, 0)}},
};

/* The bundled themes, then the user's. */
static std::deque<Theme> s_themes; /* a deque: a theme found stays where it is */

// Builds the bundled themes on first use; a list with entries in it means that is done. AddTheme,
// FindTheme and ThemeAt call it before they touch s_themes, so callers need no set-up step.
static void PrepareThemes(void)
{
    if (!s_themes.empty())
        return;
    for (int t = 0; t < BUNDLED_THEMES; t++) {
        const ThemeRow &row = k_themeRows[t];
        Theme theme;
        // Styles with no row in k_styleRows stay all zero, a plain look.
        memset(&theme, 0, sizeof theme);
        theme.name = row.name;
        theme.summary = row.summary;
        theme.fromModule = row.fromModule;
        theme.exact = row.exact;
        theme.background = RGB(row.background);
        theme.foreground = RGB(row.foreground);
        // Turns the table on its side: a row per style and a column per theme become one array per
        // theme, indexed by style.
        for (const auto &style : k_styleRows)
            theme.looks[style.style] = style.looks[t];
        s_themes.push_back(theme);
    }
}

void AddTheme(const Theme *theme)
{
    // Preparing first keeps the bundled themes at the front of the list and gives the new name
    // something to be compared with.
    PrepareThemes();
    for (Theme &known : s_themes)
        if (strcmp(known.name, theme->name) == 0) {
            // Overwritten in place, the theme keeps its position in the list, and a user's "dark"
            // is what ChooseTheme and DarkTheme then find.
            known = *theme; /* one's own wins over a bundled one */
            return;
        }
    s_themes.push_back(*theme);
}

// Compares whole names, case included; name must not be null. The pointer holds for the run, since
// themes are added or overwritten but not removed.
const Theme *FindTheme(const char *name)
{
    PrepareThemes();
    for (const Theme &theme : s_themes)
        if (strcmp(theme.name, name) == 0)
            return &theme;
    return NULL;
}

// Indexes run from 0 without gaps, so a caller can count up until null, as ListThemes does. A
// negative index gives null too.
const Theme *ThemeAt(int index)
{
    PrepareThemes();
    return index >= 0 && index < (int)s_themes.size() ? &s_themes[(size_t)index] : NULL;
}

int ListThemes(void)
{
    LoadOwnThemes();
    // The longest bundled name, "contrast-light", has 14 characters, so a width of 15 lines up the
    // summaries. A longer name shifts its own line and is not cut.
    for (int i = 0; const Theme *theme = ThemeAt(i); i++)
        PrintOut("%-15s %s\n", theme->name, theme->summary);
    return FinishStandardOutput();
}

// The user's themes are loaded before the lookup, so their names work as the argument and in
// GENSYN_THEME alike. An unknown name from the variable ends in the same usage message as one from
// the caller; it does not fall back to the default.
const Theme *ChooseTheme(const char *command, const char *name, int followBackground)
{
    LoadOwnThemes();
    const char *variable = getenv("GENSYN_THEME");
    // An empty GENSYN_THEME counts as unset.
    if (name == NULL && variable && variable[0])
        name = variable;
    if (name == NULL) {
        // The terminal is asked only when nothing has named a theme and the caller wants it. A
        // background that is neither dark nor light leaves "default".
        Background background = followBackground ? TerminalBackground() : BACKGROUND_UNKNOWN;
        name = background == BACKGROUND_DARK    ? "dark"
               : background == BACKGROUND_LIGHT ? "light"
                                                : "default";
    }
    const Theme *theme = FindTheme(name);
    if (theme == NULL)
        ReportUsage(command, "no theme '%s' ('gensyn --list-themes' lists them)", name);
    return theme;
}

// Gives the user's own "dark" if one was loaded before, as it does not load them itself.
const Theme *DarkTheme(void) { return FindTheme("dark"); }

void LookOf(const Theme *theme, int32_t style, const StyleEntry *entry, ThemeLook *look)
{
    // Zeroed first, so a missing table entry or a style outside the array, such as -1 or 32,
    // leaves a plain look.
    memset(look, 0, sizeof *look);
    if (theme->fromModule) {
        if (entry == NULL)
            return;
        // ColourOf's result becomes the flag, so colour is to be read only where coloured is set;
        // the same goes for the background.
        look->coloured = ColourOf(entry->textColor, &look->colour);
        look->hasBackground = ColourOf(entry->backColor, &look->background);
        look->bold = IsBold(entry);
        look->italic = entry->italic != 0;
        look->underline = entry->underline != 0;
        return;
    }
    // The table entry plays no part here: the theme's own looks decide.
    if (style >= 0 && style < MAX_THEME_STYLES)
        *look = theme->looks[style];
}

/* The module's string table holds the style names, in style order. */
static const struct {
    // GENSYN_STRINGS applies the row macro to its strings; id and text are kept, the name is
    // dropped.
    int id;
    const char *text;
} k_strings[] = {
#define GENSYN_STRING_ROW(name, id, text) {id, text},
    GENSYN_STRINGS(GENSYN_STRING_ROW)
#undef GENSYN_STRING_ROW
};

int32_t NamedStyles(void)
{
    int32_t count = 0;
    // Counting stops at the first index without a name, so the styles' ids must follow one
    // another: a gap would hide those after it.
    while (StyleName(count)[0])
        count++;
    return count;
}

// Style 0 is the string with id IDS_STYLE_SELECTED_TEXT, style 3 the one with that id plus 3. An
// index without a row gives "" and not null, so callers can test the first character; StyleNamed
// and NamedStyles end their loops on it.
const char *StyleName(int32_t style)
{
    for (const auto &row : k_strings)
        if (row.id == IDS_STYLE_SELECTED_TEXT + style)
            return row.text;
    return "";
}
