/* Line ranges: -r shows only some lines of a file, -H marks some. The
 * filter is a sink in front of the painter's that passes the lines in its
 * ranges and keeps the painter's line numbers those of the file. */
#ifndef GENSYN_HOST_LINES_H
#define GENSYN_HOST_LINES_H

#include <stdint.h>
#include <vector>

#include "input/walk.h"

struct LineRange {
    uint64_t first, last; /* from 1, both in */
};

/* "A:B", "A:", ":B" or "A": 0, or -1 after a usage message naming option. */
int ReadLineRange(const char *command, const char *option, const char *value, LineRange *range);
int InRanges(const std::vector<LineRange> &ranges, uint64_t line);

struct LineFilter {
    const std::vector<LineRange> *ranges;
    uint64_t line;     /* of the token or line end coming */
    uint64_t *painted; /* the painter's line, set to the file's */
    WalkSink inner;
};

/* The sink that passes only the lines in ranges to inner. */
WalkSink FilteredSink(LineFilter *filter, const std::vector<LineRange> *ranges,
                      uint64_t *paintedLine, const WalkSink *inner);

#endif
