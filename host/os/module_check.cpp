/* The check a module passes before the system's loader sees it, the same
 * on every system: a regular file of a size a module can have, whose
 * headers (read by the system's own file) lie inside it. */
#include "os/host_os.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

const char HOST_HEADERS_FURTHER[] = "headers past what was read";

int HostReadCheckedModule(const char *path, char **bytes, size_t *size, const char **reason)
{
    *reason = NULL;
    int kind = HostKindOf(path);
    if (kind != HOST_REGULAR) {
        *reason = kind == HOST_MISSING ? strerror(errno) : "not a regular file";
        return -1;
    }
    if (HostReadRegular(path, MODULE_SIZE_LIMIT, bytes, size) != 0) {
        *reason = errno == EFBIG ? "too large to be a module" : strerror(errno);
        return -1;
    }
    *reason = HostModuleHeadersProblem((const unsigned char *)*bytes, *size, *size);
    if (*reason == NULL)
        return 0;
    free(*bytes);
    *bytes = NULL;
    return -1;
}

int HostCheckModule(const char *path, const char **reason)
{
    char *bytes;
    size_t size;
    if (HostReadCheckedModule(path, &bytes, &size, reason) != 0)
        return -1;
    free(bytes);
    return 0;
}
