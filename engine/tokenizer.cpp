/* GetToken: measures one token of the host's line and carries the lexer
 * state, so that comments run across tokens and lines. Reads the comment
 * lists and keyword buckets; writes only the host's records. */
#include <string.h>

#include "../platform/platform.h"
#include "tables.h"

/* No token (and no End search) reaches further than this. */
enum { MAX_RUN = 1024 };

enum { LEX_AFTER_KEYWORD = 3, LEX_AFTER_OTHER = 4 };

static inline bool IsBlank(unsigned char c) { return g_syntax.charClass[c] == CLASS_BLANK; }

/* Same bytes, 'A'-'Z' folded; n bytes of both are readable. */
static bool SameFolded(const unsigned char *text, const char *pattern, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (FoldByte(text[i]) != FoldByte((unsigned char)pattern[i]))
            return false;
    return true;
}

/* Length of the run of bytes of class cls (or, with invert, of any other
 * class) at s; s[0] belongs to it. */
static int32_t RunLength(const unsigned char *s, int32_t limit, unsigned char cls, bool invert)
{
    int32_t n = 1;
    while (n < limit && (g_syntax.charClass[s[n]] == cls) != invert)
        n++;
    return n;
}

/* Inside a comment: up to and including the End delimiter, if the non-blank
 * run holds it; else the non-blank run. */
static void CommentToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                         int32_t commentIndex)
{
    token->style = STYLE_COMMENT;
    if (g_syntax.commentEnd) {
        const char *end = StringListEntry(g_syntax.commentEnd, g_syntax.commentEndCount,
                                          commentIndex < 0 ? 0 : commentIndex);
        int32_t n = (int32_t)strlen(end);
        for (int32_t j = 0; n > 0 && j <= avail - n && j < MAX_RUN && !IsBlank(s[j]); j++) {
            if (SameFolded(s + j, end, n)) {
                *state = LEX_AFTER_OTHER;
                token->length = j + n;
                return;
            }
        }
    }
    token->length = RunLength(s, avail < MAX_RUN ? avail : MAX_RUN, CLASS_BLANK, true);
}

/* A comment opens where the line goes on with a Beginning delimiter; it
 * closes at once if its End delimiter lies within the measured token. */
static bool OpensComment(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                         int32_t *commentIndex)
{
    const char *begin = g_syntax.commentBeginning;
    if (begin == NULL)
        return false;
    for (int32_t i = 0; *begin; begin += strlen(begin) + 1, i++) {
        int32_t n = (int32_t)strlen(begin);
        if (n > avail || !SameFolded(s, begin, n))
            continue;
        token->style = STYLE_COMMENT;
        *state = LEX_IN_COMMENT;
        *commentIndex = i;
        if (g_syntax.commentEnd == NULL)
            return true;
        const char *end = StringListEntry(g_syntax.commentEnd, g_syntax.commentEndCount, i);
        int32_t m = (int32_t)strlen(end);
        for (int32_t j = 0; m > 0 && j <= token->length - m; j++) {
            if (SameFolded(s + j, end, m)) {
                *state = LEX_AFTER_OTHER;
                token->length = j + m;
                break;
            }
        }
        return true;
    }
    return false;
}

static bool IsKeyword(const unsigned char *s, int32_t length)
{
    const char *entry = g_syntax.keywords[KeywordBucket(s[0])];
    if (entry == NULL)
        return false;
    for (; *entry; entry += strlen(entry) + 1)
        if ((int32_t)strlen(entry) == length && SameFolded(s, entry, length))
            return true;
    return false;
}

extern "C" void GENSYN_CALL GetToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    /* Nothing to measure: an empty line, or a start outside it. */
    if (line->length <= 0 || token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;

    if (IsBlank(s[0])) {
        token->style = STYLE_SPACE;
        token->length = RunLength(s, limit, CLASS_BLANK, false);
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        CommentToken(token, s, avail, state, *commentIndex);
        return;
    }
    if (g_syntax.charClass[s[0]] == CLASS_WORD)
        token->length = RunLength(s, limit, CLASS_WORD, false);
    else
        token->length = RunLength(s, limit, CLASS_PUNCTUATION, false);

    if (OpensComment(token, s, avail, state, commentIndex))
        return;
    if (IsKeyword(s, token->length)) {
        token->style = STYLE_KEYWORD;
        *state = LEX_AFTER_KEYWORD;
        return;
    }
    token->style = STYLE_OTHER;
    *state = LEX_AFTER_OTHER;
}
