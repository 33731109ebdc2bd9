/* The token rules of the extension: strings, which run to their End
 * delimiter with nothing opening or matching inside them; keywords matched
 * only as written; and a punctuation run cut before a comment or string
 * opening inside it. Everything else follows the plain rules. */
#include "../platform/platform.h"
#include "constructs.h"
#include "interpolation.h"
#include "rules.h"

/* The prefix walk, out of line: only a token whose first byte may open
 * something takes it. */
static GS_NOINLINE int32_t OpeningAt(const PrefixTree *tree, const unsigned char *s,
                                     int32_t avail)
{
    return PrefixMatch(tree, s, avail);
}

/* Kind i of the string lists by position: no End and no escape past them. */
static StringKind KindOf(int32_t i)
{
    if (i >= 0 && i < g_syntax.index.kindCount)
        return g_syntax.index.stringKinds[i];
    StringKind none = {{"", 0}, -1, 0, false, false, NULL};
    return none;
}

bool EscapesUpTo(Token *token, const unsigned char *s, int32_t *at, int32_t to, int32_t avail,
                 int32_t limit, const StringKind *kind, int32_t *state)
{
    int32_t j = *at;
    for (; j < to; j++) {
        if (s[j] != kind->escape)
            continue;
        if (j + 1 == avail) {
            token->length = avail;
            *state = kind->continued ? LEX_STRING_CONTINUED : LEX_IN_STRING;
            return false;
        }
        if (j + 1 == limit) {
            token->length = j;
            *state = LEX_IN_STRING;
            return false;
        }
        j++;
    }
    *at = j;
    return true;
}

/* StringRest for an End longer than SHORT_END: its matches found in one
 * pass through its borders, each taken only where the walk would have
 * looked for it (neither an escape nor the byte after one). */
static GS_NOINLINE void LongStringRest(Token *token, const unsigned char *s, int32_t j,
                                       int32_t avail, const StringKind *kind, int32_t *state)
{
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    const unsigned char *d = (const unsigned char *)kind->end.text;
    int32_t n = kind->end.length;
    /* The latest start that counts; no End longer than a token has borders. */
    int32_t last = limit - 1 < avail - n ? limit - 1 : avail - n;
    const uint16_t *borders = kind->borders;
    token->style = STYLE_STRING;
    int32_t walk = j;
    for (int32_t i = j, q = 0; borders && i < last + n; i++) {
        q = BorderStep(d, borders, q, FoldByte(s[i]));
        int32_t m = i - q + 1;
        if (m > last) /* what is left begins too late to count */
            break;
        if (q < n)
            continue;
        if (!EscapesUpTo(token, s, &walk, m, avail, limit, kind, state))
            return;
        if (walk == m && s[m] != kind->escape) {
            token->length = m + n <= MAX_RUN ? m + n : m; /* m > 0: the next call begins with it */
            *state = m + n <= MAX_RUN ? LEX_AFTER_OTHER : LEX_IN_STRING;
            return;
        }
        q = borders[n - 1];
    }
    if (!EscapesUpTo(token, s, &walk, limit, avail, limit, kind, state))
        return;
    token->length = walk;
    *state = LEX_IN_STRING;
}

/* The string token from offset j of it on: up to and including its End
 * delimiter, an escape taking the byte after it along. A token stays within
 * MAX_RUN bytes and never splits an escape from its byte or an End
 * delimiter, so the next call goes on from where this one stopped. */
static void StringRest(Token *token, const unsigned char *s, int32_t j, int32_t avail,
                       const StringKind *kind, int32_t *state)
{
    const Delimiter *end = &kind->end;
    /* Longer ones are looked for through their borders, or never close a
     * string if longer than a token, as for comments. */
    if (end->length > SHORT_END) {
        LongStringRest(token, s, j, avail, kind, state);
        return;
    }
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    bool closable = end->length > 0;
    token->style = STYLE_STRING;
    for (; j < limit; j++) {
        if (s[j] == kind->escape) {
            if (j + 1 == avail) { /* the line's last byte escapes nothing, */
                token->length = avail; /* but may continue the string */
                *state = kind->continued ? LEX_STRING_CONTINUED : LEX_IN_STRING;
                return;
            }
            if (j + 1 == limit) /* the pair would cross the cap */
                break;
            j++;
            continue;
        }
        if (closable && end->length <= avail - j && DelimiterAt(s + j, end)) {
            if (j + end->length <= MAX_RUN) {
                token->length = j + end->length;
                *state = LEX_AFTER_OTHER;
                return;
            }
            break; /* j > 0: the next call begins with the End */
        }
    }
    token->length = j;
    *state = LEX_IN_STRING;
}

