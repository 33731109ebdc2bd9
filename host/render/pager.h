/* Paging on a terminal: output that would take more rows of the screen
 * than it has goes through the user's pager. The pager is where the
 * output's blocks go (an OutputSink): it counts the rows they would take,
 * wrapped lines by the terminal's width, and decides once where the text
 * goes, to the terminal or to the pager. One that quits early ends the
 * output quietly; one that cannot start or dies at once leaves the text
 * shown directly. */
#ifndef GENSYN_HOST_PAGER_H
#define GENSYN_HOST_PAGER_H

#include <stdint.h>
#include <stdio.h>
#include <string>

#include "render/output.h"

enum PagingWhen { PAGING_AUTO, PAGING_ALWAYS, PAGING_NEVER };

/* 0, or -1 after a usage message. */
int ReadPagingWhen(const char *command, const char *value, PagingWhen *when);

enum PagerState { PAGER_UNDECIDED, PAGER_DIRECT, PAGER_PIPE, PAGER_QUIT };

struct Pager {
    PagerState state;
    FILE *pipe;       /* the pager's input once started */
    int rows, columns; /* of the terminal; 0 unknown */
    uint64_t shownRows; /* the held output's, but for its last line */
    int column;         /* of its last line */
    int escape;         /* where in an escape sequence the held output ends */
    /* Undecided: the output so far. Paging: the first bytes sent, kept so
     * that a pager that dies at once loses none of them; cleared (and
     * keeping ends) once more was sent than one could swallow unread. */
    std::string kept;
    int keeping;
};

/* Opens out on standard output through the pager; when is PAGING_NEVER
 * off a terminal. */
void StartPaging(Pager *pager, Output *out, PagingWhen when);
/* Closes the output and waits for the pager. 0, or -1 with errno set; a
 * pager that quit early is no failure. */
int EndPaging(Pager *pager, Output *out);

#endif
