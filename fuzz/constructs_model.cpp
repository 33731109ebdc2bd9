/* The second part's token rules step by step over the raw lists, beside
 * the extension's: numbers, the word groups, directive lines, function
 * names, nested comments and literals of a fixed length. A description that
 * declares none of them is answered by the other models, which stay as they
 * were. Slow and obvious on purpose. */
#include "token_model.h"

#include <string.h>

#include "../engine/tables.h"

// Works out one token's length and style, and the lexer state after it, by plain loops over the
// lists in g_syntax. ModelUsesConstructs tells whether the syntax declares one of these rules at
// all; ModelConstructsToken takes a token whose line and start are set and hands it to
// ConstructsStep, which picks the rule. State and comment index carry over from one token to the
// next, so calls must go through the text in order with the same two variables. The index holds
// the kind in its low 16 bits, and above them a nested comment's depth or, in a string, the place
// inside its code.
enum { LIMIT = 1024, DEPTH_CAP = 0x8000, LENGTH_CAP = 16 };

/* The entries of a list up to its first empty one. */
static int32_t Entries(const char *list)
{
    int32_t n = 0;
    for (const char *e = list; e && *e; e += strlen(e) + 1)
        n++;
    return n;
}

/* Entry i by position: empty strings count, "" at or past count. */
static const char *Entry(const char *list, int32_t count, int32_t i)
{
    // A kind past the end of an optional list reads as "", so callers take a missing list, a short
    // list and an empty entry alike as not set.
    if (list == NULL || i < 0 || i >= count)
        return "";
    for (; i > 0; i--)
        list += strlen(list) + 1;
    return list;
}

static bool Blank(unsigned char c) { return c == ' ' || c == '\t'; }

static bool Word(unsigned char c)
{
    if (c == '$' || c == '#' || c == '_' || IsCharAlphaNumericA((char)c))
        return true;
    // Each byte of an entry counts as a word character, not just the first. The test for 0 is
    // needed because strchr also finds the terminator.
    for (const char *e = g_syntax.wordCharacters; e && *e; e += strlen(e) + 1)
        if (!Blank(c) && strchr(e, c) && c != 0)
            return true;
    return false;
}

static bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }

static bool Same(const unsigned char *s, const char *p, int32_t n, bool exact)
{
    // No terminator is looked for on either side, so the caller must first make sure that s has n
    // bytes left.
    for (int32_t i = 0; i < n; i++) {
        unsigned char a = s[i], b = (unsigned char)p[i];
        if (exact ? a != b : FoldByte(a) != FoldByte(b))
            return false;
    }
    return true;
}

// The index of the first entry that matches, which is the kind. List order decides, not length:
// with "/" listed before "//", the text "//" gives the entry "/".
static int32_t FirstOpening(const char *list, const unsigned char *s, int32_t avail)
{
    int32_t i = 0;
    for (const char *b = list; b && *b; b += strlen(b) + 1, i++) {
        int32_t n = (int32_t)strlen(b);
        if (n <= avail && Same(s, b, n, false))
            return i;
    }
    return -1;
}

static bool Nests(int32_t kind)
{
    const char *e = Entry(g_syntax.commentNested, g_syntax.commentNestedCount, kind);
    // The letters "yes" in either case, and nothing longer, turn the rule on; an absent entry
    // leaves it off.
    return strlen(e) == 3 && Same((const unsigned char *)e, "yes", 3, false);
}

/* A kind's Length entry as a number, capped; 0 for none. */
static int32_t LengthOf(int32_t kind)
{
    const char *e = Entry(g_syntax.stringLength, g_syntax.stringLengthCount, kind);
    int32_t n = 0;
    for (const char *c = e; *c; c++) {
        // One byte that is not a digit voids the whole entry, so "8x" means no fixed length, the
        // same as "0" or an empty entry.
        if (!Digit((unsigned char)*c))
            return 0;
        n = n * 10 + (*c - '0');
        // Capping at each digit keeps a long entry from overflowing: "250" goes 2, then 25 cut to
        // 16, then 160 cut to 16.
        if (n > LENGTH_CAP)
            n = LENGTH_CAP;
    }
    return n;
}

static bool SequencesIn(int32_t kind)
{
    const char *e = Entry(g_syntax.stringSequences, g_syntax.stringSequencesCount, kind);
    return strlen(e) == 3 && Same((const unsigned char *)e, "yes", 3, false);
}

