/* The token rules step by step: blanks, the comment's End delimiter found by
 * position in the End list, a Beginning delimiter by walking its list, the
 * keyword by walking its bucket. Slow and obvious on purpose. */
#include "token_model.h"

#include <string.h>

#include "../engine/tables.h"

/* No token is longer, and no delimiter longer than this ever matches. */
enum { LIMIT = 1024 };

static bool Blank(unsigned char c) { return c == ' ' || c == '\t'; }

static bool Word(unsigned char c)
{
    return c == '$' || c == '#' || c == '_' || IsCharAlphaNumericA((char)c);
}

static bool Folded(const unsigned char *s, const char *p, int32_t n)
{
    // There is no bounds check here: callers make sure that n bytes are left at s.
    for (int32_t i = 0; i < n; i++)
        if (FoldByte(s[i]) != FoldByte((unsigned char)p[i]))
            return false;
    return true;
}

/* End entry i by position: empty strings count, "" at or past the end. */
static const char *EndEntry(int32_t i)
{
    const char *e = g_syntax.commentEnd;
    if (i < 0 || i >= g_syntax.commentEndCount)
        return "";
    // Each step skips one string and its NUL, so in "a", "", "b" entry 2 is "b".
    for (; i > 0; i--)
        e += strlen(e) + 1;
    return e;
}

void ModelToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    // Constructs are asked about first, so they win when the extension is in use too.
    if (ModelUsesConstructs()) {
        ModelConstructsToken(token, state, commentIndex);
        return;
    }
    if (ModelUsesExtension()) {
        ModelExtendedToken(token, state, commentIndex);
        return;
    }
    const TextLine *line = token->line;
    if (line->length <= 0 || token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    int32_t n = 1;

    // Tested before the comment state, so blanks inside a comment become space tokens and leave
    // the state alone.
    if (Blank(s[0])) {
        while (n < limit && Blank(s[n]))
            n++;
        token->style = STYLE_SPACE;
        token->length = n;
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        token->style = STYLE_COMMENT;
        if (g_syntax.commentEnd) {
            const char *end = EndEntry(*commentIndex < 0 ? 0 : *commentIndex);
            int32_t m = (int32_t)strlen(end);
            // Only the byte where the End starts must not be blank; the End itself may hold
            // blanks. Without m > 0 an empty End would match at once and close the comment.
            for (int32_t j = 0; m > 0 && m <= LIMIT && j <= avail - m && j < LIMIT && !Blank(s[j]);
                 j++) {
                if (Folded(s + j, end, m)) {
                    *state = 4;
                    token->length = j + m;
                    return;
                }
            }
        }
        // No End starts in this run, so the state stays and the comment goes on in the next token.
        while (n < limit && !Blank(s[n]))
            n++;
        token->length = n;
        return;
    }
    bool word = Word(s[0]);
    // The run ends where word and punctuation bytes meet: "a+=b" gives "a", "+=" and "b".
    while (n < limit && !Blank(s[n]) && Word(s[n]) == word)
        n++;
    token->length = n;

    int32_t i = 0;
    for (const char *b = g_syntax.commentBeginning; b && *b; b += strlen(b) + 1, i++) {
        int32_t bn = (int32_t)strlen(b);
        // This compares a prefix, not the whole token, so a Beginning "rem" also turns "Remark"
        // into a comment.
        if (bn > avail || bn > LIMIT || !Folded(s, b, bn))
            continue;
        token->style = STYLE_COMMENT;
        *state = LEX_IN_COMMENT;
        *commentIndex = i;
        if (g_syntax.commentEnd == NULL)
            return;
        const char *end = EndEntry(i);
        int32_t m = (int32_t)strlen(end);
        // The search starts at 0, so an End equal to its Beginning closes the comment in the same
        // token.
        for (int32_t j = 0; m > 0 && j <= token->length - m; j++) {
            if (Folded(s + j, end, m)) {
                *state = 4;
                token->length = j + m;
                break;
            }
        }
        return;
    }
    for (const char *k = g_syntax.keywords[FoldByte(s[0])]; k && *k; k += strlen(k) + 1) {
        // Equal lengths make this a match of the whole token, so keyword "int" does not match
        // "integer".
        if ((int32_t)strlen(k) == token->length && Folded(s, k, token->length)) {
            token->style = STYLE_KEYWORD;
            *state = 3;
            return;
        }
    }
    token->style = STYLE_OTHER;
    *state = 4;
}
