/* Buffered output to standard output or a file: one system write per large
 * block, whatever the number of tokens written. */
#ifndef GENSYN_HOST_OUTPUT_H
#define GENSYN_HOST_OUTPUT_H

#include <stddef.h>
#include <stdio.h>
#include <string.h>

struct Output {
    FILE *file;
    int owned;  /* opened here, closed by OutputClose */
    int failed; /* errno of the first failed write, or 0 */
    size_t used;
    char buffer[1 << 18];
};

/* Null path: standard output. 0, or -1 with errno set. */
int OutputOpen(Output *out, const char *path);
void OutputFlush(Output *out);
/* Flushes and closes; 0, or -1 when any write failed (errno set). */
int OutputClose(Output *out);

void OutputWriteSlow(Output *out, const char *bytes, size_t count);

static inline void OutputWrite(Output *out, const char *bytes, size_t count)
{
    if (count <= sizeof out->buffer - out->used) {
        memcpy(out->buffer + out->used, bytes, count);
        out->used += count;
        return;
    }
    OutputWriteSlow(out, bytes, count);
}

static inline void OutputText(Output *out, const char *text) { OutputWrite(out, text, strlen(text)); }

static inline void OutputByte(Output *out, char byte) { OutputWrite(out, &byte, 1); }

/* A number in decimal. */
void OutputNumber(Output *out, unsigned long long value);
void OutputSigned(Output *out, long long value);

#endif