static bool ContinuedKind(int32_t kind)
{
    const char *e = Entry(g_syntax.stringContinued, g_syntax.stringContinuedCount, kind);
    return strlen(e) == 3 && Same((const unsigned char *)e, "yes", 3, false);
}

/* A comment kind's continuation byte, or 0. */
static unsigned char ContinuationOf(int32_t kind)
{
    // Just the first byte of the entry is used; an empty entry gives its terminator, which is the
    // 0 for none.
    return (unsigned char)Entry(g_syntax.commentContinuation, g_syntax.commentContinuationCount,
                                kind)[0];
}

// The number of string kinds is the largest count among the End, Escape and Length lists, a null
// list counting as none. Callers use it to ignore entries of other lists that lie past the last
// kind.
static bool StringKindCount(int32_t *kinds)
{
    int32_t n = g_syntax.stringEnd ? g_syntax.stringEndCount : 0;
    if (g_syntax.stringEscape && g_syntax.stringEscapeCount > n)
        n = g_syntax.stringEscapeCount;
    if (g_syntax.stringLength && g_syntax.stringLengthCount > n)
        n = g_syntax.stringLengthCount;
    *kinds = n;
    return n > 0;
}

/* Whether some string or comment kind is continued. */
static bool Continues(void)
{
    int32_t kinds = 0;
    StringKindCount(&kinds);
    bool continues = false;
    // A Continued entry at or past the kind count belongs to no string, so it does not switch
    // continuation on.
    for (int32_t i = 0; g_syntax.stringContinued && i < g_syntax.stringContinuedCount && i < kinds; i++)
        continues = continues || ContinuedKind(i);
    for (int32_t i = 0; g_syntax.commentContinuation && i < g_syntax.commentContinuationCount; i++)
        continues = continues || ContinuationOf(i) != 0;
    return continues;
}
static bool Interpolates(void);

bool ModelUsesConstructs(void)
{
    bool used = g_syntax.numbers || g_syntax.functions || Entries(g_syntax.directives) > 0 ||
                Entries(g_syntax.definitions) > 0 || Entries(g_syntax.wordCharacters) > 0 ||
                Entries(g_syntax.digitSeparators) > 0;
    for (int g = 0; g < GROUP_COUNT; g++)
        used = used || Entries(g_syntax.groups[g]) > 0;
    for (int32_t i = 0; g_syntax.commentNested && i < g_syntax.commentNestedCount; i++)
        used = used || Nests(i);
    int32_t kinds = 0;
    StringKindCount(&kinds);
    // Bounded by the kinds as well as by the list, as in Continues.
    for (int32_t i = 0; g_syntax.stringLength && i < g_syntax.stringLengthCount && i < kinds; i++)
        used = used || LengthOf(i) > 0;
    return used || Continues() || Interpolates();
}

/* A string of the kind from offset j on, as the extension's model has it. */
static void StringFrom(Token *token, const unsigned char *s, int32_t avail, int32_t j,
                       int32_t kind, int32_t *state)
{
    const char *end = Entry(g_syntax.stringEnd, g_syntax.stringEndCount, kind);
    int32_t m = (int32_t)strlen(end);
    int escape = Entry(g_syntax.stringEscape, g_syntax.stringEscapeCount, kind)[0];
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    token->style = STYLE_STRING;
    *state = LEX_IN_STRING;
    while (j < limit) {
        if (escape && s[j] == (unsigned char)escape) {
            // The escape is the last byte of the line, so there is nothing for it to cover. This
            // is the one way a string of a continued kind gets the continued state.
            if (j + 1 >= avail) {
                token->length = avail;
                if (ContinuedKind(kind))
                    *state = LEX_STRING_CONTINUED;
                return;
            }
            // An escape and the byte after it stay in one token. At j = 1023 on a longer line the
            // pair would end at 1025, past LIMIT, so the token stops at 1023 and the next one
            // starts with the escape.
            if (j + 2 <= limit)
                j += 2;
            else
                break;
            continue;
        }
        bool endHere = m > 0 && j + m <= avail && Same(s + j, end, m, false);
        if (endHere && j + m <= LIMIT) {
            token->length = j + m;
            *state = 4;
            return;
        }
        // An End that would cross LIMIT is left whole for the next token. At j = 0 this can only
        // be an End longer than LIMIT, which cannot close the string; stepping on then avoids a
        // token of no length.
        if (endHere && j > 0)
            break;
        j++;
    }
    token->length = j;
}

