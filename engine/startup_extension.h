/* Start-up's building of the extension's tables, [Strings] and [Options],
 * which a description uses to opt in to strings, case-sensitive keywords
 * and the split of punctuation runs. */
#ifndef GENSYN_STARTUP_EXTENSION_H
#define GENSYN_STARTUP_EXTENSION_H

#include "../format/model.h"
#include "../platform/platform.h"

/* Fills the extension's lists and options of the syntax tables from the
 * model of a description start-up takes, and appends the String style when
 * strings are declared. 0, or -1 when memory ran out. */
int LoadExtension(HINSTANCE instance, const DescriptionModel *model);

/* Frees the extension's lists. */
void ReleaseExtension(void);

#endif
