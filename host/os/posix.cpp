/* The host tool's view of a POSIX system. */
#include "os/host_os.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

void HostBinaryStdio(void) {}

int HostIsTerminal(int descriptor) { return isatty(descriptor); }

int HostProgramFolder(char *path, size_t room)
{
    char resolved[4096];
    ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n <= 0)
        return -1;
    resolved[n] = '\0';
    char *slash = strrchr(resolved, '/');
    if (slash == NULL)
        return -1;
    *slash = '\0';
    if ((size_t)(slash - resolved) + 1 > room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    strcpy(path, resolved);
    return 0;
}

int HostIsFolder(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int HostIsFile(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

int HostListFolder(const char *path, HostFolderVisit visit, void *context)
{
    DIR *folder = opendir(path);
    if (folder == NULL)
        return -1;
    while (struct dirent *entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        visit(entry->d_name, context);
    }
    closedir(folder);
    return 0;
}

int HostMakeTempFolder(char *path, size_t room)
{
    const char *base = getenv("TMPDIR");
    if (base == NULL || base[0] == '\0')
        base = "/tmp";
    if ((size_t)snprintf(path, room, "%s/gensyn-XXXXXX", base) >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return mkdtemp(path) ? 0 : -1;
}

static int WriteAll(int fd, const char *bytes, ssize_t count)
{
    while (count > 0) {
        ssize_t n = write(fd, bytes, (size_t)count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        bytes += n;
        count -= n;
    }
    return 0;
}

/* A real copy, mode bits included: the system shares one instance of a
 * module among links to it. */
int HostCopyFile(const char *from, const char *to)
{
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    struct stat info;
    if (fstat(in, &info) != 0) {
        close(in);
        return -1;
    }
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        close(in);
        return -1;
    }
    char buffer[65536];
    int result = 0;
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0 || WriteAll(out, buffer, n) != 0) {
            result = -1;
            break;
        }
    }
    int saved = errno;
    if (close(out) != 0 && result == 0)
        result = -1;
    else
        errno = saved;
    close(in);
    return result;
}

int HostRemoveFile(const char *path) { return unlink(path); }

int HostRemoveFolder(const char *path) { return rmdir(path); }

int HostOpenInput(const char *path, HostInput *input)
{
    if (path == NULL || strcmp(path, "-") == 0) {
        *input = 0;
        return 0;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    *input = fd;
    return 0;
}

int64_t HostRead(HostInput input, void *buffer, size_t room)
{
    for (;;) {
        ssize_t n = read((int)input, buffer, room);
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

void HostCloseInput(HostInput input)
{
    if (input != 0)
        close((int)input);
}

void HostOpenStandardDescriptors(void)
{
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) /* a lower one was closed too */
                close(opened);
        }
}

static int RegularIdentity(const struct stat *info, uint64_t *device, uint64_t *inode)
{
    if (!S_ISREG(info->st_mode))
        return -1;
    *device = (uint64_t)info->st_dev;
    *inode = (uint64_t)info->st_ino;
    return 0;
}

int HostFileIdentity(intptr_t descriptor, uint64_t *device, uint64_t *inode)
{
    struct stat info;
    if (fstat((int)descriptor, &info) != 0)
        return -1;
    return RegularIdentity(&info, device, inode);
}

int HostPathIdentity(const char *path, uint64_t *device, uint64_t *inode)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return -1;
    return RegularIdentity(&info, device, inode);
}

int HostIsDevice(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

int HostTerminalRows(int descriptor)
{
    struct winsize size;
    if (ioctl(descriptor, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_row;
}

/* The file a path leads to, through links, so that a link is written
 * through and not replaced; the path itself when it leads nowhere yet. */
static const char *Resolved(const char *target, char *resolved)
{
    return realpath(target, resolved) ? resolved : target;
}

FILE *HostCreateBeside(const char *target, char *path, size_t room)
{
    char resolved[PATH_MAX];
    target = Resolved(target, resolved);
    if ((size_t)snprintf(path, room, "%s.gensyn-XXXXXX", target) >= room) {
        errno = ENAMETOOLONG;
        return NULL;
    }
    int fd = mkstemp(path);
    if (fd < 0)
        return NULL;
    struct stat info;
    mode_t mode;
    if (stat(target, &info) == 0)
        mode = info.st_mode & 07777;
    else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    FILE *file = fdopen(fd, "wb");
    if (file == NULL) {
        int saved = errno;
        close(fd);
        unlink(path);
        errno = saved;
    }
    return file;
}

int HostReplaceFile(const char *from, const char *target)
{
    char resolved[PATH_MAX];
    return rename(from, Resolved(target, resolved));
}

FILE *HostStartPager(const char *command)
{
    /* A pager that quits makes writes fail with EPIPE instead. */
    signal(SIGPIPE, SIG_IGN);
    return popen(command, "w");
}

int HostEndPager(FILE *pager)
{
    int status = pclose(pager);
    if (status == -1)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void HostDefaultVariable(const char *name, const char *value) { setenv(name, value, 0); }
