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
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// Carries out the tool's dealings with files, terminal, signals and child processes through POSIX
// calls, mostly passing failure back as -1 or NULL with the reason in errno. HostRemoveOnStop and
// HostForgetOnStop keep a list of paths that a signal handler deletes, and hold the stop signals
// back while they change it. Output is replaced in two steps: HostCreateBeside opens a temporary
// file next to the target, and once that is written HostReplaceFile renames it over the target.
void HostBinaryStdio(void) {}

int HostIsTerminal(int descriptor) { return isatty(descriptor); }

int HostProgramFolder(char *path, size_t room)
{
    char resolved[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n <= 0)
        return -1;
    resolved[n] = '\0';
    char *slash = strrchr(resolved, '/');
    if (slash == NULL)
        return -1;
    *slash = '\0';
    // The slash is now the terminator, so its offset is the folder's length: "/opt/x/tool" leaves
    // "/opt/x", 6 characters and 7 bytes.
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
    char base[4096];
    if (HostTemporaryPlace(0, base, sizeof base) != 0)
        return -1;
    return HostMakeUniqueFolder(base, path, room);
}

/* --- What a signal must not leave behind ---------------------------------- */

enum { STOP_PATHS = 256 };
// Entries below s_stopCount are copies owned by this list, in the order they were registered; the
// handler depends on that order.
static char *s_stopPaths[STOP_PATHS];
static volatile sig_atomic_t s_stopCount;
static const int k_stopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

/* Only calls a handler may make: unlink, rmdir, then the signal's own end. */
static void RemoveAndStop(int signal_)
{
    // Newest first, so that files registered after their folder are gone before rmdir needs it
    // empty. unlink fails on a folder, which is what leads to rmdir.
    for (int i = s_stopCount - 1; i >= 0; i--)
        if (s_stopPaths[i] && unlink(s_stopPaths[i]) != 0)
            rmdir(s_stopPaths[i]);
    struct sigaction plain;
    memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    sigaction(signal_, &plain, NULL);
    // The handler runs with signals blocked, so this one stays pending until it returns; the
    // default action then ends the process, and the parent sees a death by that signal.
    raise(signal_);
}

// A nonzero block holds the stop signals back and stores the former mask in saved; zero puts that
// mask back. Calls come in pairs around a change to the list.
static void BlockStops(int block, sigset_t *saved)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : k_stopSignals)
        sigaddset(&set, s);
    sigprocmask(block ? SIG_BLOCK : SIG_SETMASK, block ? &set : saved, block ? saved : NULL);
}

// The handlers go in on the first call only. Returns -1 with ENOMEM when the copy fails or all 256
// places are taken; the path is then not registered.
int HostRemoveOnStop(const char *path)
{
    static int installed;
    if (!installed) {
        installed = 1;
        for (int s : k_stopSignals) {
            struct sigaction was, handler;
            /* A signal the tool was started to ignore stays ignored. */
            if (sigaction(s, NULL, &was) != 0 || was.sa_handler == SIG_IGN)
                continue;
            memset(&handler, 0, sizeof handler);
            handler.sa_handler = RemoveAndStop;
            sigfillset(&handler.sa_mask);
            sigaction(s, &handler, NULL);
        }
    }
    char *copy = strdup(path);
    if (copy == NULL || s_stopCount == STOP_PATHS) {
        free(copy);
        errno = ENOMEM;
        return -1;
    }
    sigset_t saved;
    BlockStops(1, &saved);
    s_stopPaths[s_stopCount] = copy;
    s_stopCount = s_stopCount + 1;
    BlockStops(0, &saved);
    return 0;
}

void HostForgetOnStop(const char *path)
{
    sigset_t saved;
    BlockStops(1, &saved);
    // Only the latest entry equal to path goes, so a path registered twice needs forgetting twice.
    // Those after it move down one place, which keeps the order the handler relies on.
    for (int i = s_stopCount - 1; i >= 0; i--) {
        if (strcmp(s_stopPaths[i], path) != 0)
            continue;
        free(s_stopPaths[i]);
        for (int j = i; j + 1 < s_stopCount; j++)
            s_stopPaths[j] = s_stopPaths[j + 1];
        s_stopCount = s_stopCount - 1;
        break;
    }
    BlockStops(0, &saved);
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
    // Opening a folder for reading succeeds, so it is turned down here and not at the first read.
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
        // A signal that arrived before any data is no failure; the read is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

void HostCloseInput(HostInput input)
{
    // Descriptor 0 is what HostOpenInput hands out for "-", and it stays open for the rest of the
    // process.
    if (input != 0)
        close((int)input);
}

void HostOpenStandardDescriptors(void)
{
    // open takes the lowest free number, so going upwards gives each gap its own descriptor.
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            /* Read-only for all three: no write to a closed output succeeds. */
            int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) /* a lower one was closed too */
                close(opened);
        }
}

