/* Messages on standard error, all with the tool's name in front. */
#include "cli/report.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

const char k_standardInput[] = "(standard input)";

static bool IsC1Pair(const unsigned char *at, size_t left)
{
    return left >= 2 && at[0] == 0xC2 && at[1] >= 0x80 && at[1] <= 0x9F;
}

std::string Visible(const char *bytes, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    const unsigned char *b = (const unsigned char *)bytes;
    std::string shown;
    for (size_t i = 0; i < length; i++) {
        int pair = IsC1Pair(b + i, length - i);
        if (b[i] >= 0x20 && b[i] != 0x7F && !pair) {
            shown += (char)b[i];
            continue;
        }
        for (int k = 0; k <= pair; k++) {
            unsigned char c = b[i + (size_t)k];
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        }
        i += (size_t)pair;
    }
    return shown;
}

std::string Visible(const char *text) { return Visible(text, strlen(text)); }

void ReportFile(const char *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "gensyn: %s: ", Visible(file).c_str());
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

void Report(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("gensyn: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

void ReportUsage(const char *command, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("gensyn: ", stderr);
    vfprintf(stderr, format, args);
    fprintf(stderr, "; see 'gensyn %s --help'\n", command);
    va_end(args);
}

void ReportAt(const char *file, int line, const char *kind, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string shown = Visible(file);
    if (line > 0)
        fprintf(stderr, "%s:%d: %s: ", shown.c_str(), line, kind);
    else
        fprintf(stderr, "%s: %s: ", shown.c_str(), kind);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}
