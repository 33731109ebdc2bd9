/* The walk over an input: line by line, token by token through GetToken,
 * the lexer state and comment index carried from line to line, as an
 * editor does it. Memory does not grow with the input or its lines. */
#ifndef GENSYN_HOST_WALK_H
#define GENSYN_HOST_WALK_H

#include <stdint.h>

#include "platform/host_os.h"
#include "language.h"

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
    /* Before the walk may wait for more input. */
    void (*waiting)(void *context);
    void *context;
};

/* Without a language each line comes as one unstyled piece. 0, or -1 with
 * errno set when reading fails. */
int WalkInput(const Language *language, HostInput input, const WalkSink *sink);

#endif
