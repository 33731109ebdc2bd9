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
 * of the module with it as an editor would, and, unless quiet, says
 * "FILE: no problems found" on standard output when there is nothing. */
void CheckDescription(const char *path, int quiet, CheckResult *result);

#endif
