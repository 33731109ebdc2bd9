/* The pager: chosen as git chooses it, started once the output is known to
 * be longer than the screen (or at once with --paging=always). */
#include "render/pager.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "os/host_os.h"
#include "cli/report.h"

/* More held output than this is more than any screen shows. */
enum { HOLD_LIMIT = 1 << 18 };
/* A pager that has taken more than this (a pipe's worth, many times over)
 * has read what it was sent: it did not die at once. */
enum { KEEP_LIMIT = 1 << 20 };

int ReadPagingWhen(const char *command, const char *value, PagingWhen *when)
{
    static const struct {
        const char *name;
        PagingWhen when;
    } names[] = {{"auto", PAGING_AUTO}, {"always", PAGING_ALWAYS}, {"never", PAGING_NEVER}};
    for (const auto &name : names)
        if (strcmp(value, name.name) == 0) {
            *when = name.when;
            return 0;
        }
    ReportUsage(command, "'--paging' takes auto, always or never, not '%s'", value);
    return -1;
}

static const char *PagerCommand(void)
{
    for (const char *name : {"GENSYN_PAGER", "PAGER"}) {
        const char *value = getenv(name);
        if (value)
            return value;
    }
    return "less -R";
}

static int WriteDirect(const char *bytes, size_t count)
{
    errno = 0;
    if (count && fwrite(bytes, 1, count, stdout) != count)
        return errno ? errno : EIO;
    return 0;
}

/* The text goes to the terminal after all: what the pager was sent first. */
static int ShowDirect(Pager *pager)
{
    pager->state = PAGER_DIRECT;
    int failure = WriteDirect(pager->kept.data(), pager->kept.size());
    pager->kept.clear();
    return failure;
}

static void StartPager(Pager *pager)
{
    pager->state = PAGER_DIRECT;
    const char *command = PagerCommand();
    if (command[0] == '\0' || strcmp(command, "cat") == 0)
        return;
    HostDefaultVariable("LESS", "FRX");
    fflush(stdout);
    pager->pipe = HostStartPager(command);
    if (pager->pipe != NULL) {
        setvbuf(pager->pipe, NULL, _IONBF, 0);
        pager->state = PAGER_PIPE;
        pager->keeping = 1;
    }
}

/* The pager has ended: quit by its user (nothing more to show), or failed
 * before it could have shown much (show it here instead). */
static int PagerEnded(Pager *pager)
{
    int status = HostEndPager(pager->pipe);
    pager->pipe = NULL;
    if (status != 0 && pager->keeping)
        return ShowDirect(pager);
    pager->state = PAGER_QUIT;
    pager->kept.clear();
    return EPIPE;
}

static int SendToPager(Pager *pager, const char *bytes, size_t count)
{
    if (pager->keeping) {
        pager->kept.append(bytes, count);
        if (pager->kept.size() > KEEP_LIMIT) {
            pager->keeping = 0;
            pager->kept.clear();
        }
    }
    errno = 0;
    if (fwrite(bytes, 1, count, pager->pipe) == count)
        return 0;
    int failure = errno ? errno : EIO;
    if (failure != EPIPE)
        return failure;
    int ended = PagerEnded(pager);
    return ended; /* shown directly, bytes among them, or quit */
}

/* Escapes take no room; a line of exactly the width takes one row. */
enum { SHOWN, AFTER_ESCAPE, IN_CSI, IN_STRING };

static void CountRows(Pager *pager, const char *bytes, size_t count)
{
    int width = pager->columns;
    for (size_t i = 0; i < count; i++) {
        unsigned char c = (unsigned char)bytes[i];
        switch (pager->escape) {
        case AFTER_ESCAPE:
            pager->escape = c == '[' ? IN_CSI : c == ']' || c == 'P' || c == '_' ? IN_STRING : SHOWN;
            continue;
        case IN_CSI:
            if (c >= 0x40 && c <= 0x7E)
                pager->escape = SHOWN;
            continue;
        case IN_STRING:
            if (c == 0x07 || c == 0x1B)
                pager->escape = c == 0x1B ? AFTER_ESCAPE : SHOWN;
            continue;
        }
        if (c == 0x1B)
            pager->escape = AFTER_ESCAPE;
        else if (c == '\n') {
            pager->shownRows++;
            pager->column = 0;
        } else if (c == '\r')
            pager->column = 0;
        else if (c == '\t')
            pager->column = (pager->column / 8 + 1) * 8 < width ? (pager->column / 8 + 1) * 8 : width;
        else if (c >= 0x20 && (c & 0xC0) != 0x80 && c != 0x7F) {
            if (pager->column >= width) {
                pager->shownRows++;
                pager->column = 0;
            }
            pager->column++;
        }
    }
}

static int PagerWrite(void *context, const char *bytes, size_t count)
{
    Pager *pager = (Pager *)context;
    switch (pager->state) {
    case PAGER_UNDECIDED:
        pager->kept.append(bytes, count);
        CountRows(pager, bytes, count);
        if (pager->kept.size() < HOLD_LIMIT &&
            pager->shownRows + (pager->column > 0) < (uint64_t)pager->rows)
            return 0;
        {
            std::string held;
            held.swap(pager->kept);
            StartPager(pager);
            return pager->state == PAGER_PIPE ? SendToPager(pager, held.data(), held.size())
                                              : WriteDirect(held.data(), held.size());
        }
    case PAGER_PIPE:
        return SendToPager(pager, bytes, count);
    case PAGER_QUIT:
        return EPIPE;
    case PAGER_DIRECT:
        break;
    }
    return WriteDirect(bytes, count);
}

void StartPaging(Pager *pager, Output *out, PagingWhen when)
{
    pager->state = PAGER_UNDECIDED;
    pager->pipe = NULL;
    pager->shownRows = 0;
    pager->column = 0;
    pager->escape = 0;
    pager->keeping = 0;
    pager->kept.clear();
    pager->rows = pager->columns = 0;
    if (when == PAGING_AUTO)
        HostTerminalSize(1, &pager->rows, &pager->columns);
    setvbuf(stdout, NULL, _IONBF, 0); /* the Output buffers; messages keep their place */
    if (when == PAGING_ALWAYS)
        StartPager(pager);
    else if (when == PAGING_NEVER || pager->rows <= 0 || pager->columns <= 0)
        pager->state = PAGER_DIRECT;
    if (pager->state == PAGER_DIRECT)
        OutputOpen(out, NULL);
    else
        OutputOpenSink(out, PagerWrite, pager);
}

int EndPaging(Pager *pager, Output *out)
{
    int result = OutputClose(out, 1);
    int failure = errno;
    if (pager->state == PAGER_UNDECIDED) { /* it all fits on the screen */
        int shown = ShowDirect(pager);
        if (shown && result == 0) {
            result = -1;
            failure = shown;
        }
    }
    if (fflush(stdout) != 0 && result == 0) {
        result = -1;
        failure = errno ? errno : EIO;
    }
    if (pager->pipe) {
        int ended = PagerEnded(pager);
        if (ended != 0 && ended != EPIPE && result == 0) {
            result = -1;
            failure = ended;
        }
    }
    if (result != 0 && failure == EPIPE && pager->state == PAGER_QUIT)
        result = 0;
    errno = failure;
    return result;
}
