/* The output buffer: blocks handed to stdio unbuffered, failures kept. */
#include "render/output.h"

#include <errno.h>
#include <stdarg.h>
#include <string.h>

#include "os/host_os.h"
#include "cli/report.h"

int OutputOpen(Output *out, const char *path)
{
    out->used = 0;
    out->failed = 0;
    // Standard output is not owned, so OutputClose flushes it but leaves it open.
    out->owned = path != NULL;
    out->target = path;
    out->temporary[0] = '\0';
    out->sink = NULL;
    if (path && HostIsDevice(path)) { /* /dev/null, a pipe: nothing to replace */
        out->target = NULL;
        out->file = fopen(path, "wb");
    } else
        out->file = path ? HostCreateBeside(path, out->temporary, sizeof out->temporary) : stdout;
    if (out->file == NULL)
        return -1;
    // Output has its own buffer, so a second one in stdio would only copy the bytes again and
    // delay write errors.
    setvbuf(out->file, NULL, _IONBF, 0);
    return 0;
}

// With no file, target or ownership, OutputClose only flushes the buffer into sink and reports
// failed.
void OutputOpenSink(Output *out, OutputSink sink, void *context)
{
    out->used = 0;
    out->failed = 0;
    out->owned = 0;
    out->target = NULL;
    out->temporary[0] = '\0';
    out->file = NULL;
    out->sink = sink;
    out->sinkContext = context;
}

static void WriteBlock(Output *out, const char *bytes, size_t count)
{
    // After the first failure nothing more is written, so failed keeps the first reason.
    if (out->failed || count == 0)
        return;
    if (out->sink) {
        out->failed = out->sink(out->sinkContext, bytes, count);
        return;
    }
    // Cleared so that an old errno is not taken for the reason; a short write that sets none
    // counts as EIO.
    errno = 0;
    if (fwrite(bytes, 1, count, out->file) != count)
        out->failed = errno ? errno : EIO;
}

void OutputFlush(Output *out)
{
    WriteBlock(out, out->buffer, out->used);
    out->used = 0;
}

// OutputWrite comes here when bytes exceed the free room. What is held goes out first to keep the
// order; then a piece smaller than the buffer is sure to fit, and a larger one skips the copy.
void OutputWriteSlow(Output *out, const char *bytes, size_t count)
{
    OutputFlush(out);
    if (count >= sizeof out->buffer) {
        WriteBlock(out, bytes, count);
        return;
    }
    memcpy(out->buffer, bytes, count);
    out->used = count;
}

void OutputWriteBlock(Output *out, const char *bytes, size_t count)
{
    OutputFlush(out);
    WriteBlock(out, bytes, count);
}

int OutputClose(Output *out, int keep)
{
    OutputFlush(out);
    if (!out->sink && !out->failed && fflush(out->file) != 0)
        out->failed = errno ? errno : EIO;
    out->sink = NULL;
    // The file is closed even after a failure, and before the replacement below, so that an error
    // met while closing still keeps the old target.
    if (out->owned && fclose(out->file) != 0 && !out->failed)
        out->failed = errno ? errno : EIO;
    out->file = NULL;
    if (out->target) {
        if (keep && !out->failed && HostReplaceFile(out->temporary, out->target) != 0)
            out->failed = errno ? errno : EIO;
        // Also reached when the replacement itself failed, so the temporary file does not stay
        // behind.
        if (!keep || out->failed)
            HostRemoveFile(out->temporary);
        out->target = NULL;
    }
    if (out->failed) {
        // Set last, because the cleanup calls above may change errno.
        errno = out->failed;
        return -1;
    }
    return 0;
}

/* Two digits at a time: a listing of tokens writes several numbers per
 * token. */
static const char k_digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930"
                                   "31323334353637383940414243444546474849505152535455565758596061"
                                   "6263646566676869707172737475767778798081828384858687888990919293"
                                   "949596979899";

// Counts the digits first, then fills them in from the end. 12345 gives n = 5 and writes "45",
// "23", then "1". No null byte is added.
char *FormatNumber(char *at, unsigned long long value)
{
    if (value < 10) {
        *at = (char)('0' + value);
        return at + 1;
    }
    size_t n = 2;
    for (unsigned long long rest = value / 100; rest; rest /= 10)
        n++;
    char *end = at + n;
    at = end;
    for (; value >= 100; value /= 100) {
        at -= 2;
        memcpy(at, k_digitPairs + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        at -= 2;
        memcpy(at, k_digitPairs + 2 * value, 2);
    } else
        *--at = (char)('0' + value);
    return end;
}

void OutputNumber(Output *out, unsigned long long value)
{
    // With room for the longest number, 20 digits, it is formatted straight into the buffer;
    // otherwise OutputWrite decides whether to flush.
    if (sizeof out->buffer - out->used >= NUMBER_ROOM) {
        char *at = out->buffer + out->used;
        out->used += (size_t)(FormatNumber(at, value) - at);
        return;
    }
    char digits[NUMBER_ROOM];
    OutputWrite(out, digits, (size_t)(FormatNumber(digits, value) - digits));
}

void OutputSigned(Output *out, long long value)
{
    if (value < 0) {
        OutputByte(out, '-');
        // Negated as unsigned, since the lowest long long has no positive counterpart: it comes
        // out as 9223372036854775808.
        OutputNumber(out, 0ull - (unsigned long long)value);
        return;
    }
    OutputNumber(out, (unsigned long long)value);
}

/* stdio keeps only that a write to standard output failed, not why: the
 * first reason is kept here, as the call that met it saw it. */
static int s_standardOutputError;

int PrintOut(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    errno = 0;
    int written = vfprintf(stdout, format, arguments);
    va_end(arguments);
    if (written < 0 && s_standardOutputError == 0)
        s_standardOutputError = errno ? errno : EIO;
    return written;
}

int FinishStandardOutput(void)
{
    errno = 0;
    // ferror catches a write that failed earlier, even when this flush has nothing left to do and
    // succeeds.
    if (fflush(stdout) == 0 && !ferror(stdout))
        return 0;
    // The reason kept by PrintOut comes first, then that of this flush, then EIO.
    int error = s_standardOutputError ? s_standardOutputError : errno ? errno : EIO;
    Report("writing the output: %s", strerror(error));
    return -1;
}