static bool OpensString(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                        int32_t *commentIndex)
{
    if (!g_syntax.index.stringTree.first[s[0]])
        return false;
    int32_t i = OpeningAt(&g_syntax.index.stringTree, s, avail);
    if (i < 0)
        return false;
    StringKind kind = KindOf(i);
    int32_t open = g_syntax.index.stringBeginnings[i].length;
    if (kind.length > 0) {
        if (!LiteralToken(token, s, open, avail, &kind, state))
            return false;
        *commentIndex = i;
        return true;
    }
    if (g_syntax.index.interpolates) {
        InterpolatedOpening(token, s, open, avail, i, state, commentIndex);
        return true;
    }
    *commentIndex = i;
    StringRest(token, s, open < MAX_RUN ? open : MAX_RUN, avail, &kind, state);
    return true;
}

/* CutBeforeOpening from k, a byte that may open something, on: where a
 * Beginning is long, in one pass along the trees' links rather than a walk
 * from each byte. */
static GS_NOINLINE int32_t CutFrom(const unsigned char *s, int32_t k, int32_t length,
                                   int32_t avail)
{
    const ListIndex *index = &g_syntax.index;
    if (index->cutsAlongLinks)
        return EarliestMatch(&index->stringTree, s, k,
                             EarliestMatch(&index->commentTree, s, k, length, avail), avail);
    for (; k < length; k++)
        if (index->opensAny[s[k]] && (OpeningAt(&index->commentTree, s + k, avail - k) >= 0 ||
                                      OpeningAt(&index->stringTree, s + k, avail - k) >= 0))
            return k;
    return length;
}

/* Where, after its first byte, the punctuation run of length bytes holds a
 * comment or string opening; else length. Most runs hold no byte that may
 * open one, and are passed over without a call. */
static int32_t CutBeforeOpening(const unsigned char *s, int32_t length, int32_t avail)
{
    for (int32_t k = 1; k < length; k++)
        if (g_syntax.index.opensAny[s[k]])
            return CutFrom(s, k, length, avail);
    return length;
}

/* With the split, a comment opened at a token's start takes its whole run,
 * nothing in it cut, and looks for its End only after its Beginning, so no
 * byte serves both delimiters. */
static bool OpensCommentInRun(Token *token, const unsigned char *s, int32_t run, int32_t avail,
                              int32_t *state, int32_t *commentIndex)
{
    if (!g_syntax.index.commentTree.first[s[0]])
        return false;
    int32_t i = OpeningAt(&g_syntax.index.commentTree, s, avail);
    if (i < 0)
        return false;
    token->style = STYLE_COMMENT;
    token->length = run;
    *state = LEX_IN_COMMENT;
    *commentIndex = i;
    int32_t open = g_syntax.index.beginnings[i].length;
    Delimiter end = EndDelimiter(i);
    if (open >= run)
        return true;
    int32_t j = FindEnd(s + open, run - open - end.length, &end, i);
    if (j >= 0) {
        *state = LEX_AFTER_OTHER;
        token->length = open + j + end.length;
    }
    return true;
}

/* The comment the token opens, under the split's rule or the plain one. */
static bool OpensCommentHere(Token *token, const unsigned char *s, int32_t run, int32_t avail,
                             int32_t *state, int32_t *commentIndex)
{
    if (g_syntax.splitPunctuation)
        return OpensCommentInRun(token, s, run, avail, state, commentIndex);
    return OpensComment(token, s, avail, state, commentIndex);
}

/* The style of a token no comment, string, directive or number took. */
static GS_ALWAYS_INLINE void WordToken(Token *token, const unsigned char *s, int32_t avail,
                                       int32_t *state, bool masksPassed = false)
{
    int32_t length = token->length;
    int32_t style = g_syntax.caseSensitive ? WordStyleInIndex(s, length, true, masksPassed)
                                           : WordStyleInIndex(s, length, false, masksPassed);
    if (style == 0 && g_syntax.charClass[s[0]] == CLASS_WORD &&
        IsFunctionName(token, s, length, avail))
        style = STYLE_FUNCTION;
    if (style == 0)
        style = STYLE_OTHER;
    token->style = style;
    *state = style;
}

/* The comment or string opened by the token, under the second part's rules:
 * a comment kind that nests, a string that leaves a directive going on. */
