/* The system calls the module makes, each through one entry of a table that
 * starts out holding the real call (the Windows API, or our POSIX stand-ins)
 * and that a test may point elsewhere by name: to fail an allocation, collect
 * a message box or answer a module path. Only start-up and the reader go
 * through it; GetToken calls nothing of the system. Nothing of it is
 * exported. */
#ifndef GENSYN_SYSTEM_CALLS_H
#define GENSYN_SYSTEM_CALLS_H

/* Each name is also the entry's name in the table. */
#define GENSYN_SYSTEM_CALLS(X)                                                                   \
    X(GlobalAlloc)                                                                               \
    X(GlobalLock)                                                                                \
    X(GlobalUnlock)                                                                              \
    X(GlobalFree)                                                                                \
    X(CreateFileA)                                                                               \
    X(_llseek)                                                                                   \
    X(ReadFile)                                                                                  \
    X(CloseHandle)                                                                               \
    X(ListAlloc)                                                                                 \
    X(ListRealloc)                                                                               \
    X(ListFree)                                                                                  \
    X(MessageBoxA)                                                                               \
    X(GetModuleFileNameA)                                                                        \
    X(QueryPerformanceCounter)

enum SystemCallId {
#define GENSYN_SYSTEM_CALL_ID(name) SYSCALL_##name,
    GENSYN_SYSTEM_CALLS(GENSYN_SYSTEM_CALL_ID)
#undef GENSYN_SYSTEM_CALL_ID
    SYSCALL_COUNT
};

/* Any call, as stored; cast back to its own type to be called. */
typedef void (*SystemCall)(void);

struct SystemCallEntry {
    const char *name;
    SystemCall current;
    SystemCall standard;
};

extern SystemCallEntry g_systemCalls[SYSCALL_COUNT];

/* The call as the module makes it: SYSCALL(GlobalAlloc)(flags, bytes). */
#define SYSCALL(name) ((decltype(&::name))g_systemCalls[SYSCALL_##name].current)

/* Points the named entry at call; a null call gives it back its real one, and
 * a null name gives every entry back its own. 0, or -1 for an unknown name. */
int PlatformSetSystemCall(const char *name, SystemCall call);

/* What the named entry calls now; null for an unknown name. */
SystemCall PlatformGetSystemCall(const char *name);

#endif
