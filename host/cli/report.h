/* How the tool speaks to people: messages on standard error, and its exit
 * codes. */
#ifndef GENSYN_HOST_REPORT_H
#define GENSYN_HOST_REPORT_H

enum ExitCode {
    EXIT_CLEAN = 0,
    EXIT_PROBLEM = 1, /* a file not coloured, check found something, an I/O error */
    EXIT_USAGE = 2,   /* a usage error: the command could not run as asked */
};

/* The name shown for standard input. */
extern const char k_standardInput[];

/* "gensyn: FILE: reason", FILE made Visible (as in ReportAt). */
void ReportFile(const char *file, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
/* "FILE:LINE: kind: message" (no line when it is 0), as compilers write
 * them, so editors can go to the line. */
void ReportAt(const char *file, int line, const char *kind, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
/* "gensyn: message" */
void Report(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* "gensyn: unknown option ...; see 'gensyn COMMAND --help'" and the like. */
void ReportUsage(const char *command, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
/* While set (file not null), usage messages are "FILE:LINE: error: ...":
 * the mistake is in a configuration file's line. */
void SetUsageOrigin(const char *file, int line);

#endif
