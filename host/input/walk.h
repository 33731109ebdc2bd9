/* The walk over an input: line by line, token by token through GetToken
 * (or many tokens a call through the module's line entry, which answers
 * the same),
 * the lexer state and comment index carried from line to line, as an
 * editor does it. Memory does not grow with the input or its lines.
 *
 * The contract with a sink: every byte of the input reaches it exactly
 * once, in order, as token text or as a line break; a line break is "\n"
 * or "\r\n" however the reads cut the input; every line that has any
 * byte, the last one too, ends with one lineEnd call (with an empty break
 * when the input ends without one). */
#ifndef GENSYN_HOST_WALK_H
#define GENSYN_HOST_WALK_H

#include <stddef.h>
#include <stdint.h>

#include "languages/language.h"

struct TokenView {
    const char *text;
    int32_t length;
    int32_t style; /* -1 without a language */
    uint64_t line;   /* from 1 */
    uint64_t column; /* byte column, from 1 */
    int32_t stateBefore; /* as handed to GetToken */
    int32_t state;       /* after the token */
    int32_t commentIndex;
};

struct WalkSink {
    void (*token)(void *context, const TokenView *token);
    /* After each line: its break as read ("\n", "\r\n", or none at the end). */
    void (*lineEnd)(void *context, const char *lineBreak, int32_t length);
    /* Before the walk moves its buffer or waits for more input: the text of
     * the tokens handed out so far is not to be read after it. */
    void (*waiting)(void *context);
    void *context;
    /* When set and nonzero, the walk reads no more and ends as at the end
     * of the input: the output failed, or its reader (a pager) has gone. */
    const int *stop;    /* Optional: count tokens of one line at once, lying one after another
     * from text on, in place of count calls of token (for a sink that
     * needs no view: their line, column and the state before each it is
     * not told). The walk hands them so only from a module's line entry. */
    void (*tokens)(void *context, const char *text, const MeasuredToken *tokens, int32_t count);
    /* Optional: copies of the sink, for lines painted ahead (below). */
    const struct WalkCopies *copies;
};

/* Bytes a copy of a sink wrote. */
struct WalkBytes {
    char *data;
    size_t length, room;
    int failed; /* they could not all be kept */
};

/* Adds count bytes to the WalkBytes at into, or marks it failed; 0
 * always, so that a copy's output may write through it (the copy's
 * failure is its own, in the WalkBytes). */
int WalkKeepBytes(void *into, const char *bytes, size_t count);

/* A sink whose lines each begin alike, nothing carried from one line to
 * the next but the line's number, may have whole lines painted ahead on the
 * walk's threads, each thread with a copy of the sink that writes into
 * memory; the sink then takes those bytes as it would have written them. */
struct WalkCopies {
    /* On the caller's thread, before the walk: a copy of the sink as it
     * stands, or null. */
    void *(*make)(void *context);
    void (*free)(void *copy);
    /* The copy's sink, writing into *bytes from the line numbered line on. */
    WalkSink (*begin)(void *copy, uint64_t line, WalkBytes *bytes);
    /* The length of *bytes with all the copy has been handed, so far. */
    size_t (*written)(void *copy);
    /* On the caller's thread, at a line's start: the bytes of lines whole
     * lines, as the sink would have written them. */
    void (*take)(void *context, const char *bytes, size_t length, uint64_t lines);
};

/* Bytes read into buffer (at most room), 0 at the end, or -1 with errno. */
typedef int64_t (*WalkRead)(void *context, char *buffer, size_t room);

/* An input being read: its buffer and what is in it. */
struct WalkReader {
    WalkRead read;
    void *context;
    char *buffer;
    size_t room;  /* the buffer's size */
    size_t full;  /* its size for the walk; the first block needs less */
    size_t end;   /* bytes in the buffer */
    int atEnd;
    int failure;  /* errno of a failed read, or 0 */
};

enum { WALK_ROOM = 1 << 20, FIRST_ROOM = 1 << 16 };

/* room is the buffer's size (WALK_ROOM for files; tests use small ones);
 * a language's reach may enlarge it. 0, or -1 with errno set. */
int StartReader(WalkReader *reader, WalkRead read, void *context, size_t room);
void EndReader(WalkReader *reader);

/* Reads until the buffer holds want bytes, a line break, or the end: the
 * first block, to look at before the walk. Its bytes are the first the walk
 * hands out. 0, or -1 with errno set (what was read stays). */
int PeekReader(WalkReader *reader, size_t want);

/* Without a language each line comes as one unstyled piece, or several for
 * a line longer than the buffer. On a read error the bytes read so far are
 * still handed out and their line ended; then -1 with errno set. An input
 * whose first read filled the buffer is read and measured ahead on threads
 * of its own: the sink is still called on the caller's thread alone, with
 * the same tokens and line ends as WalkHere's, but for where `waiting`
 * comes. */
int WalkInput(WalkReader *reader, const Language *language, const WalkSink *sink);
/* The same walk on the caller's thread alone. */
int WalkHere(WalkReader *reader, const Language *language, const WalkSink *sink);

/* Where a walk stands between two lines: the state and comment index the
 * next line starts in, and its number. */
struct WalkPlace {
    int32_t state;
    int32_t commentIndex;
    uint64_t line;
};
/* Where every input begins. */
static const WalkPlace WALK_START = {0, 0, 1};
/* WalkHere for the rest of an input whose lines before were walked
 * otherwise: from *place on, which it leaves where the walk ended. */
int WalkFrom(WalkReader *reader, const Language *language, const WalkSink *sink, WalkPlace *place);
/* The lines of text[0..length), whole in memory (the last may lack its
 * break: it ends with an empty one), as the walk hands them out, from
 * *place on; *place becomes where they end. */
void WalkLines(const Language *language, const WalkSink *sink, const char *text, size_t length,
               WalkPlace *place);

/* The walk's two steps, for a host that keeps its lines itself: the token
 * at `at` of the line text[0..length), measured through the module (its
 * length, at least 1 and within the line, is returned; its style goes to
 * *style), and what the state becomes at the end of a line. */
int32_t MeasureToken(const Language *language, const char *text, int32_t length, int32_t at,
                     int32_t *style, int32_t *state, int32_t *commentIndex);
void EndLineState(const Language *language, int32_t *state, int32_t *commentIndex);

#endif
