/* A module's own file name, for the handle the loader gave out. */
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "winapi.h"

/* Copies with Windows' contract: cut to size-1 and answer size when too long. */
static DWORD CopyPath(const char *from, LPSTR to, DWORD size)
{
    if (size == 0)
        return 0;
    size_t length = strlen(from);
    if (length >= size) {
        memcpy(to, from, size - 1);
        to[size - 1] = '\0';
        return size;
    }
    memcpy(to, from, length + 1);
    return (DWORD)length;
}

/* Every loaded object's name: a host may have any number loaded. */
struct ObjectNames {
    char **names;
    int count;
    int room;
};

static int CollectName(struct dl_phdr_info *info, size_t, void *data)
{
    ObjectNames *list = (ObjectNames *)data;
    if (info->dlpi_name == NULL || info->dlpi_name[0] == '\0')
        return 0;
    if (list->count == list->room) {
        int room = list->room ? list->room * 2 : 64;
        char **grown = (char **)realloc(list->names, (size_t)room * sizeof *grown);
        if (grown == NULL)
            return 1;
        list->names = grown;
        list->room = room;
    }
    char *name = strdup(info->dlpi_name);
    if (name == NULL)
        return 1;
    list->names[list->count++] = name;
    return 0;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size)
{
    char resolved[PATH_MAX];
    if (module == NULL) {
        ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
        if (n <= 0)
            return 0;
        resolved[n] = '\0';
        return CopyPath(resolved, path, size);
    }
    /* Only a handle the loader gave out is accepted: match it against the
     * loaded objects instead of reading through an unknown pointer. */
    ObjectNames list = {NULL, 0, 0};
    dl_iterate_phdr(CollectName, &list);
    const char *found = NULL;
    for (int i = 0; i < list.count && found == NULL; i++) {
        void *handle = dlopen(list.names[i], RTLD_LAZY | RTLD_NOLOAD);
        if (handle == NULL)
            continue;
        if (handle == module)
            found = list.names[i];
        dlclose(handle);
    }
    DWORD answer = 0;
    if (found && realpath(found, resolved))
        answer = CopyPath(resolved, path, size);
    for (int i = 0; i < list.count; i++)
        free(list.names[i]);
    free(list.names);
    return answer;
}

