/* The module's one view of the operating system. On Windows this is the real
 * Windows API; elsewhere it is our own stand-ins for the few services the
 * module calls (platform/posix). Nothing outside platform/ tests the system. */
#ifndef GENSYN_PLATFORM_H
#define GENSYN_PLATFORM_H

#include <stddef.h>

#ifdef _WIN32

#include <stdlib.h>
/* No min and max macros: they break std::min and std::max in code beside us. */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#define GS_PATH_MAX MAX_PATH
#define GS_PATH_SEPARATOR '\\'
#define GS_HAS_DRIVE_PREFIX 1

#else

#include <limits.h>

#include "posix/winapi.h"

#define GS_PATH_MAX PATH_MAX
#define GS_PATH_SEPARATOR '/'
#define GS_HAS_DRIVE_PREFIX 0

#endif

/* The heap of the module's lists (list_heap.cpp). */
void *ListAlloc(size_t size);
void *ListRealloc(void *block, size_t size);
void ListFree(void *block);

#include "system_calls.h"

#endif
