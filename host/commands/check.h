/* Checking one description, for check and add. */
#ifndef GENSYN_HOST_CHECK_H
#define GENSYN_HOST_CHECK_H

#include <string>

struct CheckResult {
    int status;    /* 0 clean, 1 a problem or an I/O error, 2 not a regular file */
    int refused;   /* the module would not load it */
    std::string text; /* the description as read, once */
};

/* Reads the file once, tells start-up's refusals as FILE:LINE: error and
 * the rules' findings as FILE:LINE: warning on standard error, loads a copy
 * of the module with it as an editor would, and, unless CHECK_QUIET, says
 * "FILE: no problems found" on standard output when there is nothing. */
enum { CHECK_QUIET = 1, CHECK_FOR_ADD = 2 /* installed under NAME.INI: its own name is no matter */ };
void CheckDescription(const char *path, int flags, CheckResult *result);

#endif
