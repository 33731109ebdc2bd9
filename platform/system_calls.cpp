/* The table of the module's system calls, and its setting by name. */
#include "platform.h"

#include <string.h>

// One list makes both these rows and the SYSCALL_ ids, so an id always indexes its own row.
// Callers go through current, which the setter replaces; standard is only read here, as the value
// a reset copies back.
SystemCallEntry g_systemCalls[SYSCALL_COUNT] = {
#define GENSYN_SYSTEM_CALL_ENTRY(name) {#name, (SystemCall)&::name, (SystemCall)&::name},
    GENSYN_SYSTEM_CALLS(GENSYN_SYSTEM_CALL_ENTRY)
#undef GENSYN_SYSTEM_CALL_ENTRY
};

static SystemCallEntry *FindSystemCall(const char *name)
{
    for (SystemCallEntry &entry : g_systemCalls)
        if (strcmp(entry.name, name) == 0)
            return &entry;
    return NULL;
}

int PlatformSetSystemCall(const char *name, SystemCall call)
{
    if (name == NULL) {
        for (SystemCallEntry &entry : g_systemCalls)
            entry.current = entry.standard;
        return 0;
    }
    SystemCallEntry *entry = FindSystemCall(name);
    if (entry == NULL)
        return -1;
    entry->current = call ? call : entry->standard;
    return 0;
}

SystemCall PlatformGetSystemCall(const char *name)
{
    // A null name is answered before the search, since strcmp needs a real string.
    SystemCallEntry *entry = name ? FindSystemCall(name) : NULL;
    return entry ? entry->current : NULL;
}
