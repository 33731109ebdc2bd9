/* The Windows side of the tool's language files: kinds of paths told
 * without reading them (devices and pipes are no files), bounded reads, the
 * user's folders, the copies kept in the cache, and the check a module
 * passes before the loader sees it: its headers. */
#define _CRT_RAND_S
#include "os/host_os.h"
#include "os/paths.h"
#include "os/win32_error.h"
#include "../../format/names.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

/* The system runs the module's start and end itself. */
void *HostLoadModule(const char *path) { return LoadLibraryA(path); }

HostModuleEntry HostModuleSymbol(void *module, const char *name)
{
    return (HostModuleEntry)(void *)GetProcAddress((HMODULE)module, name);
}

void HostFreeModule(void *module) { FreeLibrary((HMODULE)module); }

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

/* XDG variables win where they hold an absolute path (as they do in
 * tests; a relative one is ignored, as the XDG rules say), else the local
 * application data folder for the cache and the roaming one for the
 * user's languages. */
static int IsAbsolute(const char *path)
{
    int drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                (path[2] == '\\' || path[2] == '/');
    return drive || ((path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'));
}

int HostUserFolder(int which, char *path, size_t room)
{
    static const char *const variables[] = {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    const char *variable = variables[which];
    const char *set = getenv(variable);
    const char *base = set && IsAbsolute(set) ? set : NULL;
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

/* --- Folders for the user alone -------------------------------------------- */

/* The SID of the user the tool runs as, once. */
static PSID UserSid(void)
{
    static BYTE room[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    static PSID sid;
    if (sid == NULL) {
        HANDLE token;
        DWORD got;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return NULL;
        if (GetTokenInformation(token, TokenUser, room, sizeof room, &got))
            sid = ((TOKEN_USER *)room)->User.Sid;
        CloseHandle(token);
    }
    return sid;
}

/* Full control for the user, the system and administrators, inherited,
 * and nothing from the parent: as the profile's own folders are. */
static SECURITY_ATTRIBUTES *PrivateAttributes(void)
{
    static SECURITY_ATTRIBUTES attributes;
    static PSECURITY_DESCRIPTOR descriptor;
    if (descriptor == NULL) {
        char *user = NULL;
        char sddl[256];
        if (UserSid() == NULL || !ConvertSidToStringSidA(UserSid(), &user))
            return NULL;
        snprintf(sddl, sizeof sddl, "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%s)", user);
        LocalFree(user);
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1,
                                                                  &descriptor, NULL))
            return NULL;
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = descriptor;
        attributes.bInheritHandle = FALSE;
    }
    return &attributes;
}

static int IsTrusted(PSID sid)
{
    static const WELL_KNOWN_SID_TYPE trusted[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid,
                                                  WinCreatorOwnerSid};
    if (UserSid() && EqualSid(sid, UserSid()))
        return 1;
    for (WELL_KNOWN_SID_TYPE type : trusted)
        if (IsWellKnownSid(sid, type))
            return 1;
    return 0;
}

/* As ssh asks of its folder: the user's own, and nobody else allowed to
 * write, delete or change who may. Null when so, else why not. */
static const char *NotPrivate(const char *path)
{
    PSID owner = NULL;
    PACL acl = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;
    if (GetNamedSecurityInfoA(path, SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, NULL,
                              &acl, NULL, &descriptor) != ERROR_SUCCESS)
        return "its owner cannot be read";
    const char *why = NULL;
    const DWORD writes = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                         FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                         GENERIC_ALL;
    if (owner == NULL || !IsTrusted(owner) || IsWellKnownSid(owner, WinCreatorOwnerSid))
        why = "owned by another user";
    else if (acl == NULL)
        why = "others can write in it";
    for (DWORD i = 0; why == NULL && i < acl->AceCount; i++) {
        ACE_HEADER *ace;
        if (!GetAce(acl, i, (void **)&ace) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        ACCESS_ALLOWED_ACE *allowed = (ACCESS_ALLOWED_ACE *)ace;
        if ((allowed->Mask & writes) && !IsTrusted((PSID)&allowed->SidStart))
            why = "others can write in it";
    }
    LocalFree(descriptor);
    return why;
}

int HostMakeFolder(const char *path)
{
    if (!CreateDirectoryA(path, PrivateAttributes()) && GetLastError() != ERROR_ALREADY_EXISTS)
        return HostFailed();
    return 0;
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
        if ((size_t)snprintf(path, room, "%s%s" HOST_WORK_PREFIX "%lu-%08x%08x", parent, separator,
                             (unsigned long)GetCurrentProcessId(), high, low) >= room) {
            errno = ENAMETOOLONG;
            return -1;
        }
        if (CreateDirectoryA(path, PrivateAttributes()))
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

/* A file's last change, in the system's ticks of 100 ns from 1601. */
enum { TICKS_PER_SECOND = 10000000 };
static uint64_t LastWriteTicks(const WIN32_FILE_ATTRIBUTE_DATA &data)
{
    ULARGE_INTEGER t;
    t.LowPart = data.ftLastWriteTime.dwLowDateTime;
    t.HighPart = data.ftLastWriteTime.dwHighDateTime;
    return t.QuadPart;
}

int HostModifiedTime(const char *path, int64_t *seconds)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return HostFailed();
    *seconds = (int64_t)(LastWriteTicks(data) / TICKS_PER_SECOND);
    return 0;
}

int HostFileStamp(const char *path, uint64_t *size, int64_t *changed)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return HostFailed();
    *size = (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    *changed = (int64_t)LastWriteTicks(data) * 100; /* from 1601: only compared */
    return 0;
}

int HostKindAndStamp(const char *path, uint64_t *size, int64_t *changed, int *stamped)
{
    int kind = HostKindOf(path);
    *stamped = kind == HOST_REGULAR && HostFileStamp(path, size, changed) == 0;
    return kind;
}

/* The folder's path, kept: the system asks after a file by its path. */
int HostOpenFolder(const char *path, HostFolder *folder)
{
    if (HostKindOf(path) != HOST_FOLDER) {
        errno = ENOTDIR;
        return -1;
    }
    char *kept = _strdup(path);
    if (kept == NULL) {
        errno = ENOMEM;
        return -1;
    }
    *folder = (HostFolder)kept;
    return 0;
}

void HostCloseFolder(HostFolder folder) { free((char *)folder); }

int HostKindAndStampIn(HostFolder folder, const char *name, uint64_t *size, int64_t *changed,
                       int *stamped)
{
    char path[HOST_PATH_ROOM];
    *stamped = 0;
    if (JoinPath(path, sizeof path, (const char *)folder, name, NULL) != 0)
        return HOST_MISSING;
    return HostKindAndStamp(path, size, changed, stamped);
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

long HostProcessNumber(void) { return (long)GetCurrentProcessId(); }

int HostProcessRunning(long number)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)number);
    if (process == NULL)
        return GetLastError() == ERROR_ACCESS_DENIED; /* there, but not ours to see */
    DWORD waited = WaitForSingleObject(process, 0);
    CloseHandle(process);
    return waited == WAIT_TIMEOUT;
}

/* A link is a reparse point, which is never followed. */
int HostFactsOf(const char *path, struct HostFacts *facts)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return HostFailed();
    DWORD a = data.dwFileAttributes;
    facts->kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? HOST_LINK
                  : (a & FILE_ATTRIBUTE_DIRECTORY)   ? HOST_FOLDER
                                                     : HOST_REGULAR;
    facts->isPrivate = facts->kind != HOST_LINK && NotPrivate(path) == NULL;
    facts->modified = (int64_t)(LastWriteTicks(data) / TICKS_PER_SECOND);
    return 0;
}

int HostPrivateFolder(const char *path, const char **why)
{
    *why = HostKindOf(path) == HOST_FOLDER ? NotPrivate(path) : "not a folder";
    return *why ? -1 : 0;
}

/* Two passes over the folder: nothing is removed from one that holds
 * anything the tool does not write; then modules first, and nothing more
 * once one cannot go (loaded by some process), so that an entry keeps its
 * description as long as its module stays. */
static int RemoveInside(const char *folder, int depth)
{
    char pattern[MAX_PATH * 4];
    if ((size_t)snprintf(pattern, sizeof pattern, "%s\\*", folder) >= sizeof pattern)
        return -1;
    for (int pass = 0; pass < 3; pass++) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern, &found);
        if (search == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
        int result = 0;
        do {
            const char *name = found.cFileName;
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
                continue;
            DWORD a = found.dwFileAttributes;
            int link = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            int inner = !link && (a & FILE_ATTRIBUTE_DIRECTORY) && depth > 0;
            int module = !link && !(a & FILE_ATTRIBUTE_DIRECTORY) && HasSuffix(name, HOST_MODULE_SUFFIX, 1);
            int description = !link && !(a & FILE_ATTRIBUTE_DIRECTORY) && HasSuffix(name, DESCRIPTION_SUFFIX, 1);
            char path[MAX_PATH * 4];
            if ((size_t)snprintf(path, sizeof path, "%s\\%s", folder, name) >= sizeof path) {
                result = -1;
                break;
            }
            if (pass == 0)
                result = inner || module || description ? 0 : -1;
            else if (pass == 1 && module)
                result = DeleteFileA(path) ? 0 : -1;
            else if (pass == 2 && description)
                result = DeleteFileA(path) ? 0 : -1;
            else if (pass == 2 && inner)
                result = RemoveInside(path, depth - 1) == 0 && RemoveDirectoryA(path) ? 0 : -1;
        } while (result == 0 && FindNextFileA(search, &found));
        FindClose(search);
        if (result != 0)
            return -1;
    }
    return 0;
}

