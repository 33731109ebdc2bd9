/* Themes: how each of the module's styles looks, on a terminal and on a
 * page. The default one uses the terminal's own palette, so it reads on
 * the background the user chose; the others name exact colours. */
#ifndef GENSYN_HOST_THEMES_H
#define GENSYN_HOST_THEMES_H

#include "render/colours.h"

enum { MAX_THEME_STYLES = 32 };

/* What a terminal can show, from its own word (COLORTERM, TERM). */
enum ColourDepth { DEPTH_16, DEPTH_256, DEPTH_24 };

struct ThemeLook {
    int coloured;      /* colour is set */
    Rgb colour;        /* the text colour */
    int palette;       /* the 16-colour theme's SGR colour (30-37, 90-97), or 0 */
    int bold, italic, underline;
    int hasBackground; /* background is set (selections) */
    Rgb background;
};

struct Theme {
    const char *name;
    const char *summary;
    int fromModule;  /* each style as the module's style table has it */
    int exact;       /* the colours below are exact, not the terminal's */
    Rgb background, foreground;
    ThemeLook looks[MAX_THEME_STYLES]; /* by style index */
};

const Theme *FindTheme(const char *name);
/* Adds a theme of one's own (copied; its texts must last), over a bundled
 * one of the same name. */
void AddTheme(const Theme *theme);
/* The themes in the order --list-themes shows them; null after the last. */
const Theme *ThemeAt(int index);
/* Writes the themes' names and summaries to standard output, for
 * --list-themes: 0, or -1 after a message. */
int ListThemes(void);
/* The theme named, else GENSYN_THEME's, else dark or light as the
 * terminal's background is (when followBackground), else the default; or
 * null after a usage message for command. */
const Theme *ChooseTheme(const char *command, const char *name, int followBackground);

/* The theme a page uses in a dark colour scheme, beside the default one. */
const Theme *DarkTheme(void);

/* The look of a style of the module's table under the theme (nothing for
 * the editor theme without the table's entry). */
void LookOf(const Theme *theme, int32_t style, const StyleEntry *entry, ThemeLook *look);

/* A style's name as the module's table has it ("Selected text"), or "". */
const char *StyleName(int32_t style);
/* The styles the module's table names, from 0. */
int32_t NamedStyles(void);

#endif
