/* The Windows side of the tool's language files: kinds of paths told
 * without reading them (devices and pipes are no files), bounded reads, the
 * user's folders, the copies kept in the cache, and the check a module
 * passes before the loader sees it: its headers. */
#define _CRT_RAND_S
#include "os/host_os.h"
#include "os/win32_error.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The module exports GetSyntax and GetToken and nothing else. */
GetLineTokensProc HostLineEntry(void *) { return NULL; }

/* Opened for nothing but questions: neither a console nor a pipe waits. */
static HANDLE OpenForQuestions(const char *path)
{
    return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

int HostKindOf(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        HostFailed();
        return HOST_MISSING;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return HOST_FOLDER;
    HANDLE file = OpenForQuestions(path);
    if (file == INVALID_HANDLE_VALUE)
        return HOST_OTHER;
    DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_DISK ? HOST_REGULAR : HOST_OTHER;
}

int HostIsLink(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int HostReadRegular(const char *path, size_t limit, char **bytes, size_t *size)
{
    *bytes = NULL;
    *size = 0;
    int kind = HostKindOf(path);
    if (kind != HOST_REGULAR) {
        if (kind != HOST_MISSING)
            errno = kind == HOST_FOLDER ? EISDIR : ENODEV;
        return -1;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return HostFailed();
    LARGE_INTEGER length;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
        CloseHandle(file);
        errno = ENODEV;
        return -1;
    }
    if ((unsigned long long)length.QuadPart > limit) {
        CloseHandle(file);
        errno = EFBIG;
        return -1;
    }
    /* Read to the end, whatever the size told, up to one byte past the limit. */
    size_t room = (unsigned long long)length.QuadPart < limit ? (size_t)length.QuadPart + 1
                                                             : limit + 1;
    char *buffer = NULL;
    size_t got = 0;
    int result = 0;
    for (;;) {
        char *grown = (char *)realloc(buffer, room + 1);
        if (grown == NULL) {
            errno = ENOMEM;
            result = -1;
            break;
        }
        buffer = grown;
        while (got < room) {
            DWORD chunk = room - got > 0x40000000u ? 0x40000000u : (DWORD)(room - got), n = 0;
            if (!ReadFile(file, buffer + got, chunk, &n, NULL)) {
                result = HostFailed();
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (result != 0 || got < room)
            break;
        if (got > limit) {
            errno = EFBIG;
            result = -1;
            break;
        }
        room = room <= limit / 2 ? room * 2 : limit + 1;
    }
    CloseHandle(file);
    if (result != 0) {
        free(buffer);
        return -1;
    }
    buffer[got] = '\0';
    *bytes = buffer;
    *size = got;
    return 0;
}

int HostResolvePath(const char *path, char *resolved, size_t room)
{
    DWORD n = GetFullPathNameA(path, (DWORD)room, resolved, NULL);
    if (n == 0)
        return HostFailed();
    if (n >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

/* XDG variables win where they are set (as they are in tests), else the
 * local application data folder for the cache and the roaming one for the
 * user's languages. */
int HostUserFolder(int which, char *path, size_t room)
{
    const char *variable = which == HOST_CACHE_FOLDER ? "XDG_CACHE_HOME" : "XDG_DATA_HOME";
    const char *set = getenv(variable);
    const char *base = set && set[0] ? set : NULL;
    const char *inside = "gensyn";
    if (base == NULL) {
        base = getenv(which == HOST_CACHE_FOLDER ? "LOCALAPPDATA" : "APPDATA");
        inside = which == HOST_CACHE_FOLDER ? "gensyn\\cache" : "gensyn";
    }
    if (base == NULL || base[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    int n = snprintf(path, room, "%s\\%s", base, inside);
    if (n < 0 || (size_t)n >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

int HostMakeFolders(const char *path)
{
    char partial[MAX_PATH * 4];
    size_t length = strlen(path);
    if (length + 1 > sizeof partial) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(partial, path, length + 1);
    for (size_t i = 1; i <= length; i++) {
        char c = partial[i];
        if (c != '\\' && c != '/' && c != '\0')
            continue;
        if (i > 0 && partial[i - 1] == ':')
            continue; /* "C:\" is there */
        partial[i] = '\0';
        if (!CreateDirectoryA(partial, NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
            return HostFailed();
        partial[i] = c;
    }
    return HostKindOf(path) == HOST_FOLDER ? 0 : (errno = ENOTDIR, -1);
}

/* A name from the system's random source: nobody can make it first. */
int HostMakeUniqueFolder(const char *parent, char *path, size_t room)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        unsigned high, low;
        if (rand_s(&high) != 0 || rand_s(&low) != 0) {
            errno = EIO;
            return -1;
        }
        const char *separator = parent[0] && strchr("\\/", parent[strlen(parent) - 1]) ? "" : "\\";
        if ((size_t)snprintf(path, room, "%s%s.new-%08x%08x", parent, separator, high, low) >=
            room) {
            errno = ENAMETOOLONG;
            return -1;
        }
        if (CreateDirectoryA(path, NULL))
            return 0;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return HostFailed();
    }
    errno = EEXIST;
    return -1;
}

int HostClaimFolderName(const char *from, const char *to)
{
    if (MoveFileExA(from, to, 0))
        return 0;
    HostFailed();
    if (errno == ENOTEMPTY)
        errno = EEXIST;
    return -1;
}

int HostWriteNewFile(const char *path, const char *bytes, size_t size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return HostFailed();
    while (size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : (DWORD)size, n = 0;
        if (!WriteFile(file, bytes, chunk, &n, NULL)) {
            DWORD error = GetLastError();
            CloseHandle(file);
            return HostFailedWith(error);
        }
        bytes += n;
        size -= n;
    }
    return CloseHandle(file) ? 0 : HostFailed();
}

int HostModifiedTime(const char *path, int64_t *seconds)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return HostFailed();
    ULARGE_INTEGER t;
    t.LowPart = data.ftLastWriteTime.dwLowDateTime;
    t.HighPart = data.ftLastWriteTime.dwHighDateTime;
    *seconds = (int64_t)(t.QuadPart / 10000000u);
    return 0;
}

int HostTouch(const char *path)
{
    HANDLE folder = CreateFileA(path, FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (folder == INVALID_HANDLE_VALUE)
        return HostFailed();
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    BOOL done = SetFileTime(folder, NULL, NULL, &now);
    CloseHandle(folder);
    return done ? 0 : HostFailed();
}

/* --- The module's headers ------------------------------------------------ */

static uint32_t Read32(const unsigned char *b) { return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24; }
static uint16_t Read16(const unsigned char *b) { return (uint16_t)(b[0] | b[1] << 8); }

/* Every section's bytes must lie inside the file. */
const char *HostModuleHeadersProblem(const unsigned char *b, size_t size)
{
    if (size < 0x40 || b[0] != 'M' || b[1] != 'Z')
        return "not a module for this system";
    uint32_t pe = Read32(b + 0x3C);
    if ((uint64_t)pe + 24 > size || memcmp(b + pe, "PE\0\0", 4) != 0)
        return "not a module for this system";
    uint16_t sections = Read16(b + pe + 6);
    uint16_t optional = Read16(b + pe + 20);
    uint64_t table = (uint64_t)pe + 24 + optional;
    if (table + (uint64_t)sections * 40 > size)
        return "cut short: its section table lies past its end";
    for (uint16_t i = 0; i < sections; i++) {
        const unsigned char *section = b + table + (uint64_t)i * 40;
        uint32_t rawSize = Read32(section + 16), rawStart = Read32(section + 20);
        if (rawSize != 0 && (uint64_t)rawStart + rawSize > size)
            return "cut short: a section lies past its end";
    }
    return NULL;
}
