/* The token rules of the format's second part, taken on the extension's
 * path only: numbers, the word groups' styles, directive lines, function
 * names, nested comments, literals of a fixed length and continuation. */
#ifndef GENSYN_CONSTRUCTS_H
#define GENSYN_CONSTRUCTS_H

#include "rules.h"

/* Nesting deeper than this is counted as this deep: the depth less one
 * must fit the comment index's high bits and keep it positive. */
enum { MAX_DEPTH = 0x8000 };

/* Inside a comment of a kind that nests: measures the token and carries
 * the depth. False, touching nothing, when the comment index names a kind
 * that does not nest. */
bool NestedCommentToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                        int32_t *commentIndex);

/* After the token that opened comment kind i (run bytes long, as measured
 * before any End was looked for): the opening measured again when the kind
 * nests. */
void NestedOpening(Token *token, const unsigned char *s, int32_t run, int32_t avail,
                   int32_t kind, int32_t *state, int32_t *commentIndex);

bool NestsAt(int32_t kind);

/* A literal of a kind with a Length: its token, when its End follows (or,
 * without an End, its characters are there) within the length. */
bool LiteralToken(Token *token, const unsigned char *s, int32_t open, int32_t avail,
                  const StringKind *kind, int32_t *state);

/* A continued state as the inside one it stands for; any other as it is.
 * On every token's path where a kind continues: never a call. */
static inline void ReadContinued(int32_t *state)
{
    if (*state == LEX_COMMENT_CONTINUED)
        *state = LEX_IN_COMMENT;
    else if (*state == LEX_STRING_CONTINUED)
        *state = LEX_IN_STRING;
}

/* A directive line's token or a number, at a token that no comment or
 * string opens; false when it is neither. */
bool ConstructToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state);

/* The length of the number at s, or 0 when none begins there or the
 * description declares no numbers. */
int32_t NumberAt(const unsigned char *s, int32_t avail);

/* Whether the token of length bytes at s is its line's last but blanks,
 * as far as a token may look: within MAX_RUN of its start. */
static inline bool LastOnLine(const unsigned char *s, int32_t length, int32_t avail)
{
    if (avail > MAX_RUN)
        return false;
    for (int32_t i = length; i < avail; i++)
        if (!IsBlank(s[i]))
            return false;
    return true;
}

/* A directive line's token, measured: the line goes on past it unless it
 * is the line's last but blanks and does not end with a backslash. */
static inline void DirectiveToken(Token *token, const unsigned char *s, int32_t avail,
                                  int32_t *state)
{
    token->style = STYLE_PREPROCESSOR;
    bool last = LastOnLine(s, token->length, avail);
    *state = last && s[token->length - 1] != '\\' ? LEX_AFTER_OTHER : LEX_IN_DIRECTIVE;
}

/* The rest of ContinueComment, once its guard has found a continuation
 * byte for the comment's kind. */
void ContinueCommentOfKind(const Token *token, const unsigned char *s, int32_t avail,
                           int32_t *state, int32_t kind);

/* After a comment token of a kind with a continuation byte: the continued
 * state when the comment is open, the token ends with that byte and is its
 * line's last but blanks. The guard in line: it follows every comment
 * token, and most kinds have no such byte. */
static inline void ContinueComment(const Token *token, const unsigned char *s, int32_t avail,
                                   int32_t *state, int32_t commentIndex)
{
    const ListIndex *index = &g_syntax.index;
    if (*state != LEX_IN_COMMENT || index->continuationCount == 0)
        return;
    int32_t kind = commentIndex < 0 ? 0 : commentIndex & LEX_KIND_MASK;
    if (kind < index->continuationCount && index->continuation[kind] != 0)
        ContinueCommentOfKind(token, s, avail, state, kind);
}

/* Whether the word token names a function by following a definition word
 * and blanks on its line. */
bool AfterDefinition(const Token *token);

/* '$(' and '#(' are no calls, and a name never begins with a digit. */
static inline bool MayNameFunction(const unsigned char *s)
{
    return s[0] != '$' && s[0] != '#' && !(s[0] >= '0' && s[0] <= '9');
}

/* Whether the word of length bytes at s is a call's name: just before '('.
 * Without a call out, so that the common token's path saves no registers. */
static inline bool IsCallName(const unsigned char *s, int32_t length, int32_t avail)
{
    return g_syntax.functions && length < avail && s[length] == '(' && MayNameFunction(s);
}

/* Whether the word token of length bytes names a function: a call's name,
 * or the word after a definition word. On most words' path: in line. */
static inline bool IsFunctionName(const Token *token, const unsigned char *s, int32_t length,
                                  int32_t avail)
{
    if (IsCallName(s, length, avail))
        return true;
    return g_syntax.index.definitionCount > 0 && MayNameFunction(s) && AfterDefinition(token);
}

#endif
