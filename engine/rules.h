/* The token rules GetToken is made of, shared by the plain path
 * (engine/tokenizer.cpp) and the extension's (engine/extension.cpp). */
#ifndef GENSYN_RULES_H
#define GENSYN_RULES_H

#include "index.h"
#include "prefix.h"
#include "tables.h"

/* No token (and no comment's End search) reaches further than this. A
 * delimiter longer than this never matches: start-up leaves such Beginnings
 * out of the prefix trees and the End searches skip such Ends, so that no
 * description can make a position cost more than a token's length. */
enum { MAX_RUN = GENSYN_MAX_TOKEN };

/* Outside a comment or string, after a keyword or after any other token:
 * states of the module's own, beside those a host knows (gensyn.h). */
enum { LEX_AFTER_KEYWORD = 3, LEX_AFTER_OTHER = 4 };
static_assert(LEX_AFTER_KEYWORD != LEX_IN_COMMENT && LEX_AFTER_OTHER != LEX_IN_COMMENT &&
                  LEX_AFTER_KEYWORD != LEX_IN_STRING && LEX_AFTER_OTHER != LEX_IN_STRING,
              "a host must never read the module's own states as inside a comment or string");

static inline bool IsBlank(unsigned char c) { return g_syntax.charClass[c] == CLASS_BLANK; }

/* Length of the run of bytes of s[0]'s class: blanks, word characters or
 * punctuation. Four bytes to a test of the limit: every token's bytes pass
 * here. */
static inline int32_t SameClassRun(const unsigned char *s, int32_t limit)
{
    const unsigned char *classOf = g_syntax.charClass;
    unsigned char cls = classOf[s[0]];
    int32_t n = 1;
    for (; n + 4 <= limit; n += 4) {
        if (classOf[s[n]] != cls)
            return n;
        if (classOf[s[n + 1]] != cls)
            return n + 1;
        if (classOf[s[n + 2]] != cls)
            return n + 2;
        if (classOf[s[n + 3]] != cls)
            return n + 3;
    }
    while (n < limit && classOf[s[n]] == cls)
        n++;
    return n;
}

static inline int32_t NonBlankRun(const unsigned char *s, int32_t limit)
{
    int32_t n = 1;
    while (n < limit && !IsBlank(s[n]))
        n++;
    return n;
}

/* Whether the n bytes of d begin at s (folded); n >= 1. */
static inline bool DelimiterAt(const unsigned char *s, const Delimiter *d)
{
    return FoldByte(s[0]) == FoldByte((unsigned char)d->text[0]) &&
           SameFolded(s + 1, d->text + 1, d->length - 1);
}

/* The first offset j, 0 <= j <= last, where the n bytes of End entry i
 * begin; -1 if there is none. An empty end, or one longer than a token,
 * never matches; a long one is found through its borders. */
static inline int32_t FindEnd(const unsigned char *s, int32_t last, const Delimiter *end,
                              int32_t i)
{
    if (end->length == 0 || end->length > MAX_RUN)
        return -1;
    if (end->length > SHORT_END && i < g_syntax.index.endCount)
        return FindLongEnd(s, last, end, g_syntax.index.endBorders[i]);
    for (int32_t j = 0; j <= last; j++)
        if (DelimiterAt(s + j, end))
            return j;
    return -1;
}

/* End entry i; an empty one (never matching) past the End list. */
static inline Delimiter EndDelimiter(int32_t i)
{
    if (i >= 0 && i < g_syntax.index.endCount)
        return g_syntax.index.ends[i];
    Delimiter none = {"", 0};
    return none;
}

/* The comment's token when End entry i is short or empty: the run and the
 * search for the End in one pass over the bytes, which stops only at a
 * blank or at a byte the End may begin with (none, for an empty one). */
static GS_ALWAYS_INLINE void ShortEndToken(Token *token, const unsigned char *s, int32_t avail,
                                           int32_t limit, const Delimiter *end,
                                           const unsigned char *stop, int32_t *state)
{
    int32_t lastStart = avail - end->length;
    int32_t n = 0;
    for (;;) {
        /* s[0] is never a blank: the blanks before it were a token. */
        if ((stop[s[n]] & STOP_END) && n <= lastStart &&
            SameFolded(s + n + 1, end->text + 1, end->length - 1)) {
            *state = LEX_AFTER_OTHER;
            token->length = n + end->length;
            return;
        }
        n++;
        for (; n + 4 <= limit; n += 4) {
            if (stop[s[n]])
                break;
            if (stop[s[n + 1]]) {
                n += 1;
                break;
            }
            if (stop[s[n + 2]]) {
                n += 2;
                break;
            }
            if (stop[s[n + 3]]) {
                n += 3;
                break;
            }
        }
        while (n < limit && !stop[s[n]])
            n++;
        if (n >= limit || (stop[s[n]] & STOP_BLANK)) {
            token->length = n;
            return;
        }
    }
}