/* A literal of at most n characters; false when its End is not there. */
static bool Literal(Token *token, const unsigned char *s, int32_t avail, int32_t open,
                    int32_t kind, int32_t n, int32_t *state)
{
    const char *end = Entry(g_syntax.stringEnd, g_syntax.stringEndCount, kind);
    int32_t m = (int32_t)strlen(end);
    int escape = Entry(g_syntax.stringEscape, g_syntax.stringEscapeCount, kind)[0];
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    int32_t j = open;
    // Runs n + 1 times, since the End is looked for after the last character too. With n = 1 and
    // the text 'a', the first pass takes the a, the second finds the End at offset 2, and the
    // length is 3.
    for (int32_t chars = 0; chars <= n; chars++) {
        // With an End, fewer than n characters will do, even none; without one, exactly n are
        // taken.
        bool done = m > 0 ? j + m <= limit && Same(s + j, end, m, false) : chars == n;
        if (done) {
            token->style = STYLE_STRING;
            token->length = j + m;
            *state = 4;
            return true;
        }
        // Token and state are still untouched here, so the caller can go on and read the opening
        // as ordinary text.
        if (chars == n || j >= limit)
            return false;
        if (escape && s[j] == (unsigned char)escape && SequencesIn(kind)) {
            /* The escape, a word or one byte, and a braced word after it. */
            j++;
            if (j < limit && !Word(s[j])) {
                j++;
            } else if (j < limit) {
                while (j < limit && Word(s[j]))
                    j++;
                int32_t k = j + 1;
                while (j < limit && s[j] == '{' && k < limit && Word(s[k]))
                    k++;
                if (j < limit && s[j] == '{' && k < limit && s[k] == '}')
                    j = k + 1;
            }
        } else {
            // Without Sequences the escape covers one character after it, whatever that is.
            if (escape && s[j] == (unsigned char)escape && j + 1 < limit)
                j++;
            j++;
        }
        // UTF-8 continuation bytes go with the byte before them, so a letter of two bytes counts
        // as one character.
        while (j < limit && s[j] >= 0x80 && s[j] < 0xC0)
            j++;
    }
    return false;
}

/* From offset j of a run in a comment of a kind that nests. */
static void Nested(Token *token, const unsigned char *s, int32_t avail, int32_t j, int32_t run,
                   int32_t kind, int32_t depth, int32_t *state, int32_t *commentIndex)
{
    // Entries serves as the count here because kinds come from FirstOpening, which also stops at
    // the first empty entry.
    const char *open = Entry(g_syntax.commentBeginning, Entries(g_syntax.commentBeginning), kind);
    const char *end = Entry(g_syntax.commentEnd, g_syntax.commentEndCount, kind);
    int32_t a = (int32_t)strlen(open), m = (int32_t)strlen(end);
    /* Longer than a token: never matches. */
    a = a > LIMIT ? 0 : a;
    m = m > LIMIT ? 0 : m;
    int32_t length = run;
    token->style = STYLE_COMMENT;
    while (j < run) {
        // The End is tried before the Beginning, so where both match at the same place the comment
        // gets shallower, not deeper.
        if (m > 0 && j + m <= avail && Same(s + j, end, m, false)) {
            j += m;
            depth--;
            if (depth == 0) {
                token->length = j;
                *state = 4;
                *commentIndex = kind;
                return;
            }
        } else if (a > 0 && j + a <= avail && Same(s + j, open, a, false)) {
            j += a;
            // The cap keeps the packed index within 32 bits: at depth 32768 it is 32767 * 65536
            // plus the kind, at most 2147483647 for a 16-bit kind.
            if (depth < DEPTH_CAP)
                depth++;
        } else {
            j++;
        }
        // A mark may reach past the run, for instance when it holds a blank; the token then grows
        // so that the mark is not cut in two.
        if (j > length)
            length = j;
    }
    // Still open, so the depth travels in the index: kind 2 at depth 3 is stored as 2 + 2 * 65536
    // = 131074, and ConstructsStep takes it apart again with % and /.
    token->length = length;
    *state = LEX_IN_COMMENT;
    *commentIndex = kind + (depth - 1) * 65536;
}

/* Only blanks after the token's n bytes, and the line's end within the
 * reach of a token from its start. */
static bool LineEndsAfter(const unsigned char *s, int32_t n, int32_t avail)
{
    bool blanks = true;
    for (int32_t i = n; i < avail; i++)
        blanks = blanks && Blank(s[i]);
    return blanks && avail <= LIMIT;
}

