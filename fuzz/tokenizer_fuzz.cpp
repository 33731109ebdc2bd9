/* Fuzzes GetToken with tables from an arbitrary description and arbitrary
 * lines, starts, lexer states and comment indices. Each line lies in a heap
 * block of exactly its length, so a read past it is caught, and every answer
 * must equal that of the plain model over the raw lists (token_model.cpp,
 * extension_model.cpp for a description with strings or options, and
 * constructs_model.cpp for one that uses the second part, continued states
 * read as the inside ones they stand for).
 *
 * Input: the description up to the first NUL; then records of a control byte
 * c, a 16-bit little-endian line length, a 32-bit start when c & 2, a 32-bit
 * state and comment index when c & 1, and the line's bytes. With c & 2 one
 * call is made at that start; otherwise the line is walked token by token
 * from 0 as a host does, the state carried from the record before unless c & 1
 * gives one. GetLineTokens must give the same answers: for the one call
 * with room for one token, and for the walk in calls of room 1 + (c >> 3) % 8,
 * the line handed over in two windows when c & 4, as the tool's walk hands
 * over a long line. */
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "../engine/tables.h"
#include "fuzz_support.h"
#include "token_model.h"

enum { MAX_RUN = 1024, SENTINEL = -12345 };

struct Input {
    const uint8_t *at;
    size_t left;
};

static uint32_t TakeWord(Input *in, int bytes)
{
    uint32_t word = 0;
    for (int i = 0; i < bytes && in->left > 0; i++, in->at++, in->left--)
        word |= (uint32_t)*in->at << (8 * i);
    return word;
}

/* The longest End, or with nested comments the longest comment delimiter:
 * how far past the cap a comment token may reach. */
static int32_t LongestEnd(bool constructs)
{
    int32_t longest = 0;
    for (int32_t i = 0; i < g_syntax.commentEndCount; i++) {
        int32_t n = (int32_t)strlen(StringListEntry(g_syntax.commentEnd, g_syntax.commentEndCount, i));
        if (n > longest)
            longest = n;
    }
    for (const char *b = g_syntax.commentBeginning; constructs && b && *b; b += strlen(b) + 1)
        if ((int32_t)strlen(b) > longest)
            longest = (int32_t)strlen(b);
    return longest;
}

/* The states a token outside a comment or string leaves, with the second
 * part: after a token of each style, and inside a directive line. */
static bool OutsideState(int32_t state, bool constructs)
{
    if (state == 2 || state == 3 || state == 4)
        return true;
    return constructs && ((state >= STYLE_NUMBER && state <= STYLE_FUNCTION) ||
                          state == LEX_COMMENT_CONTINUED);
}

/* Only blanks from at to the line's end. */
static bool LastButBlanks(const TextLine *line, int32_t at)
{
    for (int32_t i = at; i < line->length; i++)
        if (line->text[i] != ' ' && line->text[i] != '\t')
            return false;
    return true;
}

/* The string kind a comment index names, a place inside it set apart. */
static int32_t KindOf(int32_t index) { return index < 0 ? 0 : index & LEX_KIND_MASK; }

/* One call, checked against what the tokenizer promises; returns the length
 * and gives the style. */
