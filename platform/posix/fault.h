/* Test seam of the POSIX stand-ins: message boxes to a sink, and failures of
 * chosen allocations, locks and reads. Not part of the module's interface. */
#ifndef GENSYN_POSIX_FAULT_H
#define GENSYN_POSIX_FAULT_H

#include "winapi.h"

typedef void (*MessageSink)(const char *text, const char *caption, UINT type, void *context);

/* Null restores the line on standard error. */
void PlatformSetMessageSink(MessageSink sink, void *context);

/* While set, GetModuleFileNameA answers this path for every module, so code
 * linked with the loader directly can be pointed at a test description.
 * Null restores the real answer. */
void PlatformSetModulePath(const char *path);

enum FaultKind {
    FAULT_ALLOC = 1, /* GlobalAlloc, ListAlloc, ListRealloc */
    FAULT_LOCK = 2,  /* GlobalLock */
    FAULT_READ = 4,  /* ReadFile delivers one byte short */
};

/* From now on count the operations of the given kinds; the nth (1-based) of
 * them fails. nth 0 counts without failing. */
void PlatformFaultArm(int kinds, int nth);
/* How many counted operations were seen since the last arm. */
int PlatformFaultSeen(void);
void PlatformFaultDisarm(void);

#endif
