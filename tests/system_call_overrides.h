// The module's system calls pointed elsewhere, for the tests and fuzzers:
// message boxes to a sink, a module path answered for every module, chosen
// allocations, locks and reads failed. The same on every system: what is not
// overridden is the real call, the Windows API under Windows.
#ifndef GENSYN_TESTS_SYSTEM_CALL_OVERRIDES_H
#define GENSYN_TESTS_SYSTEM_CALL_OVERRIDES_H

#include <string.h>

#include "platform.h"

// The real call behind an entry, whatever the entry holds now.
#define REAL_SYSTEM_CALL(name) ((decltype(&::name))g_systemCalls[SYSCALL_##name].standard)

// Points an entry at call, which must convert to the real call's type (a
// template is given the real call's parameter types); null restores the
// real call.
#define SET_SYSTEM_CALL(name, call)                                                              \
    PlatformSetSystemCall(#name, (SystemCall) static_cast<decltype(&::name)>(call))

typedef void (*MessageSink)(const char *text, const char *caption, UINT type, void *context);

enum FaultKind {
    FAULT_ALLOC = 1, // GlobalAlloc, ListAlloc, ListRealloc
    FAULT_LOCK = 2,  // GlobalLock
    FAULT_READ = 4,  // ReadFile delivers one byte short
};

namespace system_calls {

inline MessageSink sink;
inline void *sinkContext;
inline const char *modulePath;
inline int faultKinds;
inline int faultNth;
inline int faultsSeen;
inline int blocksHeld;

inline int WINAPI SinkBox(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    sink(text, caption, type, sinkContext);
    return IDOK;
}

// Windows' contract: cut to size-1, and answer size when it did not fit.
inline DWORD WINAPI AnswerModulePath(HMODULE, LPSTR path, DWORD size)
{
    if (size == 0)
        return 0;
    size_t length = strlen(modulePath);
    if (length >= size) {
        memcpy(path, modulePath, size - 1);
        path[size - 1] = '\0';
        return size;
    }
    memcpy(path, modulePath, length + 1);
    return (DWORD)length;
}

inline bool Fails(int kind) { return (faultKinds & kind) != 0 && ++faultsSeen == faultNth; }

inline HGLOBAL WINAPI GlobalAllocOrFail(UINT flags, SIZE_T bytes)
{
    if (Fails(FAULT_ALLOC))
        return NULL;
    HGLOBAL memory = REAL_SYSTEM_CALL(GlobalAlloc)(flags, bytes);
    blocksHeld += memory != NULL;
    return memory;
}

inline HGLOBAL WINAPI CountedGlobalFree(HGLOBAL memory)
{
    blocksHeld -= memory != NULL;
    return REAL_SYSTEM_CALL(GlobalFree)(memory);
}

inline LPVOID WINAPI GlobalLockOrFail(HGLOBAL memory)
{
    return Fails(FAULT_LOCK) ? NULL : REAL_SYSTEM_CALL(GlobalLock)(memory);
}

template <typename Overlapped>
BOOL WINAPI ReadFileOrShort(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                            Overlapped overlapped)
{
    if (Fails(FAULT_READ) && toRead > 0)
        toRead--;
    return REAL_SYSTEM_CALL(ReadFile)(file, buffer, toRead, read, overlapped);
}

inline void *ListAllocOrFail(size_t size)
{
    if (Fails(FAULT_ALLOC))
        return NULL;
    void *block = REAL_SYSTEM_CALL(ListAlloc)(size);
    blocksHeld += block != NULL;
    return block;
}

inline void *ListReallocOrFail(void *block, size_t size)
{
    if (Fails(FAULT_ALLOC))
        return NULL;
    void *grown = REAL_SYSTEM_CALL(ListRealloc)(block, size);
    blocksHeld += block == NULL && grown != NULL;
    return grown;
}

inline void CountedListFree(void *block)
{
    blocksHeld -= block != NULL;
    REAL_SYSTEM_CALL(ListFree)(block);
}

} // namespace system_calls

// Message boxes go to sink instead of the screen; null restores the real box.
inline void SetMessageSink(MessageSink sink, void *context)
{
    system_calls::sink = sink;
    system_calls::sinkContext = context;
    if (sink)
        SET_SYSTEM_CALL(MessageBoxA, &system_calls::SinkBox);
    else
        PlatformSetSystemCall("MessageBoxA", NULL);
}

// While set, GetModuleFileNameA answers this path for every module, so that
// start-up linked in directly reads a test description. Null restores it.
inline void SetModulePath(const char *path)
{
    system_calls::modulePath = path;
    if (path)
        SET_SYSTEM_CALL(GetModuleFileNameA, &system_calls::AnswerModulePath);
    else
        PlatformSetSystemCall("GetModuleFileNameA", NULL);
}

// From now on count the operations of the given kinds, and the memory blocks
// taken and not yet given back; the nth (1-based) operation fails, none when
// nth is 0.
inline void ArmFaults(int kinds, int nth)
{
    system_calls::faultKinds = kinds;
    system_calls::faultNth = nth;
    system_calls::faultsSeen = 0;
    system_calls::blocksHeld = 0;
    SET_SYSTEM_CALL(GlobalAlloc, &system_calls::GlobalAllocOrFail);
    SET_SYSTEM_CALL(GlobalFree, &system_calls::CountedGlobalFree);
    SET_SYSTEM_CALL(GlobalLock, &system_calls::GlobalLockOrFail);
    SET_SYSTEM_CALL(ReadFile, &system_calls::ReadFileOrShort);
    SET_SYSTEM_CALL(ListAlloc, &system_calls::ListAllocOrFail);
    SET_SYSTEM_CALL(ListRealloc, &system_calls::ListReallocOrFail);
    SET_SYSTEM_CALL(ListFree, &system_calls::CountedListFree);
}

// Operations of the armed kinds seen since ArmFaults.
inline int FaultsSeen() { return system_calls::faultsSeen; }

// Blocks taken since ArmFaults and not given back.
inline int BlocksHeld() { return system_calls::blocksHeld; }

inline void DisarmFaults()
{
    static const char *const names[] = {"GlobalAlloc", "GlobalFree",  "GlobalLock", "ReadFile",
                                        "ListAlloc",   "ListRealloc", "ListFree"};
    system_calls::faultKinds = 0;
    for (const char *name : names)
        PlatformSetSystemCall(name, NULL);
}

#endif
