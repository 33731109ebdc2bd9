/* The floors GetToken is measured against: the same blank / word /
 * punctuation runs, classified by the module's own table, with no comment
 * or keyword work. */
#ifndef GENSYN_BENCH_FLOOR_H
#define GENSYN_BENCH_FLOOR_H

#include "../include/gensyn.h"

/* GetToken's shape: one run per call, style 1 for blanks and 4 otherwise,
 * the state written as GetToken writes it. Lives in its own file so the
 * caller cannot inline it, as a host cannot inline GetToken. */
void GENSYN_CALL SplitOneRun(Token *token, int32_t *state, int32_t *commentIndex);

#endif