static bool DirectiveAt(const Token *token, const unsigned char *s, int32_t avail)
{
    if (Entries(g_syntax.directives) == 0)
        return false;
    // A directive has to be the first thing on its line, with nothing but blanks before it.
    for (int32_t i = 0; i < token->start; i++)
        if (!Blank((unsigned char)token->line->text[i]))
            return false;
    return FirstOpening(g_syntax.directives, s, avail) >= 0;
}

static int32_t NumberLength(const unsigned char *s, int32_t avail)
{
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    // In a hex number an e is a digit, so a sign after it is not an exponent's: 0x1e+5 stops after
    // 0x1e, while 1e+5 is taken whole.
    bool hex = limit > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    bool dot = false;
    int32_t n = 1;
    for (; n < limit; n++) {
        bool digitNext = n + 1 < limit && Digit(s[n + 1]);
        // Letters count as well as digits, which takes in hex digits, the exponent letter and
        // suffixes. The caller has already checked the first byte, so the scan starts at 1.
        if (Word(s[n]))
            continue;
        // A point needs a digit after it, so "1..2" gives just the 1.
        if (s[n] == '.' && !dot && digitNext) {
            dot = true;
            continue;
        }
        if ((s[n] == '+' || s[n] == '-') && !hex && (s[n - 1] == 'e' || s[n - 1] == 'E') &&
            digitNext)
            continue;
        bool separator = false;
        for (const char *e = g_syntax.digitSeparators; e && *e; e += strlen(e) + 1)
            separator = separator || (unsigned char)e[0] == s[n];
        // A separator must have a word character after it; with ' declared, 1'000 is one number of
        // 5 bytes, but a ' at the end stays outside.
        if (separator && n + 1 < limit && Word(s[n + 1]))
            continue;
        break;
    }
    return n;
}

static bool InList(const char *list, const unsigned char *s, int32_t n, bool exact)
{
    for (const char *k = list; k && *k; k += strlen(k) + 1)
        if ((int32_t)strlen(k) == n && Same(s, k, n, exact))
            return true;
    return false;
}

static bool AfterDefinition(const Token *token)
{
    const unsigned char *text = (const unsigned char *)token->line->text;
    int32_t end = token->start;
    // Steps back over the blanks before the token and then over the word before those. In "def
    // foo" the token starts at 5, end comes to 3 and begin to 0, so "def" is looked up.
    while (end > 0 && token->start - end < LIMIT && Blank(text[end - 1]))
        end--;
    int32_t begin = end;
    while (begin > 0 && end - begin < LIMIT && Word(text[begin - 1]))
        begin--;
    // At least one blank and one word character must have been passed. With more blanks than LIMIT
    // the scan stops among them, finds no word and answers false.
    return end < token->start && begin < end &&
           InList(g_syntax.definitions, text + begin, end - begin, g_syntax.caseSensitive);
}

/* A word or punctuation run's style: a keyword, a group's word, a
 * function's name or Other. */
static int32_t WordStyle(const Token *token, const unsigned char *s, int32_t n, int32_t avail)
{
    bool exact = g_syntax.caseSensitive;
    int32_t style = STYLE_OTHER;
    const int32_t groupStyles[GROUP_COUNT] = {STYLE_TYPE, STYLE_CONSTANT, STYLE_BUILTIN};
    // Keywords are kept in lists by their folded first byte, so one list is searched. A keyword
    // wins over the groups and function names.
    if (InList(g_syntax.keywords[FoldByte(s[0])], s, n, exact))
        return STYLE_KEYWORD;
    // Goes from the last group to the first, so a word listed in several gets the style of the
    // lowest one: Type before Constant before Builtin.
    for (int g = GROUP_COUNT - 1; g >= 0; g--)
        if (InList(g_syntax.groups[g], s, n, exact))
            style = groupStyles[g];
    // The bracket must follow the name directly; a blank between them makes it no call.
    bool call = g_syntax.functions && n < avail && s[n] == '(';
    bool name = s[0] != '$' && s[0] != '#' && !Digit(s[0]);
    // A name after a definition word is a function even when g_syntax.functions is off; that
    // switch governs calls alone.
    if (style == STYLE_OTHER && Word(s[0]) && name && (call || AfterDefinition(token)))
        style = STYLE_FUNCTION;
    return style;
}

/* ---- Code inside strings: the index holds the kind, and above it a bit
 * for code, the form (2 bits), the brackets open (4 bits) and the kind + 1
 * of a string inside the code (8 bits). */
