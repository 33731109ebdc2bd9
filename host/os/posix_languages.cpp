/* The POSIX side of the tool's language files: kinds of paths told without
 * opening them, bounded reads, the user's folders, the copies kept in the
 * cache, and the reading of a module's headers before the loader sees it. */
#include "os/host_os.h"
#include "../../platform/platform.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

GetLineTokensProc HostLineEntry(void *module)
{
    return (GetLineTokensProc)(void (*)(void))GetProcAddress((HMODULE)module, "GetLineTokens");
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

int HostReadRegular(const char *path, size_t limit, char **bytes, size_t *size)
{
    *bytes = NULL;
    *size = 0;
    /* Non-blocking: a FIFO put in the file's place after any test still
     * cannot hold the open. */
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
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
    const char *variable = which == HOST_CACHE_FOLDER ? "XDG_CACHE_HOME" : "XDG_DATA_HOME";
    const char *fallback = which == HOST_CACHE_FOLDER ? ".cache" : ".local/share";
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

int HostMakeFolders(const char *path)
{
    char partial[PATH_MAX];
    size_t length = strlen(path);
    if (length + 1 > sizeof partial) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(partial, path, length + 1);
    for (size_t i = 1; i <= length; i++) {
        if (partial[i] != '/' && partial[i] != '\0')
            continue;
        char kept = partial[i];
        partial[i] = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST)
            return -1;
        partial[i] = kept;
    }
    return HostKindOf(path) == HOST_FOLDER ? 0 : (errno = ENOTDIR, -1);
}

int HostMakeUniqueFolder(const char *parent, char *path, size_t room)
{
    if ((size_t)snprintf(path, room, "%s/gensyn-XXXXXX", parent) >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return mkdtemp(path) ? 0 : -1;
}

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
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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

int HostTouch(const char *path) { return utimes(path, NULL); }

/* --- The module's headers ------------------------------------------------ */

/* Every segment the loader maps must lie inside the file: a cut module
 * would fault on first touch instead of failing to load. */
template <typename Header, typename Segment>
static const char *CheckElf(const unsigned char *bytes, size_t size)
{
    if (size < sizeof(Header))
        return "cut short: no room for its header";
    Header header;
    memcpy(&header, bytes, sizeof header);
    if (header.e_phentsize != sizeof(Segment) || header.e_phnum == 0)
        return "not a loadable module";
    uint64_t tableEnd = (uint64_t)header.e_phoff + (uint64_t)header.e_phnum * sizeof(Segment);
    if (tableEnd > size)
        return "cut short: its program headers lie past its end";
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

const char *HostModuleHeadersProblem(const unsigned char *b, size_t size)
{
    if (size < EI_NIDENT || memcmp(b, ELFMAG, SELFMAG) != 0)
        return "not a module for this system";
    if (b[EI_CLASS] == ELFCLASS64)
        return CheckElf<Elf64_Ehdr, Elf64_Phdr>(b, size);
    if (b[EI_CLASS] == ELFCLASS32)
        return CheckElf<Elf32_Ehdr, Elf32_Phdr>(b, size);
    return "not a module for this system";
}
