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

/* The lists come from the C runtime's heap, as the module's tables always have. */
static inline void *ListAlloc(size_t size) { return malloc(size); }
static inline void *ListRealloc(void *block, size_t size) { return realloc(block, size); }
static inline void ListFree(void *block) { free(block); }

#else

#include <limits.h>

#include "posix/winapi.h"

#define GS_PATH_MAX PATH_MAX
#define GS_PATH_SEPARATOR '/'
#define GS_HAS_DRIVE_PREFIX 0

/* Heap for the module's lists; routed through the fault seam (posix/fault.h). */
void *ListAlloc(size_t size);
void *ListRealloc(void *block, size_t size);
void ListFree(void *block);

#endif

#endif