enum { CODE = 1 << 16, FORMS = 4, BRACES_CAP = 15, NESTED_CAP = 255 };

// The interpolation rules of one string kind. The pointers lead into the syntax's own entries,
// where words are parted by blanks and not by NUL, so each needs its length. A markLength of 0
// means that the kind has no variable mark.
struct Forms {
    const char *open[FORMS], *close[FORMS];
    int32_t openLength[FORMS], closeLength[FORMS];
    int32_t n;
    const char *mark;
    int32_t markLength;
};

/* Up to FORMS blank-parted words of an entry. */
static int32_t WordsOf(const char *e, const char **word, int32_t *length)
{
    int32_t n = 0;
    // Words after the first FORMS are dropped, since the form has two bits in the index.
    for (int32_t i = 0; e[i] && n < FORMS;) {
        if (Blank((unsigned char)e[i])) {
            i++;
            continue;
        }
        int32_t b = i;
        while (e[i] && !Blank((unsigned char)e[i]))
            i++;
        word[n] = e + b;
        length[n++] = i - b;
    }
    return n;
}

static Forms FormsOf(int32_t kind)
{
    Forms f;
    f.n = 0;
    const char *open[FORMS], *close[FORMS];
    int32_t a[FORMS], b[FORMS];
    int32_t o = WordsOf(Entry(g_syntax.stringInterpolation, g_syntax.stringInterpolationCount, kind),
                        open, a);
    int32_t c = WordsOf(Entry(g_syntax.stringInterpolationEnd, g_syntax.stringInterpolationEndCount,
                              kind),
                        close, b);
    // Openings and closings pair up by position, and one without a partner is dropped.
    for (int32_t i = 0; i < o && i < c; i++) {
        // An overlong pair is skipped and later pairs move down. The form number in the index
        // counts the pairs kept, so Text and Code must both get them from this function.
        if (a[i] > LIMIT || b[i] > LIMIT)
            continue;
        f.open[f.n] = open[i];
        f.openLength[f.n] = a[i];
        f.close[f.n] = close[i];
        f.closeLength[f.n] = b[i];
        f.n++;
    }
    f.mark = Entry(g_syntax.stringVariables, g_syntax.stringVariablesCount, kind);
    f.markLength = (int32_t)strlen(f.mark);
    // A mark needs room for a word character after it within LIMIT, and one that starts with a
    // blank is turned off.
    if (f.markLength >= LIMIT || f.mark[0] == ' ' || f.mark[0] == '\t')
        f.markLength = 0;
    return f;
}

static bool Interpolates(void)
{
    if (!g_syntax.stringBeginning || !g_syntax.stringBeginning[0])
        return false;
    int32_t kinds = g_syntax.stringInterpolation ? g_syntax.stringInterpolationCount : 0;
    if (g_syntax.stringVariables && g_syntax.stringVariablesCount > kinds)
        kinds = g_syntax.stringVariablesCount;
    for (int32_t i = 0; i < kinds; i++) {
        Forms f = FormsOf(i);
        if (f.n > 0 || f.markLength > 0)
            return true;
    }
    return false;
}

/* A string's text from offset j: back < 0 for the string the text is in,
 * else the index of the code a string inside it returns to. */
static void Text(Token *token, const unsigned char *s, int32_t avail, int32_t j, int32_t kind,
                 int32_t back, int32_t *state, int32_t *commentIndex)
{
    const char *end = Entry(g_syntax.stringEnd, g_syntax.stringEndCount, kind);
    int32_t m = (int32_t)strlen(end);
    int escape = Entry(g_syntax.stringEscape, g_syntax.stringEscapeCount, kind)[0];
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    Forms f = FormsOf(kind);
    // Only the outer string can open code. A string inside the code has no forms, as the index has
    // room for one level; its variables are still found.
    int32_t forms = back < 0 ? f.n : 0;
    token->style = STYLE_STRING;
    *state = LEX_IN_STRING;
    for (; j < limit; j++) {
        int32_t form = -1;
        for (int32_t i = 0; i < forms && form < 0; i++)
            if (j + f.openLength[i] <= avail && Same(s + j, f.open[i], f.openLength[i], false))
                form = i;
        if (form < 0 && escape && s[j] == (unsigned char)escape) {
            if (j + 1 >= avail) {
                token->length = avail;
                if (ContinuedKind(kind))
                    *state = LEX_STRING_CONTINUED;
                return;
            }
            if (j + 2 > limit)
                break;
            j++;
            continue;
        }
        if (m > 0 && m <= LIMIT && j + m <= avail && Same(s + j, end, m, false)) {
            if (j + m > LIMIT)
                break;
            // A string inside code hands back the index of that code and leaves the state in the
            // string; just the outer string's End gives state 4.
            token->length = j + m;
            if (back < 0)
                *state = 4;
            else
                *commentIndex = back;
            return;
        }
        if (form >= 0) {
            if (j + f.openLength[form] > LIMIT)
                break;
            // The opening mark belongs to the string's token, and the code starts with the next
            // one. Kind 1 and form 2 give 1 + 65536 + 2 * 131072 = 327681.
            token->length = j + f.openLength[form];
            *commentIndex = kind | CODE | form << 17;
            return;
        }
        int32_t k = f.markLength;
        if (k > 0 && k < avail - j && Same(s + j, f.mark, k, false) && Word(s[j + k])) {
            // A variable gets a token of its own, so the text before it ends here. With the mark
            // $, "a $x" first gives the quote, the a and the blank (3 bytes), then $x (2 bytes)
            // from offset 0.
            if (j > 0)
                break;
            while (k < limit && Word(s[k]))
                k++;
            token->style = STYLE_OTHER;
            token->length = k;
            return;
        }
    }
    token->length = j;
}

