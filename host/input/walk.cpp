/* The walk: a large read buffer, lines found in it, each handed to the
 * module's line entry many tokens a call where it has one, else to GetToken
 * a token at a time. A line longer than the buffer is handed over in
 * windows; a window ends well after the last token measured in it, so that
 * every token and every delimiter search sees exactly what the whole line
 * would have shown it. */
#include "input/walk.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

enum {
    /* No token, and no search for an End delimiter, looks further ahead
     * than this plus the longest delimiter. */
    TOKEN_REACH = GENSYN_MAX_TOKEN,
    /* Tokens asked of a module's line entry at a time. */
    LINE_BATCH = 256,
};

struct Walk {
    const Language *language;
    const WalkSink *sink;
    int32_t state;
    int32_t commentIndex;
    uint64_t line;
    uint64_t column; /* bytes of the line handed out before this window */
};

int32_t MeasureToken(const Language *language, const char *text, int32_t length, int32_t at,
                     int32_t *style, int32_t *state, int32_t *commentIndex)
{
    TextLine line = {{0, 0}, text, length};
    Token token;
    token.line = &line;
    token.start = at;
    token.style = STYLE_OTHER;
    token.length = 0;
    language->getToken(&token, state, commentIndex);
    *style = token.style;
    /* Whatever a module answers, the walk goes forward within the line. */
    int32_t n = token.length;
    if (n <= 0)
        n = 1;
    if (n > length - at)
        n = length - at;
    return n;
}

void EndLineState(const Language *language, int32_t *state, int32_t *commentIndex)
{
    EndOfLine(&language->lineEnds, state, *commentIndex);
}

/* One token to the sink, one view: at and n within the line, the state
 * after it already the walk's. */
static inline void HandOne(Walk *walk, TokenView *view, const char *text, int32_t at, int32_t n,
                           int32_t style, int32_t stateBefore)
{
    view->text = text + at;
    view->length = n;
    view->style = style;
    view->column = walk->column + (uint64_t)at + 1;
    view->stateBefore = stateBefore;
    view->state = walk->state;
    view->commentIndex = walk->commentIndex;
    walk->sink->token(walk->sink->context, view);
}

/* Through the module's line entry: the tokens from at that start before
 * stop, many a call; returns where the last one ends, or where the entry
 * gave up (an answer the walk had to mend ends the batch there). */
static int32_t HandOutByLine(Walk *walk, TokenView *view, const TextLine *line, int32_t at,
                             int32_t stop)
{
    const WalkSink *sink = walk->sink;
    const char *text = line->text;
    int32_t length = line->length;
    GetLineTokensProc getLineTokens = walk->language->getLineTokens;
    while (at < stop) {
        MeasuredToken batch[LINE_BATCH];
        int32_t state = walk->state, commentIndex = walk->commentIndex;
        int32_t count = getLineTokens(line, at, stop, batch, LINE_BATCH, &state, &commentIndex);
        if (count <= 0 || count > LINE_BATCH)
            return at;
        /* The answers the walk takes as they are: each within the line,
         * each beginning before stop. Lengths of at least 1 make the ends
         * grow, so the last one tells for all. */
        uint32_t outside = 0;
        int64_t total = 0;
        for (int32_t i = 0; i < count; i++) {
            uint32_t n = (uint32_t)batch[i].length;
            outside |= n - 1 >= (uint32_t)length;
            total += n;
        }
        int32_t sound = count, end = at + (int32_t)total;
        if (outside || total > length - at || total - batch[count - 1].length >= stop - at) {
            for (sound = 0, end = at; sound < count; sound++) {
                uint32_t n = (uint32_t)batch[sound].length;
                if (end >= stop || n - 1 >= (uint32_t)(length - end))
                    break;
                end += (int32_t)n;
            }
        }
        if (sink->tokens) {
            if (sound > 0) {
                sink->tokens(sink->context, text + at, batch, sound);
                walk->state = batch[sound - 1].state;
                walk->commentIndex = batch[sound - 1].commentIndex;
            }
            at = end;
        } else {
            for (int32_t i = 0; i < sound; i++) {
                int32_t before = walk->state;
                walk->state = batch[i].state;
                walk->commentIndex = batch[i].commentIndex;
                HandOne(walk, view, text, at, batch[i].length, batch[i].style, before);
                at += batch[i].length;
            }
        }
        if (sound < count && end < stop) {
            /* As GetToken's below: forward within the line, whatever it answers. */
            const MeasuredToken *odd = &batch[sound];
            int32_t before = walk->state;
            walk->state = odd->state;
            walk->commentIndex = odd->commentIndex;
            int32_t n = odd->length <= 0 ? 1 : length - at;
            HandOne(walk, view, text, at, n, odd->style, before);
            return at + n;
        }
    }
    return at;
}

