/* The POSIX side of the tool's language files: kinds of paths told without
 * opening them, bounded reads, the user's folders, the copies kept in the
 * cache, and the reading of a module's headers before the loader sees it. */
#include "os/host_os.h"
#include "os/paths.h"
#include "../../format/names.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <vector>

/* The modules the tool has loaded, and how often: dlopen hands out one
 * handle for a file however often it is opened, and its start-up must run
 * once for it, its end only when the last load goes. */
struct LoadedModule {
    void *handle;
    int loads;
};
static std::vector<LoadedModule> s_loaded;
static std::mutex s_loadedLock;

static int Notify(void *handle, uint32_t reason)
{
    LoadSyntaxDescriptionProc entry =
        (LoadSyntaxDescriptionProc)(void (*)(void))dlsym(handle, "LoadSyntaxDescription");
    return entry ? entry(handle, reason, NULL) : 1;
}

void *HostLoadModule(const char *path)
{
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL)
        return NULL;
    std::lock_guard<std::mutex> guard(s_loadedLock);
    for (LoadedModule &loaded : s_loaded)
        if (loaded.handle == handle) {
            loaded.loads++;
            return handle;
        }
    if (!Notify(handle, GENSYN_PROCESS_ATTACH)) {
        /* As Windows does: the end follows a start that declined. */
        Notify(handle, GENSYN_PROCESS_DETACH);
        dlclose(handle);
        return NULL;
    }
    s_loaded.push_back(LoadedModule{handle, 1});
    return handle;
}

HostModuleEntry HostModuleSymbol(void *module, const char *name)
{
    return (HostModuleEntry)dlsym(module, name);
}

void HostFreeModule(void *module)
{
    std::lock_guard<std::mutex> guard(s_loadedLock);
    for (size_t i = 0; i < s_loaded.size(); i++) {
        if (s_loaded[i].handle != module)
            continue;
        if (--s_loaded[i].loads == 0) {
            s_loaded.erase(s_loaded.begin() + (long)i);
            Notify(module, GENSYN_PROCESS_DETACH);
        }
        dlclose(module);
        return;
    }
}

GetLineTokensProc HostLineEntry(void *module)
{
    return (GetLineTokensProc)HostModuleSymbol(module, "GetLineTokens");
}

int HostKindOf(const char *path)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return HOST_MISSING;
    if (S_ISREG(info.st_mode))
        return HOST_REGULAR;
    return S_ISDIR(info.st_mode) ? HOST_FOLDER : HOST_OTHER;
}

int HostIsLink(const char *path)
{
    struct stat info;
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

static int ReadAll(int fd, char *into, size_t want, size_t *got)
{
    *got = 0;
    while (*got < want) {
        ssize_t n = read(fd, into + *got, want - *got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        *got += (size_t)n;
    }
    return 0;
}

/* The whole of an open regular file, at most limit bytes; closes fd. */
static int ReadOpened(int fd, size_t limit, char **bytes, size_t *size)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int saved = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        close(fd);
        errno = saved;
        return -1;
    }
    if ((uint64_t)info.st_size > limit) {
        close(fd);
        errno = EFBIG;
        return -1;
    }
    /* Read to the end, whatever the size told: a file that grows or shrinks
     * meanwhile, or one whose size says nothing, is read as it is, up to
     * one byte past the limit. */
    size_t room = (size_t)info.st_size < limit ? (size_t)info.st_size + 1 : limit + 1;
    char *buffer = NULL;
    size_t got = 0;
    for (;;) {
        char *grown = (char *)realloc(buffer, room + 1);
        if (grown == NULL) {
            free(buffer);
            close(fd);
            errno = ENOMEM;
            return -1;
        }
        buffer = grown;
        size_t more;
        if (ReadAll(fd, buffer + got, room - got, &more) != 0) {
            int saved = errno;
            free(buffer);
            close(fd);
            errno = saved;
            return -1;
        }
        got += more;
        if (got > limit) {
            free(buffer);
            close(fd);
            errno = EFBIG;
            return -1;
        }
        if (got < room)
            break;
        room = room <= limit / 2 ? room * 2 : limit + 1;
    }
    close(fd);
    buffer[got] = '\0';
    *bytes = buffer;
    *size = got;
    return 0;
}

int HostReadRegular(const char *path, size_t limit, char **bytes, size_t *size)
{
    *bytes = NULL;
    *size = 0;
    /* Non-blocking: a FIFO put in the file's place after any test still
     * cannot hold the open. */
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    return ReadOpened(fd, limit, bytes, size);
}