static void Code(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                 int32_t *commentIndex)
{
    int32_t index = *commentIndex;
    // Unpacks what Text and the lines below pack: 16 bits of kind, the code bit, 2 of form, 4 of
    // brackets and 8 of inner string.
    int32_t kind = index % 65536, form = index >> 17 & 3, braces = index >> 19 & 15;
    int32_t nested = index >> 23 & 255;
    Forms f = FormsOf(kind);
    bool known = form < f.n;
    const char *close = known ? f.close[form] : "";
    int32_t c = known ? f.closeLength[form] : 0;
    // The last byte of the opening is the bracket to count, such as the { of ${. No byte equals
    // -1, so an unknown form counts none.
    int bracket = known && f.openLength[form] > 0 ? (unsigned char)f.open[form][f.openLength[form] - 1]
                                                  : -1;
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    // The index of this same place with no inner string, to which such a string returns.
    int32_t here = kind | CODE | form << 17 | braces << 19;
    *state = LEX_IN_STRING;
    // An inner string left open by an earlier token goes on first; its kind was stored plus one so
    // that 0 can mean none.
    if (nested > 0) {
        Text(token, s, avail, 0, nested - 1, here, state, commentIndex);
        return;
    }
    int32_t n = 1;
    if (Blank(s[0])) {
        while (n < limit && Blank(s[n]))
            n++;
        token->style = STYLE_SPACE;
        token->length = n;
        return;
    }
    if (c > 0 && c <= avail && Same(s, close, c, false)) {
        // With no bracket open the code is over, and the closing joins the string text after it in
        // one token. In ${a{b}c} the first } takes the count from 1 to 0, and the second ends the
        // code.
        if (braces == 0) {
            *commentIndex = kind;
            Text(token, s, avail, c, kind, -1, state, commentIndex);
            return;
        }
        token->style = STYLE_OTHER;
        token->length = c;
        *commentIndex = kind | CODE | form << 17 | (braces - 1) << 19;
        return;
    }
    // Tested after the closing, so a byte that is both closes.
    if (s[0] == bracket) {
        token->style = STYLE_OTHER;
        token->length = 1;
        *commentIndex = kind | CODE | form << 17 | (braces < BRACES_CAP ? braces + 1 : braces) << 19;
        return;
    }
    int32_t i = FirstOpening(g_syntax.stringBeginning, s, avail);
    // The kind plus one must fit in 8 bits; later kinds are read as ordinary text here.
    if (i >= 0 && i < NESTED_CAP) {
        int32_t open = (int32_t)strlen(Entry(g_syntax.stringBeginning, i + 1, i));
        int32_t length = LengthOf(i);
        // The index is set before the call so that an unfinished inner string is found again by
        // the next token; Text replaces it with here at the End.
        if (length == 0) {
            *commentIndex = here | (i + 1) << 23;
            Text(token, s, avail, open < LIMIT ? open : LIMIT, i, here, state, commentIndex);
            return;
        }
        // Literal leaves state 4 on success, but the code around it is still part of a string, so
        // the state is put back. On failure the text is read as a word or punctuation below.
        if (Literal(token, s, avail, open, i, length, state)) {
            *state = LEX_IN_STRING;
            return;
        }
    }
    bool number = g_syntax.numbers && (Digit(s[0]) || (s[0] == '.' && avail > 1 && Digit(s[1])));
    bool word = Word(s[0]);
    if (number) {
        n = NumberLength(s, avail);
    } else {
        while (n < limit && !Blank(s[n]) && Word(s[n]) == word)
            n++;
    }
    // Cuts the run before a bracket or closing, so that it starts the next token and gets counted.
    // An inner string cuts punctuation only: the start of a string is not looked for within a
    // word. Starting at 1 keeps the token from being empty.
    for (int32_t k = 1; k < n; k++) {
        bool closes = c > 0 && k + c <= avail && Same(s + k, close, c, false);
        bool opens = !number && !word && FirstOpening(g_syntax.stringBeginning, s + k, avail - k) >= 0;
        if (s[k] == bracket || closes || opens) {
            n = k;
            break;
        }
    }
    token->length = n;
    token->style = number ? STYLE_NUMBER : WordStyle(token, s, n, avail);
}