/* The tokens of text[0..length) that start before stop; returns where the
 * last one ends. */
static int32_t HandOut(Walk *walk, const char *text, int32_t length, int32_t stop)
{
    TokenView view;
    view.line = walk->line;
    if (walk->language == NULL) {
        view.text = text;
        view.length = stop;
        view.style = -1;
        view.column = walk->column + 1;
        view.stateBefore = 0;
        view.state = 0;
        view.commentIndex = 0;
        if (stop > 0)
            walk->sink->token(walk->sink->context, &view);
        return stop;
    }
    TextLine line = {{0, 0}, text, length};
    int32_t at = 0;
    if (walk->language->getLineTokens)
        at = HandOutByLine(walk, &view, &line, at, stop);
    while (at < stop) {
        int32_t before = walk->state, style;
        int32_t n = MeasureToken(walk->language, text, length, at, &style, &walk->state,
                                 &walk->commentIndex);
        HandOne(walk, &view, text, at, n, style, before);
        at += n;
    }
    return at;
}

static void EndLine(Walk *walk, const char *lineBreak, int32_t length)
{
    walk->sink->lineEnd(walk->sink->context, lineBreak, length);
    walk->line++;
    walk->column = 0;
    if (walk->language)
        EndLineState(walk->language, &walk->state, &walk->commentIndex);
}

int StartReader(WalkReader *reader, WalkRead read, void *context, size_t room)
{
    reader->read = read;
    reader->context = context;
    reader->full = room < 2 ? 2 : room; /* a window holds back a CR */
    reader->room = reader->full < (size_t)FIRST_ROOM ? reader->full : (size_t)FIRST_ROOM;
    reader->end = 0;
    reader->atEnd = 0;
    reader->failure = 0;
    reader->buffer = (char *)malloc(reader->room);
    if (reader->buffer == NULL) {
        errno = ENOMEM;
        return -1;
    }
    return 0;
}

void EndReader(WalkReader *reader)
{
    free(reader->buffer);
    reader->buffer = NULL;
}

/* One read into the free room; 0, or -1 with the failure kept. */
static int ReadMore(WalkReader *reader)
{
    int64_t got = reader->read(reader->context, reader->buffer + reader->end,
                               reader->room - reader->end);
    if (got < 0) {
        reader->failure = errno ? errno : EIO;
        reader->atEnd = 1;
        return -1;
    }
    if (got == 0)
        reader->atEnd = 1;
    reader->end += (size_t)got;
    return 0;
}

int PeekReader(WalkReader *reader, size_t want)
{
    if (want > reader->room)
        want = reader->room;
    while (!reader->atEnd && reader->end < want) {
        size_t before = reader->end;
        if (ReadMore(reader) != 0) {
            errno = reader->failure;
            return -1;
        }
        if (memchr(reader->buffer + before, '\n', reader->end - before))
            break;
    }
    return 0;
}

/* The walk's room, and for a line window four times what a token may look
 * ahead. */
static int MakeRoom(WalkReader *reader, size_t margin)
{
    size_t room = 4 * margin < 0x7FFFFFFF ? 4 * margin : 0x7FFFFFFF;
    if (room < reader->full)
        room = reader->full;
    if (reader->room >= room)
        return 0;
    char *bigger = (char *)realloc(reader->buffer, room);
    if (bigger == NULL) {
        errno = ENOMEM;
        return -1;
    }
    reader->buffer = bigger;
    reader->room = room;
    return 0;
}

/* What a window of a long line keeps back for the next: a token's reach,
 * at most half the room. */
static size_t WindowMargin(size_t reach, size_t room) { return reach < room / 2 ? reach : room / 2; }

