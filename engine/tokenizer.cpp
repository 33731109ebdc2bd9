/* GetToken: measures one token of the host's line and carries the lexer
 * state, so that comments run across tokens and lines. Reads the comment
 * lists and keyword buckets through the index start-up built from them;
 * writes only the host's records. A description that uses the extension
 * (strings, case-sensitive keywords, the split of punctuation) is served by
 * engine/extension.cpp, so every other takes the same path as it always has. */
#include "../platform/platform.h"
#include "rules.h"

extern "C" void GENSYN_CALL GetToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    /* Nothing to measure: an empty line, or a start outside it. */
    if (token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    if (g_syntax.index.extended) {
        ExtendedToken(token, s, avail, state, commentIndex);
        return;
    }
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;

    if (IsBlank(s[0])) {
        token->style = STYLE_SPACE;
        token->length = SameClassRun(s, limit);
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        CommentToken(token, s, avail, state, *commentIndex);
        return;
    }
    /* A word, or a run of punctuation. */
    token->length = SameClassRun(s, limit);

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
