/* Start-up's reading of the extension's sections, [Strings] and [Options],
 * which a description uses to opt in to strings, case-sensitive keywords
 * and the split of punctuation runs. */
#ifndef GENSYN_EXTENSION_H
#define GENSYN_EXTENSION_H

#include "../platform/platform.h"
#include "names.h"

/* Fills the extension's lists and options of the syntax tables from text,
 * and appends the String style when strings are declared. 0, or -1 after a
 * message (path is the description's, for it). */
int LoadExtension(HINSTANCE instance, const char *text, const char *path,
                  const DescriptionNames *names);

/* Frees the extension's lists. */
void ReleaseExtension(void);

#endif
