/* The tool's walk over inputs cut at random: a small read buffer and reads
 * of the sizes the input's first bytes choose must give the tokens of the
 * whole lines read at once (without a language, the same text per line
 * and style), every byte once, and each line ended once; and so must the
 * walk through a line entry that answers as the language's GetToken, and
 * the walk spread over threads. */
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "../host/tests/walk_model.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    /* Byte 0: with or without the language; 1: the buffer; 2-3: read sizes. */
    const Language *language = data[0] & 1 ? ModelLanguage() : NULL;
    size_t room = language ? 4200 + data[1] : 2 + data[1] % 32;
    std::vector<size_t> chunks = {(size_t)data[2] % 64 + 1, (size_t)data[3] * 37 % 5000 + 1};
    std::string input((const char *)data + 4, size - 4);

    WalkRun whole = RunWalk(input, language, 1 << 22, {});
    WalkRun cut = RunWalk(input, language, room, chunks);
    FUZZ_CHECK(whole.result == 0 && cut.result == 0);
    if (language) {
        FUZZ_CHECK(cut.events == whole.events && cut.places == whole.places);
        /* A small buffer that the first read fills: the walk spreads over
         * threads, in chunks of a few lines. */
        size_t small = 64 + data[1];
        WalkRun spread = RunWalk(input, language, small, {small, chunks[0], chunks[1]});
        FUZZ_CHECK(spread.result == 0 && spread.events == whole.events &&
                   spread.states == whole.states && spread.places == whole.places);
        /* The line entry answers as GetToken: the same walk through it,
         * to a sink that takes its tokens one or many at a time. */
        for (bool atOnce : {false, true}) {
            WalkRun byLine = RunWalk(input, ModelLanguage(true), room, chunks, -1, NULL, atOnce);
            FUZZ_CHECK(byLine.result == 0 && byLine.events == whole.events &&
                       byLine.states == whole.states);
        }
    } else
        FUZZ_CHECK(Merged(cut.events) == Merged(whole.events));
    std::string text;
    for (const WalkEvent &event : cut.events)
        text += event.text;
    FUZZ_CHECK(text == input);
    return 0;
}