int HostRemoveTree(const char *path)
{
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES)
        return HostFailed();
    if ((a & FILE_ATTRIBUTE_REPARSE_POINT) || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return -1;
    }
    if (RemoveInside(path, 2) != 0) {
        errno = ENOTEMPTY;
        return -1;
    }
    return RemoveDirectoryA(path) ? 0 : HostFailed();
}

/* A console's Ctrl+C ends the process from another thread while modules
 * are loaded, and a loaded module cannot be removed: the next run removes
 * what is left, as it does after a crash. */
int HostRemoveOnStop(const char *path)
{
    (void)path;
    return 0;
}

void HostForgetOnStop(const char *path) { (void)path; }

int HostRenameFile(const char *from, const char *path)
{
    return MoveFileExA(from, path, MOVEFILE_REPLACE_EXISTING) ? 0 : HostFailed();
}

/* Opened without sharing write or delete: while it is held, nobody can
 * change, rename or replace the file, so the loader, given its name, opens
 * the very bytes that were read. */
/* Read whole, whatever head asks: the system's own loader is as slow. */
int HostOpenModule(const char *path, int flags, size_t limit, size_t head,
                   struct HostModuleFile *file, char **bytes, size_t *have, uint64_t *size)
{
    (void)head;
    *bytes = NULL;
    *have = 0;
    *size = 0;
    file->handle = -1;
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES)
        return HostFailed();
    if ((flags & HOST_OPEN_PRIVATE) && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = EPERM;
        return -1;
    }
    if ((size_t)snprintf(file->loaderPath, sizeof file->loaderPath, "%s", path) >=
        sizeof file->loaderPath) {
        errno = ENAMETOOLONG;
        return -1;
    }
    HANDLE held = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (held == INVALID_HANDLE_VALUE)
        return HostFailed();
    if (HostReadRegular(path, limit, bytes, have) != 0) {
        int saved = errno;
        CloseHandle(held);
        errno = saved;
        return -1;
    }
    *size = *have;
    file->handle = (intptr_t)held;
    return 0;
}