static int32_t CheckCall(const TextLine *line, int32_t start, int32_t *state, int32_t *index,
                         int32_t longestEnd, bool strings, bool constructs, int32_t *style)
{
    Token token = {SENTINEL, line, start, SENTINEL};
    int32_t before = *state, indexBefore = *index;
    /* A continued state is read as the inside one, but at blanks. */
    bool continues = constructs && g_syntax.index.continues;
    int32_t inside = before;
    if (continues && before == LEX_COMMENT_CONTINUED)
        inside = LEX_IN_COMMENT;
    if (continues && before == LEX_STRING_CONTINUED)
        inside = LEX_IN_STRING;
    Token model = token;
    int32_t modelState = *state, modelIndex = *index;
    ModelToken(&model, &modelState, &modelIndex);
    GetToken(&token, state, index);
    *style = token.style;
    FUZZ_CHECK(token.style == model.style && token.length == model.length);
    FUZZ_CHECK(*state == modelState && *index == modelIndex);
    FUZZ_CHECK(token.line == line && token.start == start);
    if (line->length <= 0 || start < 0 || start >= line->length) {
        FUZZ_CHECK(token.style == SENTINEL && token.length == SENTINEL);
        FUZZ_CHECK(*state == before && *index == indexBefore);
        return 0;
    }
    int32_t avail = line->length - start;
    FUZZ_CHECK(token.length >= 1 && token.length <= avail);
    int32_t styles = constructs ? STYLE_COUNT_MAX : strings ? STYLE_COUNT_WITH_STRINGS : STYLE_COUNT;
    FUZZ_CHECK(token.style >= STYLE_SPACE && token.style < styles);
    bool directive = constructs && before == LEX_IN_DIRECTIVE;
    bool interpolates = g_syntax.index.interpolates;
    if (token.style == STYLE_STRING) {
        /* Strings never cross the cap, and keep their kind while open. */
        FUZZ_CHECK(token.length <= MAX_RUN);
        FUZZ_CHECK(*state == LEX_IN_STRING || *state == 4 || (directive && *state == LEX_IN_DIRECTIVE) ||
                   (continues && *state == LEX_STRING_CONTINUED && token.length == avail));
        FUZZ_CHECK(inside != LEX_IN_STRING || *index == indexBefore ||
                   (interpolates && (*index & LEX_KIND_MASK) == KindOf(indexBefore)));
        return token.length;
    }
    FUZZ_CHECK(inside != LEX_IN_STRING || !strings || interpolates ||
               (token.style == STYLE_SPACE && before == LEX_STRING_CONTINUED));
    if (token.style == STYLE_SPACE) {
        FUZZ_CHECK(*state == before && *index == indexBefore && token.length <= MAX_RUN);
        for (int32_t i = 0; i < token.length; i++)
            FUZZ_CHECK(line->text[start + i] == ' ' || line->text[start + i] == '\t');
        return token.length;
    }
    FUZZ_CHECK(line->text[start] != ' ' && line->text[start] != '\t');
    if (inside == LEX_IN_STRING && strings) {
        /* Code inside a string, or a bare name: the string goes on, its kind
         * kept (an index a host made up, negative, may stay as it came). */
        FUZZ_CHECK(*state == LEX_IN_STRING &&
                   (*index == indexBefore || (*index & LEX_KIND_MASK) == KindOf(indexBefore)));
        FUZZ_CHECK(token.style != STYLE_COMMENT && token.style != STYLE_PREPROCESSOR);
        FUZZ_CHECK(token.length <= MAX_RUN);
        return token.length;
    }
    FUZZ_CHECK(OutsideState(*state, constructs));
    bool closed = token.style == STYLE_COMMENT && (*state == 4 || constructs);
    FUZZ_CHECK(token.length <= MAX_RUN || (closed && token.length <= MAX_RUN - 1 + longestEnd));
    FUZZ_CHECK(*state != LEX_COMMENT_CONTINUED ||
               (token.style == STYLE_COMMENT && LastButBlanks(line, start + token.length)));
    if (inside == LEX_IN_COMMENT) {
        /* A nested comment's depth may change, its kind never. */
        FUZZ_CHECK(token.style == STYLE_COMMENT);
        FUZZ_CHECK(*index == indexBefore ||
                   (constructs && (*index & LEX_KIND_MASK) == (indexBefore < 0 ? 0 : indexBefore & LEX_KIND_MASK)));
    } else if (token.style == STYLE_PREPROCESSOR) {
        FUZZ_CHECK(*state == LEX_IN_DIRECTIVE || (*state == 4 && avail <= MAX_RUN));
        FUZZ_CHECK(*index == indexBefore);
    } else {
        FUZZ_CHECK(token.style == STYLE_COMMENT || *state == token.style);
        FUZZ_CHECK(token.style == STYLE_COMMENT || *index == indexBefore);
    }
    return token.length;
}

static bool SameToken(const MeasuredToken &a, const MeasuredToken &b)
{
    return a.length == b.length && a.style == b.style && a.state == b.state &&
           a.commentIndex == b.commentIndex;
}

