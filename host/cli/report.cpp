/* Messages on standard error, all with the tool's name in front. */
#include "cli/report.h"

#include <stdarg.h>
#include <stdio.h>

#include "cli/text.h"

// Formats messages to standard error, passing file names through Visible so control bytes in them
// cannot disturb the line. Usage errors take one of two shapes, chosen by an origin that
// SetUsageOrigin keeps in static variables until it is called again.
const char k_standardInput[] = "(standard input)";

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

static const char *s_usageFile;
static int s_usageLine;

// Keeps the pointer, not a copy: the name must outlive every ReportUsage call made while it is
// set. A null file restores the command-line form.
void SetUsageOrigin(const char *file, int line)
{
    s_usageFile = file;
    s_usageLine = line;
}

void ReportUsage(const char *command, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The command name goes unused here, as the message points to a line of a file instead.
    if (s_usageFile) {
        fprintf(stderr, "%s:%d: error: ", Visible(s_usageFile).c_str(), s_usageLine);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
        va_end(args);
        return;
    }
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
