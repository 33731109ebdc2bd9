/* The pager: chosen as git chooses it, started once the output is known to
 * be longer than the screen (or at once with --paging=always). */
#include "render/pager.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "os/host_os.h"
#include "cli/report.h"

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

/* Where held output goes: into the pager, or standard output when there is
 * none to start. */
static void StartPager(void *context)
{
    Pager *pager = (Pager *)context;
    pager->out->held = 0;
    const char *command = PagerCommand();
    if (command[0] == '\0' || strcmp(command, "cat") == 0)
        return;
    HostDefaultVariable("LESS", "FRX");
    fflush(stdout);
    FILE *pipe = HostStartPager(command);
    if (pipe == NULL)
        return;
    pager->pipe = pipe;
    OutputRedirect(pager->out, pipe);
}

/* Held output that did not fill the screen goes out as it is. */
static void Release(void *context) { ((Pager *)context)->out->held = 0; }

void StartPaging(Pager *pager, Output *out, PagingWhen when)
{
    pager->out = out;
    pager->pipe = NULL;
    pager->lines = 0;
    pager->rows = when == PAGING_AUTO ? HostTerminalRows(1) : 0;
    out->releaseContext = pager;
    if (when == PAGING_ALWAYS)
        StartPager(pager);
    else if (when == PAGING_AUTO && pager->rows > 0) {
        out->held = 1;
        out->release = StartPager; /* a full buffer is more than a screen */
    }
}

static void PagedToken(void *context, const TokenView *token)
{
    Pager *pager = (Pager *)context;
    pager->inner.token(pager->inner.context, token);
}

static void PagedLineEnd(void *context, const char *lineBreak, int32_t length)
{
    Pager *pager = (Pager *)context;
    pager->inner.lineEnd(pager->inner.context, lineBreak, length);
    if (++pager->lines >= (uint64_t)pager->rows && pager->out->held)
        StartPager(pager);
}

static void PagedWaiting(void *context)
{
    Pager *pager = (Pager *)context;
    pager->inner.waiting(pager->inner.context);
}

WalkSink PagedSink(Pager *pager, const WalkSink *inner)
{
    pager->inner = *inner;
    if (!pager->out->held)
        return *inner;
    return WalkSink{PagedToken, PagedLineEnd, PagedWaiting, pager, inner->stop, NULL};
}

int EndPaging(Pager *pager)
{
    if (pager->out->held) {
        pager->out->release = Release;
    }
    int result = OutputClose(pager->out, 1);
    int failure = errno;
    if (pager->pipe) {
        HostEndPager(pager->pipe);
        if (result != 0 && failure == EPIPE)
            result = 0;
    }
    errno = failure;
    return result;
}
