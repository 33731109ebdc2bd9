/* GetToken: measures one token of the host's line and carries the lexer
 * state, so that comments run across tokens and lines; GetLineTokens
 * measures many in one call, with the same rules. Reads the comment lists
 * and keyword buckets through the index start-up built from them; writes
 * only the host's records. A description that uses the extension (strings,
 * case-sensitive keywords, the split of punctuation) is served by
 * engine/extension.cpp, so every other takes the same path as it always has. */
#include "../platform/platform.h"
#include "rules.h"

void SearchedCommentToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                          int32_t i)
{
    Delimiter end = EndDelimiter(i);
    int32_t run = NonBlankRun(s, avail < MAX_RUN ? avail : MAX_RUN);
    int32_t last = run - 1 < avail - end.length ? run - 1 : avail - end.length;
    int32_t j = FindEnd(s, last, &end, i);
    if (j >= 0) {
        *state = LEX_AFTER_OTHER;
        token->length = j + end.length;
        return;
    }
    token->length = run;
}

/* A word, a run of punctuation, or a comment's next piece. */
static GS_ALWAYS_INLINE void PlainRules(Token *token, const unsigned char *s, int32_t avail,
                                        int32_t *state, int32_t *commentIndex)
{
    if (*state == LEX_IN_COMMENT) {
        CommentToken(token, s, avail, state, *commentIndex);
        return;
    }
    token->length = SameClassRun(s, avail < MAX_RUN ? avail : MAX_RUN);

    if (OpensComment(token, s, avail, state, commentIndex))
        return;
    if (KeywordInIndex(s, token->length)) {
        token->style = STYLE_KEYWORD;
        *state = LEX_AFTER_KEYWORD;
        return;
    }
    token->style = STYLE_OTHER;
    *state = LEX_AFTER_OTHER;
}

/* Its own function, so that GetToken saves no registers before it has
 * chosen. */
static GS_NOINLINE void PlainToken(Token *token, const unsigned char *s, int32_t avail,
                                   int32_t *state, int32_t *commentIndex)
{
    PlainRules(token, s, avail, state, commentIndex);
}

extern "C" void GENSYN_CALL GetToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    /* Nothing to measure: an empty line, or a start outside it. */
    if (token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    if (BlankRun(token, s, avail, *state))
        return;
    if (!g_syntax.index.extended)
        PlainToken(token, s, avail, state, commentIndex);
    else if (g_syntax.index.constructs)
        ConstructsToken(token, s, avail, state, commentIndex);
    else
        ExtendedToken(token, s, avail, state, commentIndex);
}

extern "C" int32_t GENSYN_CALL GetLineTokens(const TextLine *line, int32_t start, int32_t stop,
                                             MeasuredToken *tokens, int32_t room, int32_t *state,
                                             int32_t *commentIndex)
{
    if (stop > line->length)
        stop = line->length;
    if (start < 0 || start >= stop || room <= 0)
        return 0;
    if (g_syntax.index.extended)
        return ExtendedLineTokens(line, start, stop, tokens, room, state, commentIndex);
    return LineTokens<PlainRules>(line, start, stop, tokens, room, state, commentIndex);
}
