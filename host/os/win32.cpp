/* The host tool's view of Windows. Failures set errno from the system's
 * error, so messages read the same as on other systems. */
#include "os/host_os.h"
#include "os/win32_error.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

// The result is the same -1 for every error, so callers can set errno and leave in one statement,
// as in `return HostFailed();`.
int HostFailedWith(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_DIR_NOT_EMPTY:
        errno = ENOTEMPTY;
        break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        errno = ENOMEM;
        break;
    // An error not listed above ends as EIO; a caller that must tell one apart by errno needs a
    // case for it here.
    default:
        errno = EIO;
        break;
    }
    return -1;
}

void HostBinaryStdio(void)
{
    // In text mode the C runtime would turn each "\n" written into "\r\n", and on input drop the
    // "\r" again and stop at a Ctrl+Z byte.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

/* A console shows the escapes once it is asked to. */
int HostIsTerminal(int descriptor)
{
    // _isatty also answers yes for other character devices such as NUL; the GetConsoleMode call
    // below sorts those out.
    if (!_isatty(descriptor))
        return 0;
    HANDLE console = GetStdHandle(descriptor == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode))
        return 0;
    // A console that refuses the flag counts as no terminal, so callers do not send it escapes it
    // would print as text.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

int HostProgramFolder(char *path, size_t room)
{
    char name[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(NULL, name, sizeof name);
    // A path too long for the buffer is cut and the buffer's full size returned, so n equal to the
    // size is a failure too.
    if (n == 0 || n >= sizeof name)
        return HostFailed();
    char *separator = strrchr(name, '\\');
    if (separator == NULL) {
        errno = ENOENT;
        return -1;
    }
    *separator = '\0';
    if ((size_t)(separator - name) + 1 > room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(path, name);
    return 0;
}

int HostIsFolder(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    // Both a missing path and a plain file answer 0, but only the missing one sets errno.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        HostFailed();
        return 0;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int HostIsFile(const char *path) { return HostKindOf(path) == HOST_REGULAR; }

int HostListFolder(const char *path, HostFolderVisit visit, void *context)
{
    char pattern[MAX_PATH * 4];
    // The cast turns a negative result of snprintf into a huge number, so one comparison catches
    // both failure and a cut pattern.
    if ((size_t)snprintf(pattern, sizeof pattern, "%s\\*", path) >= sizeof pattern) {
        errno = ENAMETOOLONG;
        return -1;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    // ERROR_FILE_NOT_FOUND means that nothing matched, as in an empty drive's root, which has no
    // "." entry: an empty listing, not a failure.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : HostFailed();
    do {
        // The name lies in found, which the next step overwrites; a visitor that keeps it must
        // copy it.
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
            visit(found.cFileName, context);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return 0;
}

int HostMakeTempFolder(char *path, size_t room)
{
    char base[MAX_PATH + 1];
    if (HostTemporaryPlace(0, base, sizeof base) != 0)
        return -1;
    return HostMakeUniqueFolder(base, path, room);
}

int HostRemoveFile(const char *path) { return DeleteFileA(path) ? 0 : HostFailed(); }

int HostRemoveFolder(const char *path) { return RemoveDirectoryA(path) ? 0 : HostFailed(); }

int HostOpenInput(const char *path, HostInput *input)
{
    // Descriptor 0 stands for standard input here, and HostCloseInput leaves that one open.
    if (path == NULL || strcmp(path, "-") == 0) {
        *input = 0;
        return 0;
    }
    // Asked first because _open reports a folder as EACCES, which would read as a permission
    // problem.
    if (HostIsFolder(path)) {
        errno = EISDIR;
        return -1;
    }
    int fd = _open(path, _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return -1;
    *input = fd;
    return 0;
}

int64_t HostRead(HostInput input, void *buffer, size_t room)
{
    // _read returns an int, so one call asks for 1 GiB at most: with room for 3 GiB the caller
    // gets a short count and must read on.
    unsigned chunk = room > 0x40000000u ? 0x40000000u : (unsigned)room;
    return _read((int)input, buffer, chunk);
}

void HostCloseInput(HostInput input)
{
    if (input != 0)
        _close((int)input);
}

void HostOpenStandardDescriptors(void)
{
    // A closed descriptor would be handed to the next file opened, which would then receive what
    // is meant for output. Going upwards, _open normally returns fd itself, the lowest free
    // number; otherwise _dup2 moves it there.
    for (int fd = 0; fd <= 2; fd++)
        if (_get_osfhandle(fd) == -1) {
            /* Read-only for all three: no write to a closed output succeeds. */
            int opened = _open("NUL", _O_RDONLY);
            if (opened >= 0 && opened != fd) {
                _dup2(opened, fd);
                _close(opened);
            }
        }
}

// Returns 0 with both numbers set, -1 for what is no disk file (device, pipe, folder), and 1 for a
// disk file whose information cannot be read. The numbers are left alone unless the result is 0.
static int HandleIdentity(HANDLE handle, uint64_t *device, uint64_t *inode)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return -1;
    if (!GetFileInformationByHandle(handle, &info))
        return 1;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return -1;
    *device = info.dwVolumeSerialNumber;
    *inode = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    return 0;
}

int HostFileIdentity(intptr_t descriptor, uint64_t *device, uint64_t *inode)
{
    intptr_t handle = _get_osfhandle((int)descriptor);
    if (handle == -1)
        return -1;
    return HandleIdentity((HANDLE)handle, device, inode);
}

int64_t HostFileSize(intptr_t descriptor)
{
    intptr_t handle = _get_osfhandle((int)descriptor);
    LARGE_INTEGER size;
    if (handle == -1 || GetFileType((HANDLE)handle) != FILE_TYPE_DISK ||
        !GetFileSizeEx((HANDLE)handle, &size))
        return -1;
    return size.QuadPart;
}

int HostPathIdentity(const char *path, uint64_t *device, uint64_t *inode)
{
    // Access 0 asks for attributes only, so a file that may not be read can still be identified.
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open and gives -1.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    int result = HandleIdentity(handle, device, inode);
    CloseHandle(handle);
    return result;
}

int HostIsDevice(const char *path)
{
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

int HostAskTerminal(const char *, char *answer, size_t room, int,
                    int (*)(const char *, size_t))
{
    if (room)
        answer[0] = '\0';
    return -1; /* the console is not asked */
}

int HostTerminalSize(int descriptor, int *rows, int *columns)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE console = GetStdHandle(descriptor == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    *rows = *columns = 0;
    // The window is measured, not the buffer, which also holds the lines scrolled away. Its edges
    // are inclusive: Top 0 and Bottom 29 make 30 rows.
    if (!GetConsoleScreenBufferInfo(console, &info))
        return -1;
    *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    *columns = info.srWindow.Right - info.srWindow.Left + 1;
    return 0;
}

FILE *HostCreateBeside(const char *target, char *path, size_t room)
{
    char folder[MAX_PATH * 4];
    size_t length = strlen(target);
    // Keeps the folder part with its separator: "out\a.txt" gives "out\", "C:a.txt" gives "C:",
    // and a bare "a.txt" gives length 0, which becomes ".".
    while (length > 0 && !strchr("\\/:", target[length - 1]))
        length--;
    // The 2 covers "." and the terminator. GetTempFileNameA is not told the size of path and
    // expects MAX_PATH characters.
    if (length + 2 > sizeof folder || room < MAX_PATH) {
        errno = ENAMETOOLONG;
        return NULL;
    }
    memcpy(folder, target, length);
    strcpy(folder + length, length ? "" : ".");
    // With 0 as its number the system picks an unused name and creates the file at once, so fopen
    // below opens a file that already exists.
    if (GetTempFileNameA(folder, "gsy", 0, path) == 0) {
        HostFailed();
        return NULL;
    }
    return fopen(path, "wb");
}

int HostReplaceFile(const char *from, const char *target)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, which is why the new file is
    // made in its target's own folder.
    return MoveFileExA(from, target, MOVEFILE_REPLACE_EXISTING) ? 0 : HostFailed();
}

// The stream must be closed with HostEndPager, which waits for the command to end and returns its
// status; fclose would not.
FILE *HostStartPager(const char *command) { return _popen(command, "wb"); }

int HostEndPager(FILE *pager) { return _pclose(pager); }

int HostRunCapturing(const char *const *, std::string *output)
{
    output->clear();
    return -1; /* change markers are the POSIX tool's */
}

void HostDefaultVariable(const char *name, const char *value)
{
    // A value already set wins. Both copies are written: the system's, which child processes
    // inherit, and the C runtime's, which getenv reads.
    if (getenv(name) == NULL)
        SetEnvironmentVariableA(name, value), _putenv_s(name, value);
}
