/* Paging on a terminal: output longer than the screen goes through the
 * user's pager. The pager is where the output's blocks go (an OutputSink)
 * and a sink around the painter's that counts what the screen would show;
 * it decides once where the text goes: to the terminal or to the pager.
 * One that quits early ends the output quietly; one that cannot start or
 * dies at once leaves the text shown directly. */
#ifndef GENSYN_HOST_PAGER_H
#define GENSYN_HOST_PAGER_H

#include <stdint.h>
#include <stdio.h>
#include <string>

#include "render/output.h"
#include "input/walk.h"

enum PagingWhen { PAGING_AUTO, PAGING_ALWAYS, PAGING_NEVER };

/* 0, or -1 after a usage message. */
int ReadPagingWhen(const char *command, const char *value, PagingWhen *when);

enum PagerState { PAGER_UNDECIDED, PAGER_DIRECT, PAGER_PIPE, PAGER_QUIT };

struct Pager {
    Output *out;      /* what the paged sink decides for */
    PagerState state;
    FILE *pipe;       /* the pager's input once started */
    int rows;         /* of the terminal; 0 unknown */
    uint64_t lines;   /* line ends written so far */
    /* Undecided: the output so far. Paging: the first bytes sent, kept so
     * that a pager that dies at once loses none of them; cleared (and
     * keeping ends) once more was sent than one could swallow unread. */
    std::string kept;
    int keeping;
    WalkSink inner;
};

/* Opens out on standard output through the pager; when is PAGING_NEVER
 * off a terminal. */
void StartPaging(Pager *pager, Output *out, PagingWhen when);
/* The sink that counts lines for the decision, around inner. */
WalkSink PagedSink(Pager *pager, const WalkSink *inner);
/* Closes the output and waits for the pager. 0, or -1 with errno set; a
 * pager that quit early is no failure. */
int EndPaging(Pager *pager, Output *out);

#endif