/* The line's tokens from GetLineTokens, room at a time, first those that
 * begin before split, then the rest. */
static std::vector<MeasuredToken> LineTokensOf(const TextLine *line, int32_t split, int32_t room,
                                           int32_t *state, int32_t *index)
{
    std::vector<MeasuredToken> got;
    std::vector<MeasuredToken> batch((size_t)room);
    int32_t at = 0;
    for (int32_t stop : {split, line->length}) {
        while (at < stop) {
            int32_t n = GetLineTokens(line, at, stop, batch.data(), room, state, index);
            FUZZ_CHECK(n >= 1 && n <= room);
            for (int32_t i = 0; i < n; i++) {
                got.push_back(batch[(size_t)i]);
                at += batch[(size_t)i].length;
            }
            /* Fewer than room only at stop; none beginning at or after it. */
            FUZZ_CHECK(n == room || at >= stop);
            FUZZ_CHECK(at - batch[(size_t)n - 1].length < stop);
        }
    }
    FUZZ_CHECK(GetLineTokens(line, at, line->length, batch.data(), room, state, index) == 0);
    return got;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *nul = (const uint8_t *)memchr(data, 0, size);
    size_t descriptionSize = nul ? (size_t)(nul - data) : size;
    if (FuzzWriteDescription(data, descriptionSize) != 0)
        return 0;
    if (!FuzzAttach()) {
        FuzzDetach();
        return 0;
    }
    bool constructs = ModelUsesConstructs();
    int32_t longestEnd = LongestEnd(constructs);
    bool strings = g_syntax.stringBeginning && g_syntax.stringBeginning[0];
    Input in = {data + descriptionSize, size - descriptionSize};
    if (in.left > 0)
        TakeWord(&in, 1); /* the NUL */
    int32_t state = 0, index = 0;
    while (in.left > 0) {
        uint32_t control = TakeWord(&in, 1);
        size_t length = TakeWord(&in, 2);
        int32_t start = (control & 2) ? (int32_t)TakeWord(&in, 4) : 0;
        if (control & 1) {
            state = (int32_t)TakeWord(&in, 4);
            index = (int32_t)TakeWord(&in, 4);
        }
        if (length > in.left)
            length = in.left;
        char *bytes = (char *)malloc(length);
        if (length)
            memcpy(bytes, in.at, length);
        in.at += length;
        in.left -= length;
        TextLine line = {{0, 0}, bytes, (int32_t)length};

        if (control & 2) {
            int32_t lineState = state, lineIndex = index;
            MeasuredToken one = {SENTINEL, SENTINEL, SENTINEL, SENTINEL};
            int32_t n = GetLineTokens(&line, start, line.length, &one, 1, &lineState, &lineIndex);
            int32_t style;
            int32_t length = CheckCall(&line, start, &state, &index, longestEnd, strings, constructs,
                                       &style);
            MeasuredToken expected = {length, style, state, index};
            FUZZ_CHECK(n == (length > 0 ? 1 : 0) && lineState == state && lineIndex == index);
            FUZZ_CHECK(n == 0 || SameToken(one, expected));
        } else {
            int32_t lineState = state, lineIndex = index;
            std::vector<MeasuredToken> walked;
            for (int32_t at = 0; at < line.length;) {
                int32_t style;
                int32_t length = CheckCall(&line, at, &state, &index, longestEnd, strings,
                                           constructs, &style);
                walked.push_back({length, style, state, index});
                at += length;
            }
            int32_t split = (control & 4) ? line.length / 2 : line.length;
            std::vector<MeasuredToken> got =
                LineTokensOf(&line, split, 1 + (int32_t)(control >> 3) % 8, &lineState, &lineIndex);
            FUZZ_CHECK(got.size() == walked.size() && lineState == state && lineIndex == index);
            for (size_t i = 0; i < got.size(); i++)
                FUZZ_CHECK(SameToken(got[i], walked[i]));
        }
        free(bytes);
    }
    FuzzDetach();
    return 0;
}