static int RegularIdentity(const struct stat *info, uint64_t *device, uint64_t *inode)
{
    // Anything but a regular file is refused, and device and inode are then left as they were.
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

int64_t HostFileSize(intptr_t descriptor)
{
    struct stat info;
    if (fstat((int)descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return (int64_t)info.st_size;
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
    // What remains is neither file nor folder, such as a terminal, a pipe or a socket.
    return stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

int HostAskTerminal(const char *query, char *answer, size_t room, int milliseconds,
                    int (*complete)(const char *answer, size_t length))
{
    struct termios saved, quiet;
    if (room == 0 || tcgetattr(0, &saved) != 0)
        return -1;
    quiet = saved;
    // Without ICANON the answer arrives without waiting for a newline, and without ECHO it does
    // not show on the screen.
    quiet.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
    // With both at zero read returns at once; the waiting is left to poll, which knows the time
    // limit.
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &quiet) != 0)
        return -1;
    size_t length = strlen(query), used = 0;
    int failed = write(1, query, length) != (ssize_t)length;
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (!failed && used + 1 < room) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
        long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        struct pollfd input = {0, POLLIN, 0};
        // The limit covers the whole answer, so each round waits only for what is left of it.
        // Running out of time is not a failure: what has arrived so far is returned.
        if (spent >= milliseconds || poll(&input, 1, (int)(milliseconds - spent)) <= 0)
            break;
        ssize_t n = read(0, answer + used, room - 1 - used);
        if (n <= 0)
            break;
        used += (size_t)n;
        answer[used] = '\0';
        if (complete(answer, used))
            break;
    }
    answer[used] = '\0';
    // Each way out of the loop leads here, so the terminal gets its former settings back even when
    // the query could not be written.
    tcsetattr(0, TCSANOW, &saved);
    return failed ? -1 : (int)used;
}

int HostTerminalSize(int descriptor, int *rows, int *columns)
{
    struct winsize size;
    *rows = *columns = 0;
    if (ioctl(descriptor, TIOCGWINSZ, &size) != 0)
        return -1;
    *rows = size.ws_row;
    *columns = size.ws_col;
    return 0;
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
    // The temporary name lies in the target's own folder because rename cannot cross file systems.
    // mkstemp then fills in the X's in path, which the caller later passes to HostReplaceFile.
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
        // The mask can be read only by setting it, so it is put straight back. A mask of 022 gives
        // a new file 0666 & ~022 = 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemp creates the file for its owner alone; this gives it the mode the target has or would
    // get.
    fchmod(fd, mode);
    FILE *file = fdopen(fd, "wb");
    if (file == NULL) {
        // close and unlink may change errno, and the caller should see why fdopen failed.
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
    // A pager ended by a signal is reported as shells do it: signal 15 gives 128 + 15 = 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs argv[0], looked up in PATH, with empty input and discarded error output. Returns 0 only
// when it exits with status 0; output holds what was read even if it then fails.
int HostRunCapturing(const char *const argv[], std::string *output)
{
    int pipeEnds[2];
    output->clear();
    if (pipe(pipeEnds) != 0)
        return -1;
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (child == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(nothing, 2);
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        execvp(argv[0], (char *const *)argv);
        // Reached only when execvp fails. _exit leaves alone the stdio buffers copied from the
        // parent, which exit would write out a second time.
        _exit(127);
    }
    // While the parent held this end open, the read below would never see the end of the output.
    close(pipeEnds[1]);
    char buffer[65536];
    ssize_t n;
    // The pipe is emptied before waitpid, since a child blocked on a full pipe would never exit.
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            output->append(buffer, (size_t)n);
    close(pipeEnds[0]);
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        ;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// The final 0 lets a value already in the environment win.
void HostDefaultVariable(const char *name, const char *value) { setenv(name, value, 0); }
