/* Line ranges and the filter. */
#include "render/lines.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "cli/report.h"

/* A line number, or the empty text when allowed. */
static int ReadLine(const char *text, size_t length, uint64_t empty, uint64_t *line)
{
    // A missing number takes the value of empty; an empty of 0 means a number is required, so the
    // text is refused.
    if (length == 0) {
        *line = empty;
        return empty ? 0 : -1;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < length; i++) {
        // Tested before multiplying: a value of at most 1844674407370955160 becomes at most
        // 18446744073709551609, so the step cannot wrap.
        if (text[i] < '0' || text[i] > '9' || value > UINT64_MAX / 10 - 1)
            return -1;
        value = value * 10 + (uint64_t)(text[i] - '0');
    }
    *line = value;
    // Zero is refused, "000" included, as lines count from 1.
    return value ? 0 : -1;
}

int ReadLineRange(const char *command, const char *option, const char *value, LineRange *range)
{
    // The first colon splits: "5:" gives 5 to UINT64_MAX, ":7" gives 1 to 7, and "1:2:3" fails on
    // its second colon.
    const char *colon = strchr(value, ':');
    size_t length = strlen(value);
    int bad;
    if (colon == NULL) {
        bad = ReadLine(value, length, 0, &range->first);
        range->last = range->first;
    } else
        bad = ReadLine(value, (size_t)(colon - value), 1, &range->first) ||
              ReadLine(colon + 1, strlen(colon + 1), UINT64_MAX, &range->last) ||
              (colon == value && colon[1] == '\0');
    // bad is tested first, since a failed side can leave range->last unwritten.
    if (bad || range->last < range->first) {
        ReportUsage(command, "'--%s' takes lines as A:B, A:, :B or A (from 1), not '%s'", option,
                    value);
        return -1;
    }
    return 0;
}

int InRanges(const std::vector<LineRange> &ranges, uint64_t line)
{
    for (const LineRange &range : ranges)
        if (line >= range.first && line <= range.last)
            return 1;
    return 0;
}

static void FilteredToken(void *context, const TokenView *token)
{
    LineFilter *filter = (LineFilter *)context;
    if (InRanges(*filter->ranges, filter->line))
        filter->inner.token(filter->inner.context, token);
}

// The break belongs to the line it ends, so the test comes before the count moves on. Hidden lines
// count too: with 3:4, *painted is 3 when the first token passes.
static void FilteredLineEnd(void *context, const char *lineBreak, int32_t length)
{
    LineFilter *filter = (LineFilter *)context;
    if (InRanges(*filter->ranges, filter->line))
        filter->inner.lineEnd(filter->inner.context, lineBreak, length);
    *filter->painted = ++filter->line;
}

static void FilteredWaiting(void *context)
{
    LineFilter *filter = (LineFilter *)context;
    filter->inner.waiting(filter->inner.context);
}

WalkSink FilteredSink(LineFilter *filter, const std::vector<LineRange> *ranges,
                      uint64_t *paintedLine, const WalkSink *inner)
{
    filter->ranges = ranges;
    filter->line = 1;
    filter->painted = paintedLine;
    filter->inner = *inner;
    // An empty list means no filtering, though InRanges would refuse every line. Otherwise the
    // sink returned points at filter, which must outlive it, as must ranges.
    if (ranges->empty())
        return *inner;
    return WalkSink{FilteredToken, FilteredLineEnd, FilteredWaiting, filter, inner->stop, NULL,
                    NULL};
}
