/* The walk: a large read buffer, lines found in it, each handed to GetToken
 * a token at a time. A line longer than the buffer is handed over in
 * windows; a window ends well after the last token measured in it, so that
 * every token and every delimiter search sees exactly what the whole line
 * would have shown it. */
#include "walk.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

enum {
    READ_ROOM = 1 << 20,
    /* No token, and no search for an End delimiter, looks further ahead
     * than this plus the longest delimiter. */
    TOKEN_REACH = 1024,
};

struct Walk {
    const Language *language;
    const WalkSink *sink;
    int32_t state;
    int32_t commentIndex;
    uint64_t line;
    uint64_t column; /* bytes of the line handed out before this window */
};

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
    Token token;
    token.line = &line;
    int32_t at = 0;
    while (at < stop) {
        token.start = at;
        token.style = STYLE_OTHER;
        token.length = 0;
        view.stateBefore = walk->state;
        walk->language->getToken(&token, &walk->state, &walk->commentIndex);
        /* Whatever a module answers, the walk goes forward within the line. */
        int32_t n = token.length;
        if (n <= 0)
            n = 1;
        if (n > length - at)
            n = length - at;
        view.text = text + at;
        view.length = n;
        view.style = token.style;
        view.column = walk->column + (uint64_t)at + 1;
        view.state = walk->state;
        view.commentIndex = walk->commentIndex;
        walk->sink->token(walk->sink->context, &view);
        at += n;
    }
    return at;
}

static void EndLine(Walk *walk, const char *lineBreak, int32_t length)
{
    walk->sink->lineEnd(walk->sink->context, lineBreak, length);
    walk->line++;
    walk->column = 0;
    /* A comment whose End is empty closes at the end of its line. */
    if (walk->language && walk->state == LEX_IN_COMMENT &&
        NeverCloses(&walk->language->comments, walk->commentIndex))
        walk->state = 0;
}

int WalkInput(const Language *language, HostInput input, const WalkSink *sink)
{
    size_t margin = 0;
    if (language)
        margin = TOKEN_REACH + (size_t)language->comments.longestDelimiter;
    size_t room = READ_ROOM;
    if (room < 4 * margin)
        room = 4 * margin < 0x7FFFFFFF ? 4 * margin : 0x7FFFFFFF;
    if (margin >= room / 2)
        margin = room / 2;
    char *buffer = (char *)malloc(room);
    if (buffer == NULL) {
        errno = ENOMEM;
        return -1;
    }

    Walk walk = {language, sink, 0, 0, 1, 0};
    size_t begin = 0, end = 0, searched = 0;
    int atEnd = 0, result = 0;
    for (;;) {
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
        if (atEnd) {
            if (begin < end) {
                int32_t length = (int32_t)(end - begin);
                HandOut(&walk, buffer + begin, length, length);
                EndLine(&walk, "", 0);
            }
            break;
        }
        if (begin > 0) {
            memmove(buffer, buffer + begin, end - begin);
            end -= begin;
            searched -= begin;
            begin = 0;
        }
        if (end < room) {
            sink->waiting(sink->context);
            int64_t got = HostRead(input, buffer + end, room - end);
            if (got < 0) {
                result = -1;
                break;
            }
            if (got == 0)
                atEnd = 1;
            end += (size_t)got;
            continue;
        }
        /* A line longer than the buffer: hand out what is safely measured. */
        int32_t reached = HandOut(&walk, buffer, (int32_t)end, (int32_t)(end - margin));
        walk.column += (uint64_t)reached;
        begin = (size_t)reached;
    }
    int saved = errno;
    free(buffer);
    errno = saved;
    return result;
}
