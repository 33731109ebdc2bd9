/* Themes of one's own: a small file per theme, NAME.theme, in the user's
 * configuration folder's gensyn/themes/, written like a description:
 *
 *   [Theme]
 *   Summary=what it is for
 *   Background=#1b1d22
 *   Foreground=#d8dadf
 *   [Styles]
 *   Comment=#8cbf7a italic
 *   Keyword=#6cb0ff bold
 *   Selected text=background #2e4a6b
 *
 * one colour (with bold, italic, underline) per style name. A file with a
 * mistake is refused whole, each mistake named with its line. */
#ifndef GENSYN_HOST_THEME_FILE_H
#define GENSYN_HOST_THEME_FILE_H

#include <string>

#include "render/themes.h"

enum { THEME_SUFFIX_LENGTH = 6 };
extern const char k_themeSuffix[]; /* ".theme" */

/* Reads the theme file at path into theme (named after the file); its
 * mistakes reported as "FILE:LINE: error: ...". The number of mistakes,
 * or -1 when it cannot be read (reported). */
int ReadThemeFile(const char *path, Theme *theme);

/* The user's themes folder; empty when the system names none. */
std::string ThemesFolder(void);

/* Adds every theme of the user's folder that has no mistake; once. */
void LoadOwnThemes(void);

#endif
