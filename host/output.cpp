/* The output buffer: blocks handed to stdio unbuffered, failures kept. */
#include "output.h"

#include <errno.h>

// Gathers small writes in one buffer and hands stdio whole blocks. OutputWrite sends what does not
// fit to OutputWriteSlow, which empties the buffer first so the bytes keep their order. The first
// failure stays in failed, later blocks are dropped, and OutputClose reports it.
int OutputOpen(Output *out, const char *path)
{
    out->used = 0;
    out->failed = 0;
    out->owned = path != NULL;
    out->file = path ? fopen(path, "wb") : stdout;
    if (out->file == NULL)
        return -1;
    setvbuf(out->file, NULL, _IONBF, 0);
    return 0;
}

static void WriteBlock(Output *out, const char *bytes, size_t count)
{
    if (out->failed || count == 0)
        return;
    errno = 0;
    if (fwrite(bytes, 1, count, out->file) != count)
        out->failed = errno ? errno : EIO;
}

void OutputFlush(Output *out)
{
    WriteBlock(out, out->buffer, out->used);
    out->used = 0;
}

void OutputWriteSlow(Output *out, const char *bytes, size_t count)
{
    OutputFlush(out);
    // A block as large as the buffer goes straight out; a smaller one fits in the buffer just
    // emptied.
    if (count >= sizeof out->buffer) {
        WriteBlock(out, bytes, count);
        return;
    }
    memcpy(out->buffer, bytes, count);
    out->used = count;
}

int OutputClose(Output *out)
{
    OutputFlush(out);
    if (!out->failed && fflush(out->file) != 0)
        out->failed = errno ? errno : EIO;
    if (out->owned && fclose(out->file) != 0 && !out->failed)
        out->failed = errno ? errno : EIO;
    out->file = NULL;
    if (out->failed) {
        // Set last, since fclose may have changed errno.
        errno = out->failed;
        return -1;
    }
    return 0;
}

void OutputNumber(Output *out, unsigned long long value)
{
    char digits[24];
    int n = sizeof digits;
    // The test comes last so that 0 still gives one digit.
    do {
        digits[--n] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    OutputWrite(out, digits + n, sizeof digits - n);
}

void OutputSigned(Output *out, long long value)
{
    if (value < 0) {
        OutputByte(out, '-');
        // Unsigned negation also holds for the smallest value, whose positive form does not fit a
        // long long.
        OutputNumber(out, 0ull - (unsigned long long)value);
        return;
    }
    OutputNumber(out, (unsigned long long)value);
}