int WalkFrom(WalkReader *reader, const Language *language, const WalkSink *sink, WalkPlace *place)
{
    size_t reach = 0;
    if (language)
        reach = TOKEN_REACH + (size_t)language->lineEnds.longestDelimiter;
    /* An input whose first read did not fill the first block keeps it until
     * a line fills it: most files end within it. */
    if (reader->end == reader->room && MakeRoom(reader, reach) != 0)
        return -1;
    size_t margin = WindowMargin(reach, reader->room);
    char *buffer = reader->buffer;

    Walk walk = {language, sink, place->state, place->commentIndex, place->line, 0};
    size_t begin = 0, searched = 0;
    for (;;) {
        size_t end = reader->end;
        if (searched < begin)
            searched = begin;
        const char *newline = (const char *)memchr(buffer + searched, '\n', end - searched);
        if (newline) {
            size_t breakAt = (size_t)(newline - buffer);
            size_t lineEnd = breakAt;
            if (lineEnd > begin && buffer[lineEnd - 1] == '\r')
                lineEnd--;
            int32_t length = (int32_t)(lineEnd - begin);
            HandOut(&walk, buffer + begin, length, length);
            EndLine(&walk, buffer + lineEnd, (int32_t)(breakAt + 1 - lineEnd));
            begin = searched = breakAt + 1;
            continue;
        }
        searched = end;
        if (reader->atEnd) {
            /* A line handed out in windows ends here too, even when its last
             * window took every byte. */
            if (begin < end || walk.column > 0) {
                int32_t length = (int32_t)(end - begin);
                HandOut(&walk, buffer + begin, length, length);
                EndLine(&walk, "", 0);
            }
            break;
        }
        sink->waiting(sink->context);
        if (begin > 0) {
            memmove(buffer, buffer + begin, end - begin);
            reader->end = end -= begin;
            searched -= begin;
            begin = 0;
        }
        if (end < reader->room) {
            if (sink->stop && *sink->stop)
                reader->atEnd = 1; /* what is read still ends its line */
            else
                ReadMore(reader);
            continue;
        }
        size_t room = reader->room;
        if (MakeRoom(reader, reach) == 0 && reader->room > room) {
            /* Windows are cut only at the walk's whole room, whenever it is
             * taken; where it cannot be, at the room there is. */
            buffer = reader->buffer;
            margin = WindowMargin(reach, reader->room);
            continue;
        }
        /* A line longer than the buffer: hand out what is safely measured,
         * keeping a final CR, which may be the first half of a break. */
        size_t stop = end - margin;
        if (buffer[stop - 1] == '\r')
            stop--;
        int32_t reached = HandOut(&walk, buffer, (int32_t)end, (int32_t)stop);
        walk.column += (uint64_t)reached;
        begin = (size_t)reached;
    }
    reader->end = 0;
    place->state = walk.state;
    place->commentIndex = walk.commentIndex;
    place->line = walk.line;
    if (reader->failure) {
        errno = reader->failure;
        return -1;
    }
    return 0;
}

int WalkHere(WalkReader *reader, const Language *language, const WalkSink *sink)
{
    WalkPlace place = WALK_START;
    return WalkFrom(reader, language, sink, &place);
}

void WalkLines(const Language *language, const WalkSink *sink, const char *text, size_t length,
               WalkPlace *place)
{
    Walk walk = {language, sink, place->state, place->commentIndex, place->line, 0};
    for (size_t begin = 0; begin < length;) {
        const char *newline = (const char *)memchr(text + begin, '\n', length - begin);
        size_t breakAt = newline ? (size_t)(newline - text) : length;
        size_t lineEnd = breakAt;
        if (newline && lineEnd > begin && text[lineEnd - 1] == '\r')
            lineEnd--;
        int32_t n = (int32_t)(lineEnd - begin);
        HandOut(&walk, text + begin, n, n);
        EndLine(&walk, text + lineEnd, newline ? (int32_t)(breakAt + 1 - lineEnd) : 0);
        begin = newline ? breakAt + 1 : length;
    }
    place->state = walk.state;
    place->commentIndex = walk.commentIndex;
    place->line = walk.line;
}