int HostResolvePath(const char *path, char *resolved, size_t room)
{
    char *full = realpath(path, NULL);
    if (full == NULL)
        return -1;
    size_t length = strlen(full);
    if (length + 1 > room) {
        free(full);
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(resolved, full, length + 1);
    free(full);
    return 0;
}

/* The XDG variable when it holds an absolute path, else HOME's fallback. */
int HostUserFolder(int which, char *path, size_t room)
{
    static const char *const variables[] = {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    static const char *const fallbacks[] = {".cache", ".local/share", ".config"};
    const char *variable = variables[which], *fallback = fallbacks[which];
    const char *set = getenv(variable);
    int n;
    if (set && set[0] == '/') {
        n = snprintf(path, room, "%s/gensyn", set);
    } else {
        const char *home = getenv("HOME");
        if (home == NULL || home[0] != '/') {
            errno = ENOENT;
            return -1;
        }
        n = snprintf(path, room, "%s/%s/gensyn", home, fallback);
    }
    if (n < 0 || (size_t)n >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

int HostMakeFolder(const char *path)
{
    return mkdir(path, 0700) != 0 && errno != EEXIST ? -1 : 0;
}

int HostMakeUniqueFolder(const char *parent, char *path, size_t room)
{
    if ((size_t)snprintf(path, room, "%s/" HOST_WORK_PREFIX "%ld-XXXXXX", parent,
                         HostProcessNumber()) >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return mkdtemp(path) ? 0 : -1;
}

long HostProcessNumber(void) { return (long)getpid(); }

int HostProcessRunning(long number)
{
    return number > 0 && (kill((pid_t)number, 0) == 0 || errno != ESRCH);
}

/* As ssh takes its folder: the user's own, and no one else may write. */
static int IsPrivate(const struct stat *info)
{
    return info->st_uid == geteuid() && (info->st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int HostFactsOf(const char *path, struct HostFacts *facts)
{
    struct stat info;
    if (lstat(path, &info) != 0)
        return -1;
    facts->kind = S_ISLNK(info.st_mode)  ? HOST_LINK
                  : S_ISREG(info.st_mode) ? HOST_REGULAR
                  : S_ISDIR(info.st_mode) ? HOST_FOLDER
                                          : HOST_OTHER;
    facts->isPrivate = IsPrivate(&info);
    facts->modified = (int64_t)info.st_mtime;
    return 0;
}

int HostPrivateFolder(const char *path, const char **why)
{
    struct stat info;
    if (stat(path, &info) != 0) {
        *why = strerror(errno);
        return -1;
    }
    *why = !S_ISDIR(info.st_mode)        ? "not a folder"
           : info.st_uid != geteuid()    ? "owned by another user"
           : (info.st_mode & (S_IWGRP | S_IWOTH)) ? "others can write in it"
                                         : NULL;
    return *why ? -1 : 0;
}

/* What the tool writes in a folder of its own: modules and descriptions. */
static int IsToolsFile(const char *name, const struct stat *info)
{
    return S_ISREG(info->st_mode) && info->st_uid == geteuid() &&
           (HasSuffix(name, DESCRIPTION_SUFFIX, 0) || HasSuffix(name, HOST_MODULE_SUFFIX, 0));
}

/* Through the folder's descriptor and never a link: what is removed is in
 * the folder that was opened, whatever is renamed meanwhile. A folder that
 * holds anything the tool does not write is left whole. */
static int RemoveInside(int folder, int depth)
{
    int listing = dup(folder);
    DIR *entries = listing >= 0 ? fdopendir(listing) : NULL;
    if (entries == NULL) {
        if (listing >= 0)
            close(listing);
        return -1;
    }
    int result = 0;
    for (int pass = 0; pass < 2 && result == 0; pass++) {
        rewinddir(entries);
        while (struct dirent *entry = readdir(entries)) {
            const char *name = entry->d_name;
            struct stat info;
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
                continue;
            if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                result = -1;
                break;
            }
            int inner = S_ISDIR(info.st_mode) && depth > 0 && info.st_uid == geteuid();
            if (pass == 0) {
                if (!inner && !IsToolsFile(name, &info)) {
                    result = -1;
                    break;
                }
                continue;
            }
            if (!inner) {
                unlinkat(folder, name, 0);
                continue;
            }
            int opened = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (opened < 0 || RemoveInside(opened, depth - 1) != 0 ||
                unlinkat(folder, name, AT_REMOVEDIR) != 0)
                result = -1;
            if (opened >= 0)
                close(opened);
        }
    }
    closedir(entries);
    return result;
}

int HostRemoveTree(const char *path)
{
    int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    int inside = RemoveInside(folder, 2);
    close(folder);
    if (inside != 0) {
        errno = ENOTEMPTY;
        return -1;
    }
    return rmdir(path);
}

int HostRenameFile(const char *from, const char *path) { return rename(from, path); }

int HostClaimFolderName(const char *from, const char *to)
{
    /* A kept folder is never empty, and rename does not replace a folder
     * that holds anything: the first to arrive keeps the name. */
    if (rename(from, to) == 0)
        return 0;
    if (errno == ENOTEMPTY)
        errno = EEXIST;
    return -1;
}

static int WriteAllBytes(int fd, const char *bytes, size_t count)
{
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        bytes += n;
        count -= (size_t)n;
    }
    return 0;
}

int HostWriteNewFile(const char *path, const char *bytes, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    int result = WriteAllBytes(fd, bytes, size);
    int saved = errno;
    if (close(fd) != 0 && result == 0)
        return -1;
    errno = saved;
    return result;
}

int HostModifiedTime(const char *path, int64_t *seconds)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return -1;
    *seconds = (int64_t)info.st_mtime;
    return 0;
}

int HostFileStamp(const char *path, uint64_t *size, int64_t *changed)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return -1;
    *size = (uint64_t)info.st_size;
    *changed = (int64_t)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    return 0;
}

/* The kind, and a regular file's stamp, from what stat answered (found
 * false: it answered nothing). */
static int KindAndStampOf(bool found, const struct stat &info, uint64_t *size, int64_t *changed,
                          int *stamped)
{
    *stamped = 0;
    if (!found)
        return HOST_MISSING;
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? HOST_FOLDER : HOST_OTHER;
    *size = (uint64_t)info.st_size;
    *changed = (int64_t)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    *stamped = 1;
    return HOST_REGULAR;
}

int HostKindAndStamp(const char *path, uint64_t *size, int64_t *changed, int *stamped)
{
    struct stat info;
    bool found = stat(path, &info) == 0;
    return KindAndStampOf(found, info, size, changed, stamped);
}

int HostOpenFolder(const char *path, HostFolder *folder)
{
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    *folder = fd;
    return 0;
}

void HostCloseFolder(HostFolder folder) { close((int)folder); }

int HostKindAndStampIn(HostFolder folder, const char *name, uint64_t *size, int64_t *changed,
                       int *stamped)
{
    struct stat info;
    bool found = fstatat((int)folder, name, &info, 0) == 0;
    return KindAndStampOf(found, info, size, changed, stamped);
}

int HostTouch(const char *path) { return utimes(path, NULL); }

/* The first head bytes of an open regular file of at most limit bytes;
 * closes fd. */
static int ReadHead(int fd, size_t limit, size_t head, char **bytes, size_t *have, uint64_t *size)
{
    struct stat info;
    int problem = fstat(fd, &info) != 0             ? errno
                  : S_ISDIR(info.st_mode)           ? EISDIR
                  : !S_ISREG(info.st_mode)          ? ENODEV
                  : (uint64_t)info.st_size > limit ? EFBIG
                                                    : 0;
    char *buffer = problem ? NULL : (char *)malloc(head);
    size_t got = 0;
    if (!problem && buffer == NULL)
        problem = ENOMEM;
    if (!problem && ReadAll(fd, buffer, head, &got) != 0)
        problem = errno;
    close(fd);
    if (problem) {
        free(buffer);
        errno = problem;
        return -1;
    }
    *bytes = buffer;
    *have = got;
    /* A file that ends within head bytes is what was read, whatever its
     * size said. */
    *size = got < head ? got : std::max<uint64_t>((uint64_t)info.st_size, got);
    return 0;
}

int HostOpenModule(const char *path, int flags, size_t limit, size_t head,
                   struct HostModuleFile *file, char **bytes, size_t *have, uint64_t *size)
{
    *bytes = NULL;
    *have = 0;
    *size = 0;
    file->handle = -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                            (flags & HOST_OPEN_PRIVATE ? O_NOFOLLOW : 0));
    if (fd < 0)
        return -1;
    struct stat info;
    if ((flags & HOST_OPEN_PRIVATE) && (fstat(fd, &info) != 0 || !IsPrivate(&info))) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    int kept = dup(fd); /* the reading closes the one it reads */
    int read = kept < 0 || fcntl(kept, F_SETFD, FD_CLOEXEC) != 0 ? -1
               : head > 0 ? ReadHead(fd, limit, head, bytes, have, size)
                          : ReadOpened(fd, limit, bytes, have);
    if (head == 0)
        *size = *have;
    if (read != 0) {
        int saved = errno;
        if (kept >= 0)
            close(kept);
        errno = saved;
        return -1;
    }
    file->handle = kept;
    snprintf(file->loaderPath, sizeof file->loaderPath, "/proc/self/fd/%d", kept);
    return 0;
}

void HostCloseModule(struct HostModuleFile *file)
{
    if (file->handle >= 0)
        close((int)file->handle);
    file->handle = -1;
}

int HostModuleStillAt(const struct HostModuleFile *file, const char *path)
{
    struct stat open_, named;
    return fstat((int)file->handle, &open_) == 0 && lstat(path, &named) == 0 &&
           open_.st_dev == named.st_dev && open_.st_ino == named.st_ino;
}

void HostClearLoaderError(void) { dlerror(); }

/* HostLoadModule runs the module's start after dlopen: when that declines,
 * dlopen itself had nothing to say. */
int HostLoaderError(char *text, size_t room)
{
    const char *said = dlerror();
    if (said == NULL)
        return 0;
    snprintf(text, room, "%s", said);
    return 1;
}

int HostTemporaryPlace(int index, char *path, size_t room)
{
    const char *tmp = getenv("TMPDIR");
    const char *places[] = {tmp && tmp[0] == '/' ? tmp : "/tmp", getenv("XDG_RUNTIME_DIR"),
                            "/tmp", "/var/tmp", "/dev/shm"};
    const size_t count = sizeof places / sizeof places[0];
    int seen = 0;
    for (size_t i = 0; i < count; i++) {
        int usable = places[i] != NULL && places[i][0] == '/';
        for (size_t j = 0; j < i && usable; j++)
            usable = places[j] == NULL || strcmp(places[j], places[i]) != 0;
        if (!usable || seen++ != index)
            continue;
        if ((size_t)snprintf(path, room, "%s", places[i]) >= room) {
            errno = ENAMETOOLONG;
            return -1;
        }
        return 0;
    }
    errno = ENOENT;
    return -1;
}

/* --- The module's headers ------------------------------------------------ */

/* Every segment the loader maps must lie inside the file: a cut module
 * would fault on first touch instead of failing to load. */
template <typename Header, typename Segment>
static const char *CheckElf(const unsigned char *bytes, size_t have, uint64_t size)
{
    if (size < sizeof(Header))
        return "cut short: no room for its header";
    if (have < sizeof(Header))
        return HOST_HEADERS_FURTHER;
    Header header;
    memcpy(&header, bytes, sizeof header);
    if (header.e_phentsize != sizeof(Segment) || header.e_phnum == 0)
        return "not a loadable module";
    uint64_t tableEnd = (uint64_t)header.e_phoff + (uint64_t)header.e_phnum * sizeof(Segment);
    if (tableEnd > size)
        return "cut short: its program headers lie past its end";
    if (tableEnd > have)
        return HOST_HEADERS_FURTHER;
    if (header.e_shoff != 0 &&
        (uint64_t)header.e_shoff + (uint64_t)header.e_shnum * header.e_shentsize > size)
        return "cut short: its section headers lie past its end";
    for (uint16_t i = 0; i < header.e_phnum; i++) {
        Segment segment;
        memcpy(&segment, bytes + header.e_phoff + (uint64_t)i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD &&
            (uint64_t)segment.p_offset + (uint64_t)segment.p_filesz > size)
            return "cut short: a part the loader maps lies past its end";
    }
    return NULL;
}

const char *HostModuleHeadersProblem(const unsigned char *b, size_t have, uint64_t size)
{
    if (have < EI_NIDENT && have < size)
        return HOST_HEADERS_FURTHER;
    if (have < EI_NIDENT || memcmp(b, ELFMAG, SELFMAG) != 0)
        return "not a module for this system";
    if (b[EI_CLASS] == ELFCLASS64)
        return CheckElf<Elf64_Ehdr, Elf64_Phdr>(b, have, size);
    if (b[EI_CLASS] == ELFCLASS32)
        return CheckElf<Elf32_Ehdr, Elf32_Phdr>(b, have, size);
    return "not a module for this system";
}