static void ConstructsStep(Token *token, int32_t *state, int32_t *commentIndex);

void ModelConstructsToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    if (line->length <= 0 || token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    // At a blank the continued state is left as it is, so leading blanks on the next line do not
    // lose it.
    bool continues = Continues();
    /* Continued states read as the inside ones, but at blanks. */
    if (continues && !Blank(s[0]) && *state == LEX_COMMENT_CONTINUED)
        *state = LEX_IN_COMMENT;
    if (continues && !Blank(s[0]) && *state == LEX_STRING_CONTINUED)
        *state = LEX_IN_STRING;
    ConstructsStep(token, state, commentIndex);
    /* An open comment whose last token, last on its line, ends with its
     * kind's continuation byte goes on. */
    if (token->style == STYLE_COMMENT && *state == LEX_IN_COMMENT) {
        // The remainder drops a nested comment's depth and leaves the kind.
        unsigned char c = ContinuationOf(*commentIndex < 0 ? 0 : *commentIndex % 65536);
        if (c != 0 && s[token->length - 1] == c && LineEndsAfter(s, token->length, avail))
            *state = LEX_COMMENT_CONTINUED;
    }
}

// The order of the tests is the rule here: open string, blanks, open comment, then what opens a
// comment, a string, a directive or a number, and last plain words. Strings come before blanks and
// so keep theirs, while comments are parted at them.
static void ConstructsStep(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    if (line->length <= 0 || token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    bool strings = g_syntax.stringBeginning && g_syntax.stringBeginning[0];
    bool marks = Entries(g_syntax.directives) > 0;
    bool directive = marks && *state == LEX_IN_DIRECTIVE;
    int32_t n = 1;

    bool interpolates = Interpolates();
    if (strings && *state == LEX_IN_STRING && interpolates) {
        if (*commentIndex >= 0 && (*commentIndex & CODE))
            Code(token, s, avail, state, commentIndex);
        else
            Text(token, s, avail, 0, *commentIndex < 0 ? 0 : *commentIndex % 65536, -1, state,
                 commentIndex);
        return;
    }
    if (strings && *state == LEX_IN_STRING) {
        StringFrom(token, s, avail, 0, *commentIndex < 0 ? 0 : *commentIndex, state);
        return;
    }
    if (Blank(s[0])) {
        while (n < limit && Blank(s[n]))
            n++;
        token->style = STYLE_SPACE;
        token->length = n;
        return;
    }
    if (*state == LEX_IN_COMMENT) {
        int32_t kind = *commentIndex < 0 ? 0 : *commentIndex % 65536;
        // Inside a comment, words and punctuation form one run up to the next blank.
        while (n < limit && !Blank(s[n]))
            n++;
        if (Nests(kind)) {
            // Turns the packed index back into a depth; a negative index counts as kind 0 at depth
            // 1.
            int32_t depth = *commentIndex < 0 ? 1 : *commentIndex / 65536 + 1;
            Nested(token, s, avail, 0, n, kind, depth, state, commentIndex);
            return;
        }
        token->style = STYLE_COMMENT;
        token->length = n;
        const char *end = Entry(g_syntax.commentEnd, g_syntax.commentEndCount,
                                *commentIndex < 0 ? 0 : *commentIndex);
        int32_t m = (int32_t)strlen(end);
        // The End must start within the run but may reach past it, up to the end of the line, and
        // the token then stretches or shrinks to fit. A kind with an empty End is not closed here.
        for (int32_t j = 0; m > 0 && j <= avail - m && j < LIMIT && !Blank(s[j]); j++) {
            if (Same(s + j, end, m, false)) {
                *state = 4;
                token->length = j + m;
                return;
            }
        }
        return;
    }
    bool word = Word(s[0]);
    while (n < limit && !Blank(s[n]) && Word(s[n]) == word)
        n++;
    // The uncut length is kept because a comment's opening takes the whole run back.
    int32_t run = n;
    if (g_syntax.splitPunctuation && !word) {
        // Cuts punctuation before a comment or string that opens inside it: ";//" gives ";" first,
        // and "//" starts the next token.
        for (int32_t k = 1; k < n; k++) {
            if (FirstOpening(g_syntax.commentBeginning, s + k, avail - k) >= 0 ||
                FirstOpening(g_syntax.stringBeginning, s + k, avail - k) >= 0) {
                n = k;
                break;
            }
        }
    }
    token->length = n;

    int32_t i = FirstOpening(g_syntax.commentBeginning, s, avail);
    if (i >= 0) {
        *commentIndex = i;
        int32_t open = (int32_t)strlen(Entry(g_syntax.commentBeginning, i + 1, i));
        /* The split: the whole run, its End only after its Beginning. */
        if (g_syntax.splitPunctuation)
            n = token->length = run;
        if (Nests(i)) {
            // The search starts after the Beginning, so it is not counted twice. When the
            // Beginning fills the run there is nothing left to search, and the plain index stands
            // for depth 1.
            if (open < n) {
                Nested(token, s, avail, open, n, i, 1, state, commentIndex);
            } else {
                token->style = STYLE_COMMENT;
                *state = LEX_IN_COMMENT;
            }
            return;
        }
        token->style = STYLE_COMMENT;
        *state = LEX_IN_COMMENT;
        const char *end = Entry(g_syntax.commentEnd, g_syntax.commentEndCount, i);
        int32_t m = (int32_t)strlen(end);
        for (int32_t j = g_syntax.splitPunctuation ? open : 0; m > 0 && j <= n - m; j++) {
            if (Same(s + j, end, m, false)) {
                *state = 4;
                token->length = j + m;
                break;
            }
        }
        return;
    }
    i = FirstOpening(g_syntax.stringBeginning, s, avail);
    if (i >= 0) {
        int32_t open = (int32_t)strlen(Entry(g_syntax.stringBeginning, i + 1, i));
        int32_t length = LengthOf(i);
        bool opened = true;
        if (length > 0) {
            // When this fails, the index is left alone and the text falls through to the
            // directive, number and word rules.
            opened = Literal(token, s, avail, open, i, length, state);
        } else if (interpolates) {
            *commentIndex = i;
            // The index is set first because Text may replace it with that of code opened in this
            // same token.
            Text(token, s, avail, open < LIMIT ? open : LIMIT, i, -1, state, commentIndex);
            if (directive && *state == 4 && !LineEndsAfter(s, token->length, avail))
                *state = LEX_IN_DIRECTIVE;
            return;
        } else {
            StringFrom(token, s, avail, open < LIMIT ? open : LIMIT, i, state);
        }
        if (opened) {
            *commentIndex = i;
            // A string that closes inside a directive returns to the directive, unless nothing but
            // blanks is left on the line.
            if (directive && *state == 4 && !LineEndsAfter(s, token->length, avail))
                *state = LEX_IN_DIRECTIVE;
            return;
        }
    }
    if (directive || (marks && DirectiveAt(token, s, avail))) {
        // Comments and strings were tried before this, so they keep their own styles inside a
        // directive, while its numbers and words do not. The last run ends the directive, unless
        // its final byte is a backslash, which carries it over to the next line.
        token->style = STYLE_PREPROCESSOR;
        *state = LineEndsAfter(s, n, avail) && s[n - 1] != '\\' ? 4 : LEX_IN_DIRECTIVE;
        return;
    }
    if (g_syntax.numbers && (Digit(s[0]) || (s[0] == '.' && avail > 1 && Digit(s[1])))) {
        // Measured afresh, since the run stops at punctuation: for 1.5 it holds 1 byte, the number
        // 3.
        token->length = NumberLength(s, avail);
        token->style = STYLE_NUMBER;
        *state = STYLE_NUMBER;
        return;
    }
    // Nothing special starts here, so the style also serves as the next state.
    int32_t style = WordStyle(token, s, n, avail);
    token->style = style;
    *state = style;
}