static bool OpensWithConstructs(Token *token, const unsigned char *s, int32_t run, int32_t avail,
                                int32_t *state, int32_t *commentIndex)
{
    bool directive = *state == LEX_IN_DIRECTIVE && g_syntax.index.markCount > 0;
    if (OpensCommentHere(token, s, run, avail, state, commentIndex)) {
        if (NestsAt(*commentIndex))
            NestedOpening(token, s, run, avail, *commentIndex, state, commentIndex);
        ContinueComment(token, s, avail, state, *commentIndex);
        return true;
    }
    if (!OpensString(token, s, avail, state, commentIndex))
        return false;
    if (directive && *state == LEX_AFTER_OTHER && !LastOnLine(s, token->length, avail))
        *state = LEX_IN_DIRECTIVE;
    return true;
}

/* The token's length from its run: cut before any opening inside a run of
 * punctuation, under the split. */
static GS_ALWAYS_INLINE int32_t SplitRun(const unsigned char *s, int32_t run, int32_t avail)
{
    if (run > 1 && g_syntax.splitPunctuation && g_syntax.charClass[s[0]] == CLASS_PUNCTUATION)
        return CutBeforeOpening(s, run, avail);
    return run;
}

/* The second part's path: the extension's with its rules added. */
static GS_ALWAYS_INLINE void ConstructsRules(Token *token, const unsigned char *s, int32_t avail,
                                             int32_t *state, int32_t *commentIndex)
{
    const ListIndex *index = &g_syntax.index;
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    if (index->continues)
        ReadContinued(state);
    if (*state == LEX_IN_STRING && index->stringCount > 0) {
        if (index->interpolates) {
            InterpolatedToken(token, s, avail, state, commentIndex);
            return;
        }
        StringKind kind = KindOf(*commentIndex < 0 ? 0 : *commentIndex);
        StringRest(token, s, 0, avail, &kind, state);
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        if (index->nestedCount == 0 ||
            !NestedCommentToken(token, s, avail, state, commentIndex))
            CommentToken(token, s, avail, state, *commentIndex);
        ContinueComment(token, s, avail, state, *commentIndex);
        return;
    }
    int32_t run = SameClassRun(s, limit);
    token->length = SplitRun(s, run, avail);
    /* Most tokens can begin nothing but a word: one look-up says so. */
    unsigned char starts = index->starts[s[0]];
    if ((starts & START_OPENING) &&
        OpensWithConstructs(token, s, run, avail, state, commentIndex))
        return;
    bool directive = *state == LEX_IN_DIRECTIVE && index->markCount > 0;
    if ((directive || (starts & (START_MARK | START_NUMBER))) &&
        ConstructToken(token, s, avail, state))
        return;
    WordToken(token, s, avail, state);
}

/* A word that may be in a group, once measured. */
static GS_NOINLINE void GroupWordToken(Token *token, const unsigned char *s, int32_t avail,
                                       int32_t *state)
{
    WordToken(token, s, avail, state, true);
}

/* A punctuation run that begins nothing, once measured: cut before any
 * opening inside it under the split, then styled as a word would be. */
static GS_NOINLINE void CutRunToken(Token *token, const unsigned char *s, int32_t avail,
                                    int32_t *state)
{
    token->length = CutBeforeOpening(s, token->length, avail);
    WordToken(token, s, avail, state);
}

/* Inside a comment of a kind that does not nest, and on a directive's
 * line where the token opens nothing: after the common token the most
 * frequent, and each far lighter than the whole of the rules. */
static GS_NOINLINE void InCommentToken(Token *token, const unsigned char *s, int32_t avail,
                                       int32_t *state, int32_t *commentIndex)
{
    CommentToken(token, s, avail, state, *commentIndex);
    ContinueComment(token, s, avail, state, *commentIndex);
}

static GS_NOINLINE void InDirectiveToken(Token *token, const unsigned char *s, int32_t avail,
                                         int32_t *state)
{
    token->length = SplitRun(s, SameClassRun(s, avail < MAX_RUN ? avail : MAX_RUN), avail);
    DirectiveToken(token, s, avail, state);
}

static GS_NOINLINE void AnyConstructsToken(Token *token, const unsigned char *s, int32_t avail,
                                           int32_t *state, int32_t *commentIndex)
{
    ConstructsRules(token, s, avail, state, commentIndex);
}

/* States in which a token may be inside something: a string, a comment, a
 * directive line, or a continued one. */
static const uint32_t INSIDE_STATES = 1u << LEX_IN_COMMENT | 1u << LEX_IN_STRING |
                                      1u << LEX_IN_DIRECTIVE | 1u << LEX_COMMENT_CONTINUED |
                                      1u << LEX_STRING_CONTINUED;

enum { COMMON_DONE, COMMON_GROUP, COMMON_CUT, COMMON_NOT };

