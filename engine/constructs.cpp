/* The second part's token rules. Each is reached only when the description
 * declares it, so a description without them meets none of this. */
#include "constructs.h"

static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

static bool IsWordByte(unsigned char c) { return g_syntax.charClass[c] == CLASS_WORD; }

/* ---- Nested comments: the kind in the index's low bits, the depth less
 * one above them. */

bool NestsAt(int32_t kind)
{
    const ListIndex *index = &g_syntax.index;
    return kind >= 0 && kind < index->nestedCount && index->nested[kind];
}

static Delimiter NestedBeginning(int32_t kind)
{
    const ListIndex *index = &g_syntax.index;
    Delimiter none = {"", 0};
    return kind < index->beginningCount ? index->beginnings[kind] : none;
}

/* A delimiter longer than a token never matches, in a comment that nests
 * as in any other. */
static Delimiter Matchable(Delimiter d)
{
    if (d.length > MAX_RUN)
        d.length = 0;
    return d;
}

/* NestedScan where the Beginning or End is long: the next of each found by
 * a search that goes on from where it stopped, so the run is read once. */
static GS_NOINLINE int32_t LongNestedScan(const unsigned char *s, int32_t j, int32_t run,
                                          int32_t avail, int32_t kind, int32_t *depth)
{
    const ListIndex *index = &g_syntax.index;
    Delimiter open = Matchable(NestedBeginning(kind)), end = Matchable(EndDelimiter(kind));
    DelimiterSearch opens, ends;
    StartSearch(&opens, &open, index->nestedBorders[kind], j);
    StartSearch(&ends, &end, kind < index->endCount ? index->endBorders[kind] : NULL, j);
    int32_t stop = run;
    while (j < run) {
        /* Where both begin, the End is taken. */
        int32_t closing = NextMatch(&ends, s, j, run, avail);
        int32_t opening = NextMatch(&opens, s, j, closing, avail);
        if (opening < closing) {
            j = opening + open.length;
            if (*depth < MAX_DEPTH)
                ++*depth;
        } else if (closing < run) {
            j = closing + end.length;
            if (--*depth == 0)
                return j;
        } else {
            break;
        }
        if (j > stop)
            stop = j;
    }
    return stop;
}

/* Each Beginning of the kind one deeper, each End one shallower, from
 * offset j of the run; the length up to the End that closes the comment
 * (depth 0), else of the run and any delimiter begun within it. */
static int32_t NestedScan(const unsigned char *s, int32_t j, int32_t run, int32_t avail,
                          int32_t kind, int32_t *depth)
{
    if (g_syntax.index.nested[kind] == NESTS_LONG)
        return LongNestedScan(s, j, run, avail, kind, depth);
    Delimiter open = Matchable(NestedBeginning(kind)), end = Matchable(EndDelimiter(kind));
    int32_t stop = run;
    while (j < run) {
        if (end.length > 0 && end.length <= avail - j && DelimiterAt(s + j, &end)) {
            j += end.length;
            if (--*depth == 0)
                return j;
        } else if (open.length > 0 && open.length <= avail - j && DelimiterAt(s + j, &open)) {
            j += open.length;
            if (*depth < MAX_DEPTH)
                ++*depth;
        } else {
            j++;
        }
        if (j > stop)
            stop = j;
    }
    return stop;
}

static void NestedResult(Token *token, int32_t length, int32_t kind, int32_t depth,
                         int32_t *state, int32_t *commentIndex)
{
    token->style = STYLE_COMMENT;
    token->length = length;
    if (depth == 0) {
        *state = LEX_AFTER_OTHER;
        *commentIndex = kind;
        return;
    }
    *state = LEX_IN_COMMENT;
    *commentIndex = kind | (depth - 1) << 16;
}

bool NestedCommentToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                        int32_t *commentIndex)
{
    int32_t kind = *commentIndex < 0 ? 0 : *commentIndex & LEX_KIND_MASK;
    if (!NestsAt(kind))
        return false;
    int32_t depth = *commentIndex < 0 ? 1 : (*commentIndex >> 16) + 1;
    int32_t run = NonBlankRun(s, avail < MAX_RUN ? avail : MAX_RUN);
    int32_t length = NestedScan(s, 0, run, avail, kind, &depth);
    NestedResult(token, length, kind, depth, state, commentIndex);
    return true;
}

void NestedOpening(Token *token, const unsigned char *s, int32_t run, int32_t avail,
                   int32_t kind, int32_t *state, int32_t *commentIndex)
{
    int32_t depth = 1;
    int32_t open = g_syntax.index.beginnings[kind].length;
    int32_t length = open < run ? NestedScan(s, open, run, avail, kind, &depth) : run;
    NestedResult(token, length, kind, depth, state, commentIndex);
}

/* ---- Literals of a fixed length: a character is a byte, or an escape with
 * the byte after it, with the UTF-8 continuation bytes that follow. */

/* Where the escape sequence at j ends, for a kind whose escapes are
 * sequences: after the escape, a run of word bytes ('x7f', 'u', 'n') or one
 * other byte, then a braced run of word bytes right after it ('{1F600}'). */
static int32_t SequenceEnd(const unsigned char *s, int32_t j, int32_t limit)
{
    if (++j >= limit)
        return j;
    if (!IsWordByte(s[j]))
        return j + 1;
    while (j < limit && IsWordByte(s[j]))
        j++;
    if (j >= limit || s[j] != '{')
        return j;
    int32_t k = j + 1;
    while (k < limit && IsWordByte(s[k]))
        k++;
    return k < limit && s[k] == '}' ? k + 1 : j;
}

