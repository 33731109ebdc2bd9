/* The text the benchmarks colour: the system's C headers, or generated C-like
 * text where there are none, so every run on a machine measures the same bytes. */
#ifndef GENSYN_BENCH_CORPUS_H
#define GENSYN_BENCH_CORPUS_H

#include <stddef.h>

#include <string>

/* About 25 MB, the size the figures are quoted for. */
enum { CORPUS_BYTES = 25000000 };

/* Fills *text with exactly bytes bytes: /usr/include's *.h files in sorted
 * path order, repeated if they are too few, or generated text. *source says
 * which. 0 on success, -1 when nothing could be made. */
int BuildCorpus(size_t bytes, std::string *text, const char **source);

#endif