/* The comment's token for End entry i without a stop table: the
 * non-blank run, then the End searched for in it. Rare: out of line. */
void SearchedCommentToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                          int32_t i);

/* Inside a comment: up to and including the End delimiter, if it begins
 * within the non-blank run (it may itself hold blanks); else the run.
 * The first End entries, short or empty, have a stop table. */
static GS_ALWAYS_INLINE void CommentToken(Token *token, const unsigned char *s, int32_t avail,
                                int32_t *state, int32_t commentIndex)
{
    const ListIndex *index = &g_syntax.index;
    token->style = STYLE_COMMENT;
    int32_t i = commentIndex < 0 ? 0 : commentIndex;
    if (i < END_STOP_KINDS && i < index->endCount && index->ends[i].length <= SHORT_END)
        ShortEndToken(token, s, avail, avail < MAX_RUN ? avail : MAX_RUN, &index->ends[i],
                      index->endStops[i], state);
    else
        SearchedCommentToken(token, s, avail, state, i);
}

/* A comment opens where the line goes on with a Beginning delimiter, the
 * first listed one that fits; it closes at once if its End delimiter lies
 * within the measured token. */
static GS_ALWAYS_INLINE bool OpensComment(Token *token, const unsigned char *s, int32_t avail,
                                int32_t *state, int32_t *commentIndex)
{
    if (!g_syntax.index.commentTree.first[s[0]])
        return false;
    int32_t i = PrefixMatch(&g_syntax.index.commentTree, s, avail);
    if (i < 0)
        return false;
    token->style = STYLE_COMMENT;
    *state = LEX_IN_COMMENT;
    *commentIndex = i;
    Delimiter end = EndDelimiter(i);
    int32_t j = FindEnd(s, token->length - end.length, &end, i);
    if (j >= 0) {
        *state = LEX_AFTER_OTHER;
        token->length = j + end.length;
    }
    return true;
}

/* Blanks are the same on both paths, but inside a string. */
static GS_ALWAYS_INLINE bool BlankRun(Token *token, const unsigned char *s, int32_t avail,
                                      int32_t state)
{
    if (!IsBlank(s[0]) || (state == LEX_IN_STRING && g_syntax.index.stringCount > 0))
        return false;
    token->style = STYLE_SPACE;
    token->length = SameClassRun(s, avail < MAX_RUN ? avail : MAX_RUN);
    return true;
}

/* Where the byte-by-byte walk of a string, standing at *at, goes on to
 * reach to: false, with the token made, when it ends on an escape first
 * (the line's last byte, or one whose pair would cross the cap). */
bool EscapesUpTo(Token *token, const unsigned char *s, int32_t *at, int32_t to, int32_t avail,
                 int32_t limit, const StringKind *kind, int32_t *state);

typedef void TokenRules(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                        int32_t *commentIndex);

/* GetLineTokens' loop over a line, with one path's rules inlined into it;
 * start < stop <= line->length and room > 0. */
template <TokenRules rules>
static GS_ALWAYS_INLINE int32_t LineTokens(const TextLine *line, int32_t start, int32_t stop,
                                           MeasuredToken *tokens, int32_t room, int32_t *state,
                                           int32_t *commentIndex)
{
    const unsigned char *text = (const unsigned char *)line->text;
    int32_t length = line->length;
    int32_t lexState = *state, index = *commentIndex;
    Token token;
    token.line = line; /* some rules look at where the token stands */
    int32_t count = 0;
    for (int32_t at = start; at < stop && count < room; at += token.length) {
        const unsigned char *s = text + at;
        token.start = at;
        if (!BlankRun(&token, s, length - at, lexState))
            rules(&token, s, length - at, &lexState, &index);
        MeasuredToken *out = &tokens[count++];
        out->length = token.length;
        out->style = token.style;
        out->state = lexState;
        out->commentIndex = index;
    }
    *state = lexState;
    *commentIndex = index;
    return count;
}

/* The extension's rules, for a description that uses it but not the
 * second part (ConstructsToken, for one that does): the token at s of the
 * non-empty rest of a line, where s[0] is no blank outside a string
 * (GetToken measures those). */
void ExtendedToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                   int32_t *commentIndex);
void ConstructsToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                     int32_t *commentIndex);

/* GetLineTokens for such a description (its arguments checked). */
int32_t ExtendedLineTokens(const TextLine *line, int32_t start, int32_t stop, MeasuredToken *tokens,
                           int32_t room, int32_t *state, int32_t *commentIndex);

#endif
