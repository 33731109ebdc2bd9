/* A render's copies, for lines painted ahead on the walk's threads: the
 * render as it stands at a file's start, with an output of its own that
 * keeps what it writes in memory. A painted line depends on its tokens
 * and its number alone (every span closes at the line's end, the gutter
 * counts from the number it is given), so the render takes a copy's bytes
 * as its own. */
#include "render/formatter.h"

#include <new>

struct RenderCopy {
    Render render;
    Output out;
    WalkBytes *bytes;
};

static void *MakeCopy(void *context)
{
    const Render *render = (const Render *)((const Painter *)context)->owner;
    RenderCopy *copy = new (std::nothrow) RenderCopy;
    if (copy == NULL)
        return NULL;
    copy->render = *render;
    OutputOpenSink(&copy->out, WalkKeepBytes, NULL); /* into the bytes begin gives */
    copy->render.out = &copy->out;
    copy->render.painter.out = &copy->out;
    copy->render.painter.owner = &copy->render;
    copy->render.sink = PaintSink(&copy->render.painter);
    copy->render.sink.copies = NULL;
    copy->bytes = NULL;
    return copy;
}

static void FreeCopy(void *copy) { delete (RenderCopy *)copy; }

static WalkSink BeginCopy(void *context, uint64_t line, WalkBytes *bytes)
{
    RenderCopy *copy = (RenderCopy *)context;
    copy->bytes = bytes;
    OutputOpenSink(&copy->out, WalkKeepBytes, bytes);
    copy->render.painter.line = line;
    copy->render.painter.atLineStart = 1;
    return copy->render.sink;
}

static size_t CopyWritten(void *context)
{
    RenderCopy *copy = (RenderCopy *)context;
    copy->render.sink.waiting(copy->render.sink.context);
    return copy->bytes->length;
}

static void TakeLines(void *context, const char *bytes, size_t length, uint64_t lines)
{
    Painter *painter = (Painter *)context;
    Render *render = (Render *)painter->owner;
    render->sink.waiting(render->sink.context); /* what it holds goes first */
    OutputWriteBlock(painter->out, bytes, length);
    painter->line += lines;
}

static const WalkCopies k_renderCopies = {MakeCopy, FreeCopy, BeginCopy, CopyWritten, TakeLines};

void OfferCopies(Render *render) { render->sink.copies = &k_renderCopies; }
