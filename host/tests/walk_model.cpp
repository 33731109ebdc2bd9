// The in-memory walk: a reader over a string, the model language, and the
// recording sink.
#include "walk_model.h"

#include <errno.h>
#include <string.h>

#include "input/walk.h"

// Runs a walk entirely in memory so that its output can be compared. RunWalk wraps a string in a
// Source, which ReadSource hands to the reader piece by piece, and the recording callbacks append
// what the sink receives to a WalkRun. ModelLanguage supplies the tokens through ModelToken,
// called directly or in a loop by ModelLineTokens, with the state and comment index carried from
// token to token. Merged and Shown then turn recorded events into a form that tests can compare
// and print.
static int Class(unsigned char c)
{
    if (c == ' ' || c == '\t')
        return 0;
    // Setting bit 0x20 folds capitals onto small letters, so 'X' (0x58) tests as 'x' (0x78). Bytes
    // from 0x80 up count as word bytes, while '_' falls through to punctuation.
    if ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80)
        return 1;
    return 2;
}

static void ModelToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const char *s = token->line->text + token->start;
    int32_t avail = token->line->length - token->start;
    if (avail <= 0)
        return;
    int cls = Class((unsigned char)s[0]);
    int32_t n = 1;
    while (n < avail && n < 1024 && Class((unsigned char)s[n]) == cls)
        n++;
    token->length = n;
    // Blanks are split off before the state is looked at, so they get STYLE_SPACE even inside a
    // comment and leave the state as it was.
    if (cls == 0) {
        token->style = STYLE_SPACE;
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        token->style = STYLE_COMMENT;
        for (int32_t j = 0; j < 1024 && j + 2 <= avail; j++)
            if (s[j] == '*' && s[j + 1] == '/') {
                token->length = j + 2;
                *state = STYLE_OTHER;
                return;
            }
        return;
    }
    if (avail >= 2 && s[0] == '/' && s[1] == '*') {
        token->style = STYLE_COMMENT;
        token->length = 2;
        *state = LEX_IN_COMMENT;
        *commentIndex = 0;
        return;
    }
    token->style = cls == 1 ? STYLE_KEYWORD : STYLE_OTHER;
    *state = token->style;
}

static int32_t ModelLineTokens(const TextLine *line, int32_t start, int32_t stop,
                               MeasuredToken *tokens, int32_t room, int32_t *state,
                               int32_t *commentIndex)
{
    int32_t count = 0;
    // Here stop bounds where a token starts, not where it ends. Since at is below the line's
    // length, ModelToken gives at least one byte and the loop advances.
    for (int32_t at = start; at < stop && at < line->length && count < room; count++) {
        Token token = {STYLE_OTHER, line, at, 0};
        ModelToken(&token, state, commentIndex);
        tokens[count] = {token.length, token.style, *state, *commentIndex};
        at += token.length;
    }
    return count;
}

const Language *ModelLanguage(bool byLine)
{
    static Language languages[2];
    static int made;
    if (!made) {
        made = 1;
        for (Language &language : languages) {
            strcpy(language.name, "model");
            language.getToken = ModelToken;
            language.getLineTokens = NULL;
            language.styles = NULL;
            language.styleCount = 0;
            language.fileTypes = NULL;
            language.lineEnds.endEmpty = {0};
            language.lineEnds.longestDelimiter = 2;
        }
        languages[1].getLineTokens = ModelLineTokens;
    }
    return &languages[byLine ? 1 : 0];
}

// Borrows the input and the chunk sizes, which must outlive the walk; at counts the bytes handed
// over so far.
struct Source {
    const std::string *input;
    size_t at;
    const std::vector<size_t> *chunks;
    size_t next;
    long failAfter;
};

