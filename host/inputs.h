/* What show, html and tokens share: their common options and, for each file
 * named, its language and its walk. */
#ifndef GENSYN_HOST_INPUTS_H
#define GENSYN_HOST_INPUTS_H

#include "language_choice.h"
#include "walk.h"

/* The note for a file shown without colour because no language claims it. */
void ReportUnclaimed(const char *path);

/* How a file is shown in messages. */
const char *DisplayName(const char *path);

/* Opens the file (null or "-": standard input) and walks it; 0, or -1 after
 * a message. */
int WalkFile(const char *path, const Language *language, const WalkSink *sink);

#endif