bool LiteralToken(Token *token, const unsigned char *s, int32_t open, int32_t avail,
                  const StringKind *kind, int32_t *state)
{
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    const Delimiter *end = &kind->end;
    int32_t j = open;
    for (int32_t chars = 0;; chars++) {
        if (end->length > 0 && end->length <= limit - j && DelimiterAt(s + j, end)) {
            j += end->length;
            break;
        }
        if (end->length == 0 && chars == kind->length)
            break;
        if (chars == kind->length || j >= limit)
            return false;
        if (s[j] == kind->escape && kind->sequences)
            j = SequenceEnd(s, j, limit);
        else
            j += s[j] == kind->escape && j + 1 < limit ? 2 : 1;
        while (j < limit && s[j] >= 0x80 && s[j] <= 0xBF)
            j++;
    }
    token->style = STYLE_STRING;
    token->length = j;
    *state = LEX_AFTER_OTHER;
    return true;
}

/* ---- Directive lines: from a mark that is its line's first non-blank
 * byte to the line's end, which a '\' as its last byte but blanks puts
 * off. The module ends the line itself: blanks are measured before the
 * rules are chosen, so the last token that is not blanks ends it. */

static bool LineStartsAt(const Token *token)
{
    const unsigned char *text = (const unsigned char *)token->line->text;
    for (int32_t i = token->start - 1; i >= 0; i--)
        if (!IsBlank(text[i]))
            return false;
    return true;
}

static bool OpensDirective(const Token *token, const unsigned char *s, int32_t avail)
{
    const ListIndex *index = &g_syntax.index;
    if (!index->markFirst[s[0]])
        return false;
    for (int32_t i = 0; i < index->markCount; i++)
        if (index->marks[i].length <= avail && DelimiterAt(s, &index->marks[i]))
            return LineStartsAt(token);
    return false;
}

/* ---- Continuation: a string or comment kind that goes on past a line
 * ending with its escape or continuation byte. The host turns the
 * continued states into the inside ones at the line's end; the next line
 * reads them so too where the host did not. */

void ContinueCommentOfKind(const Token *token, const unsigned char *s, int32_t avail,
                           int32_t *state, int32_t kind)
{
    if (s[token->length - 1] == g_syntax.index.continuation[kind] &&
        LastOnLine(s, token->length, avail))
        *state = LEX_COMMENT_CONTINUED;
}

/* ---- Numbers: a digit, or a '.' before one, then word bytes, a '.' or a
 * separator before a digit, and an exponent's sign. */

static bool StartsNumber(const unsigned char *s, int32_t avail)
{
    return IsDigit(s[0]) || (s[0] == '.' && avail > 1 && IsDigit(s[1]));
}

static int32_t NumberLength(const unsigned char *s, int32_t avail)
{
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    /* In hexadecimal an 'e' is a digit, and a sign after it is not its. */
    bool hex = s[0] == '0' && limit > 1 && (s[1] == 'x' || s[1] == 'X');
    bool dot = false;
    int32_t n = 1;
    while (n < limit) {
        unsigned char c = s[n];
        bool digitNext = n + 1 < limit && IsDigit(s[n + 1]);
        if (IsWordByte(c)) {
            n++;
        } else if (c == '.' && !dot && digitNext) {
            dot = true;
            n++;
        } else if ((c == '+' || c == '-') && !hex && (s[n - 1] == 'e' || s[n - 1] == 'E') &&
                   digitNext) {
            n++;
        } else if (g_syntax.index.separator[c] && n + 1 < limit && IsWordByte(s[n + 1])) {
            n++;
        } else {
            break;
        }
    }
    return n;
}

int32_t NumberAt(const unsigned char *s, int32_t avail)
{
    return g_syntax.numbers && StartsNumber(s, avail) ? NumberLength(s, avail) : 0;
}

bool ConstructToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state)
{
    const ListIndex *index = &g_syntax.index;
    if (index->markCount > 0 &&
        (*state == LEX_IN_DIRECTIVE || OpensDirective(token, s, avail))) {
        DirectiveToken(token, s, avail, state);
        return true;
    }
    if (g_syntax.numbers && StartsNumber(s, avail)) {
        token->length = NumberLength(s, avail);
        token->style = STYLE_NUMBER;
        *state = STYLE_NUMBER;
        return true;
    }
    return false;
}

/* ---- Function names: a word just before '(', or the word after a
 * definition word and blanks on the same line; the word begins with
 * neither '$', '#' nor a digit. */

bool AfterDefinition(const Token *token)
{
    const ListIndex *index = &g_syntax.index;
    const unsigned char *text = (const unsigned char *)token->line->text;
    int32_t end = token->start;
    while (end > 0 && token->start - end < MAX_RUN && IsBlank(text[end - 1]))
        end--;
    if (end == token->start)
        return false;
    int32_t begin = end;
    while (begin > 0 && end - begin < MAX_RUN && IsWordByte(text[begin - 1]))
        begin--;
    for (int32_t i = 0; i < index->definitionCount; i++) {
        const Delimiter *d = &index->definitions[i];
        if (d->length == end - begin &&
            (g_syntax.caseSensitive ? memcmp(text + begin, d->text, (size_t)d->length) == 0
                                    : SameFolded(text + begin, d->text, d->length)))
            return true;
    }
    return false;
}