static int64_t ReadSource(void *context, char *buffer, size_t room)
{
    Source *source = (Source *)context;
    if (source->failAfter >= 0 && source->at >= (size_t)source->failAfter) {
        errno = EIO;
        return -1;
    }
    size_t n = source->input->size() - source->at;
    if (!source->chunks->empty()) {
        // Sizes repeat in a cycle: {3, 1} allows 3, 1, 3, 1 bytes. A size of 0 would return 0,
        // just as the end of the input does.
        size_t chunk = (*source->chunks)[source->next++ % source->chunks->size()];
        n = chunk < n ? chunk : n;
    }
    if (n > room)
        n = room;
    // Cuts the read to end exactly at failAfter, so the error comes on the next call: chunks of 4
    // with failAfter 15 give 4, 4, 4, 3, then -1.
    if (source->failAfter >= 0 && source->at + n > (size_t)source->failAfter)
        n = (size_t)source->failAfter - source->at;
    memcpy(buffer, source->input->data() + source->at, n);
    source->at += n;
    return (int64_t)n;
}

static void RecordToken(void *context, const TokenView *token)
{
    WalkRun *run = (WalkRun *)context;
    run->events.push_back(WalkEvent{token->style, std::string(token->text, (size_t)token->length)});
    run->states.insert(run->states.end(), {token->state, token->commentIndex});
    // The cast through uint32_t keeps a negative state within 32 bits, so -1 is stored as
    // 4294967295.
    run->places.insert(run->places.end(),
                       {token->line, token->column, (uint64_t)(uint32_t)token->stateBefore});
}

// The tokens lie end to end from text, so each length leads to the next piece. No places are
// recorded on this path.
static void RecordTokens(void *context, const char *text, const MeasuredToken *tokens,
                         int32_t count)
{
    WalkRun *run = (WalkRun *)context;
    for (int32_t i = 0; i < count; i++) {
        std::string piece(text, (size_t)tokens[i].length);
        run->events.push_back(WalkEvent{tokens[i].style, piece});
        run->states.insert(run->states.end(), {tokens[i].state, tokens[i].commentIndex});
        text += tokens[i].length;
    }
}

static void RecordLineEnd(void *context, const char *lineBreak, int32_t length)
{
    WalkRun *run = (WalkRun *)context;
    run->events.push_back(WalkEvent{LINE_END, std::string(lineBreak, (size_t)length)});
}

static void RecordWaiting(void *) {}

WalkRun RunWalk(const std::string &input, const Language *language, size_t room,
                const std::vector<size_t> &chunks, long failAfter, const int *stop, bool atOnce,
                bool here)
{
    WalkRun run;
    Source source = {&input, 0, &chunks, 0, failAfter};
    WalkReader reader;
    run.result = StartReader(&reader, ReadSource, &source, room);
    if (run.result != 0)
        return run;
    WalkSink sink = {RecordToken, RecordLineEnd, RecordWaiting, &run, stop,
                     atOnce ? RecordTokens : NULL, NULL};
    PeekReader(&reader, 64);
    run.result = here ? WalkHere(&reader, language, &sink) : WalkInput(&reader, language, &sink);
    // Taken before EndReader, whose clean-up could change errno, and only on failure, as a
    // successful walk may leave an old value there.
    run.failure = run.result ? errno : 0;
    EndReader(&reader);
    return run;
}

std::vector<WalkEvent> Merged(const std::vector<WalkEvent> &events)
{
    std::vector<WalkEvent> merged;
    for (const WalkEvent &event : events) {
        // Line ends are never joined, so empty lines stay separate events and text never merges
        // across a break.
        if (event.style != LINE_END && !merged.empty() && merged.back().style == event.style)
            merged.back().text += event.text;
        else
            merged.push_back(event);
    }
    return merged;
}

std::string Shown(const std::vector<WalkEvent> &events)
{
    std::string shown;
    for (const WalkEvent &event : events) {
        shown += event.style == LINE_END ? "<" : "[" + std::to_string(event.style) + "]";
        for (char c : event.text)
            shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        shown += event.style == LINE_END ? ">" : "";
    }
    return shown;
}
