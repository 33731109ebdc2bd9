/* GetToken: measures one token of the host's line and carries the lexer
 * state, so that comments run across tokens and lines. Reads the comment
 * lists and keyword buckets through the index start-up built from them;
 * writes only the host's records. */
#include "../platform/platform.h"
#include "index.h"
#include "tables.h"

/* No token (and no End search) reaches further than this. */
enum { MAX_RUN = 1024 };

/* Outside a comment, after a keyword or after any other token: states of
 * the module's own, beside those a host knows (gensyn.h). */
enum { LEX_AFTER_KEYWORD = 3, LEX_AFTER_OTHER = 4 };
static_assert(LEX_AFTER_KEYWORD != LEX_IN_COMMENT && LEX_AFTER_OTHER != LEX_IN_COMMENT,
              "a host must never read the module's own states as inside a comment");

static inline bool IsBlank(unsigned char c) { return g_syntax.charClass[c] == CLASS_BLANK; }

/* Length of the run of bytes of s[0]'s class: blanks, word characters or
 * punctuation. */
static int32_t SameClassRun(const unsigned char *s, int32_t limit)
{
    unsigned char cls = g_syntax.charClass[s[0]];
    int32_t n = 1;
    while (n < limit && g_syntax.charClass[s[n]] == cls)
        n++;
    return n;
}

static int32_t NonBlankRun(const unsigned char *s, int32_t limit)
{
    int32_t n = 1;
    while (n < limit && !IsBlank(s[n]))
        n++;
    return n;
}

/* The first offset j, 0 <= j <= last, where the n bytes of end begin; -1
 * if there is none. An empty end never matches. */
static int32_t FindEnd(const unsigned char *s, int32_t last, const char *end, int32_t n)
{
    if (n == 0)
        return -1;
    unsigned char first = FoldByte((unsigned char)end[0]);
    for (int32_t j = 0; j <= last; j++)
        if (FoldByte(s[j]) == first && SameFolded(s + j + 1, end + 1, n - 1))
            return j;
    return -1;
}

/* End entry i; an empty one (never matching) past the End list. */
static Delimiter EndDelimiter(int32_t i)
{
    if (i >= 0 && i < g_syntax.index.endCount)
        return g_syntax.index.ends[i];
    Delimiter none = {"", 0};
    return none;
}

/* Inside a comment: up to and including the End delimiter, if it begins
 * within the non-blank run (it may itself hold blanks); else the run. */
static void CommentToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                         int32_t commentIndex)
{
    token->style = STYLE_COMMENT;
    int32_t run = NonBlankRun(s, avail < MAX_RUN ? avail : MAX_RUN);
    Delimiter end = EndDelimiter(commentIndex < 0 ? 0 : commentIndex);
    int32_t last = run - 1 < avail - end.length ? run - 1 : avail - end.length;
    int32_t j = FindEnd(s, last, end.text, end.length);
    if (j >= 0) {
        *state = LEX_AFTER_OTHER;
        token->length = j + end.length;
        return;
    }
    token->length = run;
}

/* A comment opens where the line goes on with a Beginning delimiter; it
 * closes at once if its End delimiter lies within the measured token. */
static bool OpensComment(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                         int32_t *commentIndex)
{
    if (!g_syntax.index.opensComment[s[0]])
        return false;
    for (int32_t i = 0; i < g_syntax.index.beginningCount; i++) {
        const Delimiter *begin = &g_syntax.index.beginnings[i];
        if (begin->length > avail || !SameFolded(s, begin->text, begin->length))
            continue;
        token->style = STYLE_COMMENT;
        *state = LEX_IN_COMMENT;
        *commentIndex = i;
        Delimiter end = EndDelimiter(i);
        int32_t j = FindEnd(s, token->length - end.length, end.text, end.length);
        if (j >= 0) {
            *state = LEX_AFTER_OTHER;
            token->length = j + end.length;
        }
        return true;
    }
    return false;
}

extern "C" void GENSYN_CALL GetToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    /* Nothing to measure: an empty line, or a start outside it. */
    if (token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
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
