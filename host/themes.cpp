/* The theme table and the colour arithmetic themes need. */
#include "themes.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

// Holds the built-in themes and answers what a token looks like under one of them. FindTheme and
// ThemeAt hand out pointers into one constant table, which callers must not free. LookOf then
// turns a style index into a look, from the module's style entry or from the table. TerminalDepth
// judges from the environment how many colours can be shown, while ContrastRatio and NearestOf16
// compare plain RGB values and touch no theme.
#define RGB(hex) {(unsigned char)((hex) >> 16), (unsigned char)((hex) >> 8 & 0xFF), (unsigned char)((hex)&0xFF)}
/* A look in an exact colour, with the text's attributes. */
#define EXACT(hex, bold, italic) {1, RGB(hex), 0, bold, italic, 0, 0, {0, 0, 0}}
#define PLAIN_LOOK {0, {0, 0, 0}, 0, 0, 0, 0, 0, {0, 0, 0}}
// Only the background is set, so selected text has no colour of its own here.
#define SELECTION(hex) {0, {0, 0, 0}, 0, 0, 0, 0, 1, RGB(hex)}

/* Tagged by style index: Selected text, Space, Comment, Keyword, Other, String. */
static const Theme k_themes[] = {
    {"default", "the terminal's own colours: keywords bold blue, comments green", 0, 0,
     RGB(0xFFFFFF), RGB(0x000000),
     {{0, {0, 0, 0}, 7, 0, 0, 0, 0, {0, 0, 0}},
      PLAIN_LOOK,
      {0, {0, 0, 0}, 32, 0, 1, 0, 0, {0, 0, 0}},
      {0, {0, 0, 0}, 34, 1, 0, 0, 0, {0, 0, 0}},
      PLAIN_LOOK,
      {0, {0, 0, 0}, 35, 0, 0, 0, 0, {0, 0, 0}}}},
    {"editor", "the colours of the module's style table, as an editor shows them", 1, 1,
     RGB(0xFFFFFF), RGB(0x000000), {PLAIN_LOOK}},
    {"dark", "exact colours for a dark background", 0, 1, RGB(0x1E1E1E), RGB(0xD4D4D4),
     {SELECTION(0x264F78), PLAIN_LOOK, EXACT(0x7FB26A, 0, 1), EXACT(0x569CD6, 1, 0),
      PLAIN_LOOK, EXACT(0xCE9178, 0, 0)}},
    {"light", "exact colours for a light background", 0, 1, RGB(0xFFFFFF), RGB(0x1F2328),
     {SELECTION(0xB4D5FE), PLAIN_LOOK, EXACT(0x1A7F37, 0, 1), EXACT(0x0550AE, 1, 0),
      PLAIN_LOOK, EXACT(0xA31515, 0, 0)}},
};

const Theme *FindTheme(const char *name)
{
    // The loop variable is a reference, so the address returned is that of the table entry and
    // outlives the call.
    for (const Theme &theme : k_themes)
        if (strcmp(theme.name, name) == 0)
            return &theme;
    return NULL;
}

const Theme *ThemeAt(int index)
{
    // An index past either end gives NULL, so a caller can count up from 0 until NULL to list the
    // themes in table order.
    return index >= 0 && index < (int)(sizeof k_themes / sizeof k_themes[0]) ? &k_themes[index]
                                                                              : NULL;
}

const Theme *DarkTheme(void) { return FindTheme("dark"); }

ColourDepth TerminalDepth(void)
{
    const char *colorterm = getenv("COLORTERM");
    // COLORTERM is asked first and must match exactly; TERM needs only to contain "256color", as
    // "xterm-256color" does.
    if (colorterm && (strcmp(colorterm, "truecolor") == 0 || strcmp(colorterm, "24bit") == 0))
        return DEPTH_24;
    const char *term = getenv("TERM");
    if (term && strstr(term, "256color"))
        return DEPTH_256;
    return DEPTH_16;
}

void LookOf(const Theme *theme, int32_t style, const StyleEntry *entry, ThemeLook *look)
{
    memset(look, 0, sizeof *look);
    if (theme->fromModule) {
        look->coloured = ColourOf(entry->textColor, &look->colour);
        look->hasBackground = ColourOf(entry->backColor, &look->background);
        look->bold = IsBold(entry);
        look->italic = entry->italic != 0;
        look->underline = entry->underline != 0;
        return;
    }
    // A style outside the table, such as the -1 of a walk without a language, keeps the zeroed
    // look.
    if (style >= 0 && style < THEME_STYLES)
        *look = theme->looks[style];
}

static double Channel(unsigned char value)
{
    double c = value / 255.0;
    // Undoes the sRGB curve: 10 (0.0392) still takes the linear part, 11 (0.0431) the power.
    return c <= 0.03928 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

static double Luminance(Rgb rgb)
{
    return 0.2126 * Channel(rgb.red) + 0.7152 * Channel(rgb.green) + 0.0722 * Channel(rgb.blue);
}

double ContrastRatio(Rgb a, Rgb b)
{
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter: white and black give 1.05
    // / 0.05 = 21, equal colours 1.
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

/* The 16 colours as xterm draws them, by SGR code. */
static const struct {
    int code;
    Rgb rgb;
} k_sixteen[] = {
    {30, RGB(0x000000)}, {31, RGB(0xCD0000)}, {32, RGB(0x00CD00)}, {33, RGB(0xCDCD00)},
    {34, RGB(0x0000EE)}, {35, RGB(0xCD00CD)}, {36, RGB(0x00CDCD)}, {37, RGB(0xE5E5E5)},
    {90, RGB(0x7F7F7F)}, {91, RGB(0xFF0000)}, {92, RGB(0x00FF00)}, {93, RGB(0xFFFF00)},
    {94, RGB(0x5C5CFF)}, {95, RGB(0xFF00FF)}, {96, RGB(0x00FFFF)}, {97, RGB(0xFFFFFF)},
};

int NearestOf16(Rgb rgb)
{
    int best = 30;
    long bestDistance = -1;
    for (const auto &entry : k_sixteen) {
        long dr = rgb.red - entry.rgb.red, dg = rgb.green - entry.rgb.green,
             db = rgb.blue - entry.rgb.blue;
        long d = dr * dr + dg * dg + db * db;
        // A negative distance means nothing was compared yet; on a tie the earlier entry stays.
        // 0x569CD6 lands on 94, at 36 + 4096 + 1681 = 5813.
        if (bestDistance < 0 || d < bestDistance) {
            best = entry.code;
            bestDistance = d;
        }
    }
    return best;
}
