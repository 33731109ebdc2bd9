/* Buffered output to standard output or a file: one system write per large
 * block, whatever the number of tokens written. */
#ifndef GENSYN_HOST_OUTPUT_H
#define GENSYN_HOST_OUTPUT_H

#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* Where blocks go instead of a file (a pager): 0, or an errno. */
typedef int (*OutputSink)(void *context, const char *bytes, size_t count);

struct Output {
    FILE *file;
    OutputSink sink;    /* when set, blocks go here and file is unused */
    void *sinkContext;
    int owned;  /* opened here, closed by OutputClose */
    int failed; /* errno of the first failed write, or 0 */
    size_t used;
    const char *target;    /* the file named, written through a temporary one */
    char temporary[4096];  /* beside it, until it takes its place */
    char buffer[1 << 18];
};

/* Null path: standard output. A named file is written beside it under
 * another name and takes its place only when OutputClose succeeds, so on
 * any failure the file named stays as it was. 0, or -1 with errno set. */
int OutputOpen(Output *out, const char *path);
/* Into sink, which decides where the blocks go. */
void OutputOpenSink(Output *out, OutputSink sink, void *context);
void OutputFlush(Output *out);
/* Flushes and closes; for a named file, puts it in place when keep is set
 * and nothing failed, else removes it. 0, or -1 when any write failed
 * (errno set). */
int OutputClose(Output *out, int keep);

/* Flushes standard output as a command's last act: 0, or -1 after a
 * message naming the failure. For commands that print with stdio. */
int FinishStandardOutput(void);

/* printf to standard output, for the commands that print with stdio: the
 * reason of a failed write is kept for FinishStandardOutput. */
int PrintOut(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void OutputWriteSlow(Output *out, const char *bytes, size_t count);
/* After what the buffer holds, bytes as a block of their own, not copied:
 * for large pieces made elsewhere. */
void OutputWriteBlock(Output *out, const char *bytes, size_t count);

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
/* The same at `at`, which has room for NUMBER_ROOM bytes; returns its end. */
enum { NUMBER_ROOM = 20 };
char *FormatNumber(char *at, unsigned long long value);
void OutputSigned(Output *out, long long value);

#endif
