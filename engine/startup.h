/* The start-up the system runs when it attaches the module to a process. */
#ifndef GENSYN_STARTUP_H
#define GENSYN_STARTUP_H

#include "../include/gensyn.h"
#include "../platform/platform.h"

/* Builds the tables from the description file beside the module on the first
 * process attach; frees them at process detach. 0 refuses the attach. On
 * POSIX hosts call it themselves, as gensyn.h declares it. */
extern "C" GENSYN_EXPORT BOOL GENSYN_CALL LoadSyntaxDescription(HINSTANCE instance, DWORD reason,
                                                                 LPVOID reserved);

/* The description file's path from the module's own: its suffix (or the
 * end of its name) replaced by ".INI". 0, or -1 when it does not fit. */
int DescriptionPath(char *path, DWORD room);

#endif
