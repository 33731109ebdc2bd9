// The walk run in memory, for its test and its fuzzer: input handed over
// in chunks of chosen sizes, a small language whose tokens look as far
// ahead as the module's may, and a transcript of what the sink received.
#ifndef GENSYN_HOST_TESTS_WALK_MODEL_H
#define GENSYN_HOST_TESTS_WALK_MODEL_H

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "languages/language.h"

// Words, blanks and punctuation runs of up to 1024 bytes; "/*" opens a
// comment that "*/" closes, searched for as far as the module searches.
// byLine: the same answers through a line entry as well.
const Language *ModelLanguage(bool byLine = false);

enum { LINE_END = -100 };

struct WalkEvent {
    int style; // the token's, or LINE_END with text the line break
    std::string text;
    bool operator==(const WalkEvent &o) const { return style == o.style && text == o.text; }
};

struct WalkRun {
    std::vector<WalkEvent> events;
    std::vector<int32_t> states; // per token: the state and comment index after it
    std::vector<uint64_t> places; // per token handed with its view: line, column, state before
    int result;  // of WalkInput
    int failure; // errno after it
};

// chunks: the sizes of successive reads, repeated; failAfter: a read error
// once that many bytes were handed over (-1 for none).
// stop: the sink's stop flag. atOnce: the sink takes a line entry's tokens
// many at a time. here: through WalkHere, on this thread alone.
WalkRun RunWalk(const std::string &input, const Language *language, size_t room,
                const std::vector<size_t> &chunks, long failAfter = -1,
                const int *stop = nullptr, bool atOnce = false, bool here = false);

// Neighbouring tokens of one style joined: without a language, what any
// cut of the input must give alike.
std::vector<WalkEvent> Merged(const std::vector<WalkEvent> &events);

// The events written out, for a failure's message.
std::string Shown(const std::vector<WalkEvent> &events);

#endif
