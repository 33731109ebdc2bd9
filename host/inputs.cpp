/* Opening the files named and choosing their languages. */
#include "inputs.h"

#include <errno.h>
#include <string.h>

#include "report.h"

// Opens one input, walks it with a language and a sink, and reports failures under its display
// name. A null path and "-" both mean standard input, for opening and for messages alike.
static int IsStandardInput(const char *path) { return path == NULL || strcmp(path, "-") == 0; }

const char *DisplayName(const char *path) { return IsStandardInput(path) ? k_standardInput : path; }

void ReportUnclaimed(const char *path)
{
    if (IsStandardInput(path))
        ReportFile(k_standardInput, "no language named with --language; shown without colour");
    else
        ReportFile(path, "no language claims this file; shown without colour");
}

int WalkFile(const char *path, const Language *language, const WalkSink *sink)
{
    HostInput input;
    if (HostOpenInput(IsStandardInput(path) ? NULL : path, &input) != 0) {
        ReportFile(DisplayName(path), "%s", strerror(errno));
        return -1;
    }
    int result = WalkInput(language, input, sink);
    // The message is made before HostCloseInput, whose own calls could overwrite errno.
    if (result != 0)
        ReportFile(DisplayName(path), "%s", strerror(errno));
    HostCloseInput(input);
    return result;
}