/* Most tokens are a word or punctuation that begins nothing, outside
 * everything: those are measured here, without a call. COMMON_GROUP: a
 * word the keyword masks let through, measured; COMMON_CUT: such a run of
 * punctuation under the split, measured; COMMON_NOT: any other,
 * untouched. */
static GS_ALWAYS_INLINE int CommonToken(Token *token, const unsigned char *s, int32_t avail,
                                        int32_t *state)
{
    const ListIndex *index = &g_syntax.index;
    uint32_t at = (uint32_t)*state;
    if ((at < 32 && (INSIDE_STATES >> at & 1)) || index->starts[s[0]] != 0 ||
        index->definitionCount > 0)
        return COMMON_NOT;
    unsigned char cls = g_syntax.charClass[s[0]];
    int32_t length = SameClassRun(s, avail < MAX_RUN ? avail : MAX_RUN);
    token->length = length;
    if (length > 1 && g_syntax.splitPunctuation && cls == CLASS_PUNCTUATION)
        return COMMON_CUT;
    uint64_t bit = (uint64_t)1 << (length < 63 ? length : 63);
    if (index->keywordStarts[s[0]] & index->keywordEnds[s[length - 1]] & bit)
        return COMMON_GROUP;
    /* No definition words here: a function's name is a call's. */
    int32_t style = cls == CLASS_WORD && IsCallName(s, length, avail) ? STYLE_FUNCTION : STYLE_OTHER;
    token->style = style;
    *state = style;
    return COMMON_DONE;
}

/* The common token in line, the others through calls: tail calls in
 * GetToken's path, so that it saves no registers for the common token. */
static GS_ALWAYS_INLINE void ConstructsLineRules(Token *token, const unsigned char *s,
                                                 int32_t avail, int32_t *state,
                                                 int32_t *commentIndex)
{
    int left = CommonToken(token, s, avail, state);
    if (left == COMMON_GROUP)
        GroupWordToken(token, s, avail, state);
    else if (left == COMMON_CUT)
        CutRunToken(token, s, avail, state);
    else if (left == COMMON_NOT && *state == LEX_IN_COMMENT && g_syntax.index.nestedCount == 0)
        InCommentToken(token, s, avail, state, commentIndex);
    else if (left == COMMON_NOT && *state == LEX_IN_DIRECTIVE && g_syntax.index.markCount > 0 &&
             !(g_syntax.index.starts[s[0]] & START_OPENING))
        InDirectiveToken(token, s, avail, state);
    else if (left == COMMON_NOT)
        AnyConstructsToken(token, s, avail, state, commentIndex);
}

void ConstructsToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                     int32_t *commentIndex)
{
    ConstructsLineRules(token, s, avail, state, commentIndex);
}

/* The extension's rules without the second part, which GetToken and
 * GetLineTokens choose before these. */
static GS_ALWAYS_INLINE void ExtendedRules(Token *token, const unsigned char *s, int32_t avail,
                                           int32_t *state, int32_t *commentIndex)
{
    const ListIndex *index = &g_syntax.index;
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;

    /* Blanks too belong to a string. */
    if (*state == LEX_IN_STRING && index->stringCount > 0) {
        StringKind kind = KindOf(*commentIndex < 0 ? 0 : *commentIndex);
        StringRest(token, s, 0, avail, &kind, state);
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        CommentToken(token, s, avail, state, *commentIndex);
        return;
    }
    int32_t run = SameClassRun(s, limit), length = SplitRun(s, run, avail);
    token->length = length;

    /* Most tokens open nothing: one look-up turns them away. */
    if (index->opensAny[s[0]] && (OpensCommentHere(token, s, run, avail, state, commentIndex) ||
                                  OpensString(token, s, avail, state, commentIndex)))
        return;
    bool keyword = g_syntax.caseSensitive ? KeywordInIndex(s, length, true)
                                          : KeywordInIndex(s, length, false);
    if (keyword) {
        token->style = STYLE_KEYWORD;
        *state = LEX_AFTER_KEYWORD;
        return;
    }
    token->style = STYLE_OTHER;
    *state = LEX_AFTER_OTHER;
}

void ExtendedToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                   int32_t *commentIndex)
{
    ExtendedRules(token, s, avail, state, commentIndex);
}

int32_t ExtendedLineTokens(const TextLine *line, int32_t start, int32_t stop, MeasuredToken *tokens,
                           int32_t room, int32_t *state, int32_t *commentIndex)
{
    if (g_syntax.index.constructs)
        return LineTokens<ConstructsLineRules>(line, start, stop, tokens, room, state,
                                               commentIndex);
    return LineTokens<ExtendedRules>(line, start, stop, tokens, room, state, commentIndex);
}
