/* A failed Windows call's error as errno, for both of the tool's Windows
 * files, so messages read the same as on other systems. */
#ifndef GENSYN_HOST_WIN32_ERROR_H
#define GENSYN_HOST_WIN32_ERROR_H

#include <windows.h>

/* Sets errno from error and returns -1. */
int HostFailedWith(DWORD error);

/* The same for GetLastError(). */
static inline int HostFailed(void) { return HostFailedWith(GetLastError()); }

#endif
