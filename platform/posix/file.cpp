/* Files: a handle is the descriptor. Only regular files open, as Windows
 * refuses a directory; FIFOs and devices are refused too, without blocking. */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winapi.h"

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void *security, DWORD disposition,
                   DWORD flags, HANDLE templateFile)
{
    (void)share;
    (void)security;
    (void)flags;
    (void)templateFile;
    if (path == NULL || access != GENERIC_READ || disposition != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    /* O_NONBLOCK: opening a FIFO must not wait for a writer. */
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl != -1)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return (HANDLE)(intptr_t)fd;
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < FILE_BEGIN || origin > FILE_END)
        return HFILE_ERROR;
    off_t at = lseek(file, offset, whence[origin]);
    /* Windows' 32-bit answer cannot name a position past 2 GB. */
    if (at < 0 || at > 0x7FFFFFFF)
        return HFILE_ERROR;
    return (LONG)at;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void *overlapped)
{
    (void)overlapped;
    int fd = (int)(intptr_t)file;
    DWORD done = 0;
    while (done < toRead) {
        ssize_t n = ::read(fd, (char *)buffer + done, toRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (read)
                *read = done;
            return FALSE;
        }
        if (n == 0)
            break;
        done += (DWORD)n;
    }
    if (read)
        *read = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    return close((int)(intptr_t)handle) == 0;
}
