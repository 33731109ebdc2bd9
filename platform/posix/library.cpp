/* The system's module loader as a host sees it: LoadLibraryA runs the
 * module's attach notification and refuses the load when it answers 0;
 * FreeLibrary runs the detach notification when the last reference goes. */
#include <dlfcn.h>
#include <mutex>
#include <stdlib.h>

#include "winapi.h"

typedef BOOL (*NotificationProc)(HINSTANCE, DWORD, LPVOID);

static const char k_entryName[] = "LoadSyntaxDescription";

/* Windows notifies a module once however often it is loaded; so do we. */
struct Loaded {
    void *handle;
    int references;
    Loaded *next;
};

static Loaded *s_loaded;
static std::mutex s_loadedLock;

static Loaded *FindLoaded(void *handle)
{
    for (Loaded *l = s_loaded; l; l = l->next)
        if (l->handle == handle)
            return l;
    return NULL;
}

static BOOL Notify(void *handle, DWORD reason)
{
    NotificationProc entry = (NotificationProc)dlsym(handle, k_entryName);
    return entry ? entry(handle, reason, NULL) : TRUE;
}

HMODULE LoadLibraryA(LPCSTR path)
{
    if (path == NULL)
        return NULL;
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL)
        return NULL;
    std::lock_guard<std::mutex> guard(s_loadedLock);
    if (Loaded *known = FindLoaded(handle)) {
        known->references++;
        return handle;
    }
    Loaded *entry = (Loaded *)malloc(sizeof *entry);
    if (entry == NULL || !Notify(handle, DLL_PROCESS_ATTACH)) {
        if (entry)
            Notify(handle, DLL_PROCESS_DETACH);
        free(entry);
        dlclose(handle);
        return NULL;
    }
    entry->handle = handle;
    entry->references = 1;
    entry->next = s_loaded;
    s_loaded = entry;
    return handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (module == NULL || name == NULL || (uintptr_t)name < 0x10000)
        return NULL;
    return (FARPROC)dlsym(module, name);
}

BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard<std::mutex> guard(s_loadedLock);
    Loaded **link = &s_loaded;
    while (*link && (*link)->handle != module)
        link = &(*link)->next;
    if (*link == NULL)
        return FALSE;
    Loaded *entry = *link;
    if (--entry->references > 0) {
        dlclose(module);
        return TRUE;
    }
    *link = entry->next;
    free(entry);
    Notify(module, DLL_PROCESS_DETACH);
    dlclose(module);
    return TRUE;
}
