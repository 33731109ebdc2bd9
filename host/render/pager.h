/* Paging on a terminal: output longer than the screen goes through the
 * user's pager; one that quits early ends the output quietly. */
#ifndef GENSYN_HOST_PAGER_H
#define GENSYN_HOST_PAGER_H

#include <stdint.h>
#include <stdio.h>

#include "render/output.h"
#include "input/walk.h"

enum PagingWhen { PAGING_AUTO, PAGING_ALWAYS, PAGING_NEVER };

/* 0, or -1 after a usage message. */
int ReadPagingWhen(const char *command, const char *value, PagingWhen *when);

struct Pager {
    Output *out;
    FILE *pipe;      /* the pager's input once started */
    int rows;        /* of the terminal; 0 unknown */
    uint64_t lines;  /* line ends written so far */
    WalkSink inner;
};

/* out is open on standard output; when is PAGING_NEVER off a terminal. */
void StartPaging(Pager *pager, Output *out, PagingWhen when);
/* The sink that counts lines for the decision, around inner. */
WalkSink PagedSink(Pager *pager, const WalkSink *inner);
/* Closes the output and waits for the pager. 0, or -1 with errno set; a
 * pager that quit early is no failure. */
int EndPaging(Pager *pager);

#endif