void HostCloseModule(struct HostModuleFile *file)
{
    if (file->handle != -1)
        CloseHandle((HANDLE)file->handle);
    file->handle = -1;
}

int HostModuleStillAt(const struct HostModuleFile *file, const char *path)
{
    (void)file;
    (void)path;
    return 1; /* held: it cannot have moved */
}

void HostClearLoaderError(void) { SetLastError(0); }

/* A module whose start answered no fails its load with this error. */
int HostLoaderError(char *text, size_t room)
{
    DWORD error = GetLastError();
    if (error == ERROR_DLL_INIT_FAILED || error == 0)
        return 0;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                             error, 0, text, (DWORD)room, NULL);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.'))
        text[--n] = '\0';
    if (n == 0)
        snprintf(text, room, "error %lu", (unsigned long)error);
    return 1;
}

int HostTemporaryPlace(int index, char *path, size_t room)
{
    if (index != 0) {
        errno = ENOENT;
        return -1;
    }
    char base[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof base, base);
    if (n == 0 || n > sizeof base)
        return HostFailed();
    while (n > 3 && (base[n - 1] == '\\' || base[n - 1] == '/'))
        base[--n] = '\0';
    if ((size_t)snprintf(path, room, "%s", base) >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

/* --- The module's headers ------------------------------------------------ */

static uint32_t Read32(const unsigned char *b) { return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24; }
static uint16_t Read16(const unsigned char *b) { return (uint16_t)(b[0] | b[1] << 8); }

/* Every section's bytes must lie inside the file. */
const char *HostModuleHeadersProblem(const unsigned char *b, size_t have, uint64_t size)
{
    if (have < 0x40 && have < size)
        return HOST_HEADERS_FURTHER;
    if (have < 0x40 || b[0] != 'M' || b[1] != 'Z')
        return "not a module for this system";
    uint32_t pe = Read32(b + 0x3C);
    if ((uint64_t)pe + 24 > size)
        return "not a module for this system";
    if ((uint64_t)pe + 24 > have)
        return HOST_HEADERS_FURTHER;
    if (memcmp(b + pe, "PE\0\0", 4) != 0)
        return "not a module for this system";
    uint16_t sections = Read16(b + pe + 6);
    uint16_t optional = Read16(b + pe + 20);
    uint64_t table = (uint64_t)pe + 24 + optional;
    if (table + (uint64_t)sections * 40 > size)
        return "cut short: its section table lies past its end";
    if (table + (uint64_t)sections * 40 > have)
        return HOST_HEADERS_FURTHER;
    for (uint16_t i = 0; i < sections; i++) {
        const unsigned char *section = b + table + (uint64_t)i * 40;
        uint32_t rawSize = Read32(section + 16), rawStart = Read32(section + 20);
        if (rawSize != 0 && (uint64_t)rawStart + rawSize > size)
            return "cut short: a section lies past its end";
    }
    return NULL;
}
