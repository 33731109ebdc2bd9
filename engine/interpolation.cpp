/* Code inside strings. A string kind's text stops just after one of its
 * openings; from there the text is code, its tokens styled as outside a
 * string (but no comment opens: a '#' in "${#a[@]}" is code), until the
 * form's closing with none of its brackets left open, which begins the
 * string's next token. A string inside the code is read one level deep,
 * its bare names included. A bare name is the kind's mark and the word after
 * it, one token of style Other. The state stays LEX_IN_STRING throughout;
 * the comment index says where inside the string the text is. */
#include "interpolation.h"

#include <string.h>

#include "../platform/platform.h"
#include "constructs.h"

namespace {

struct Place {
    int32_t kind;
    bool code;
    int32_t form;
    int32_t braces;
    int32_t nested; /* kind + 1 of the string inside the code; 0: none */
};

Place PlaceOf(int32_t index)
{
    if (index < 0)
        index = 0;
    Place p;
    p.kind = index & LEX_KIND_MASK;
    p.code = (index & PLACE_CODE) != 0;
    p.form = index >> PLACE_FORM_SHIFT & PLACE_FORM_MASK;
    p.braces = index >> PLACE_BRACES_SHIFT & PLACE_BRACES_MASK;
    p.nested = index >> PLACE_NESTED_SHIFT & PLACE_NESTED_MASK;
    return p;
}

int32_t IndexOf(const Place &p)
{
    if (!p.code)
        return p.kind;
    return p.kind | PLACE_CODE | p.form << PLACE_FORM_SHIFT | p.braces << PLACE_BRACES_SHIFT |
           p.nested << PLACE_NESTED_SHIFT;
}

StringKind KindAt(int32_t i)
{
    if (i >= 0 && i < g_syntax.index.kindCount)
        return g_syntax.index.stringKinds[i];
    StringKind none = {{"", 0}, -1, 0, false, false, NULL};
    return none;
}

const Interpolation *InterpolationOf(int32_t kind)
{
    const ListIndex *index = &g_syntax.index;
    return kind >= 0 && kind < index->interpolationCount ? &index->interpolations[kind] : NULL;
}

bool At(const unsigned char *s, int32_t avail, const Delimiter *d)
{
    return d->length > 0 && d->length <= avail && DelimiterAt(s, d);
}

/* The first form whose opening is at s, or -1. */
int32_t FormAt(const Interpolation *in, const unsigned char *s, int32_t avail)
{
    for (int32_t f = 0; in && f < in->forms; f++)
        if (At(s, avail, &in->openings[f]))
            return f;
    return -1;
}

/* The mark with a word byte after it (marks are shorter than a token). */
bool NameAt(const Delimiter *mark, const unsigned char *s, int32_t avail)
{
    return mark && mark->length < avail && DelimiterAt(s, mark) &&
           g_syntax.charClass[s[mark->length]] == CLASS_WORD;
}

/* The first offset from from on, before before, where a bare name's mark
 * begins with a word byte after it (NameAt). */
int32_t NextName(DelimiterSearch *marks, const unsigned char *s, int32_t from, int32_t before,
                 int32_t avail)
{
    for (;; from++) {
        from = NextMatch(marks, s, from, before, avail);
        int32_t after = from + marks->d->length;
        if (from == before || (after < avail && g_syntax.charClass[s[after]] == CLASS_WORD))
            return from;
    }
}

/* TextRest where its End, an opening that counts or the mark is long: the
 * next match of each found by a search that goes on from where it stopped,
 * and taken, as TextRest's walk would, only where the walk stands (escapes
 * step over the byte after them). */
GS_NOINLINE void LongTextRest(Token *token, const unsigned char *s, int32_t j, int32_t avail,
                              int32_t kind, int32_t back, int32_t *state, int32_t *commentIndex)
{
    StringKind k = KindAt(kind);
    const Interpolation *in = InterpolationOf(kind);
    int32_t forms = back < 0 && in ? in->forms : 0;
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    Delimiter none = {"", 0};
    const Delimiter *end = k.end.length <= MAX_RUN ? &k.end : &none;
    DelimiterSearch openings[INTERPOLATION_FORMS], ends, marks;
    for (int32_t f = 0; f < forms; f++)
        StartSearch(&openings[f], &in->openings[f], in->openingBorders[f], j);
    StartSearch(&ends, end, k.borders, j);
    StartSearch(&marks, in ? &in->variable : &none, in ? in->variableBorders : NULL, j);
    token->style = STYLE_STRING;
    *state = LEX_IN_STRING;
    for (int32_t walk = j;;) {
        int32_t at = limit;
        for (int32_t f = 0; f < forms; f++)
            at = NextMatch(&openings[f], s, walk, at, avail);
        at = NextMatch(&ends, s, walk, at, avail);
        at = NextName(&marks, s, walk, at, avail);
        if (!EscapesUpTo(token, s, &walk, at, avail, limit, &k, state))
            return;
        if (at == limit) {
            token->length = walk;
            return;
        }
        if (walk > at) /* the byte after an escape */
            continue;
        /* The walk stands at a match: the first opening there, as FormAt. */
        int32_t f = 0;
        while (f < forms && NextMatch(&openings[f], s, at, at + 1, avail) != at)
            f++;
        if (f == forms && s[at] == k.escape) {
            if (!EscapesUpTo(token, s, &walk, at + 1, avail, limit, &k, state))
                return;
            continue;
        }
        int32_t close = NextMatch(&ends, s, at, at + 1, avail) == at ? end->length : 0;
        int32_t length = close > 0 ? close : f < forms ? in->openings[f].length : 0;
        if (length > 0 && at + length > MAX_RUN) {
            token->length = at;
            return;
        }
        if (close > 0) {
            token->length = at + close;
            if (back < 0)
                *state = LEX_AFTER_OTHER;
            else
                *commentIndex = back;
            return;
        }
        if (f < forms) {
            token->length = at + length;
            Place code = {kind, true, f, 0, 0};
            *commentIndex = IndexOf(code);
            return;
        }
        /* A bare name: the token ends before it, or is it. */
        const Delimiter *mark = &in->variable;
        token->length = at;
        if (at == 0) {
            token->style = STYLE_OTHER;
            token->length = mark->length + SameClassRun(s + mark->length, limit - mark->length);
        }
        return;
    }
}

/* Text of a string of kind from offset j of the token on, as a plain
 * string's is read, stopping before a bare name and just after an opening.
 * back < 0: the string the text began in, whose openings count and whose
 * End ends it; else a string inside code, whose End returns to the code
 * that back is the index of. */
void TextRest(Token *token, const unsigned char *s, int32_t j, int32_t avail, int32_t kind,
              int32_t back, int32_t *state, int32_t *commentIndex)
{
    StringKind k = KindAt(kind);
    const Interpolation *in = InterpolationOf(kind);
    if (k.borders || (in && (in->variableBorders || (back < 0 && in->longOpening)))) {
        LongTextRest(token, s, j, avail, kind, back, state, commentIndex);
        return;
    }
    const Interpolation *forms = back < 0 ? in : NULL;
    const Delimiter *mark = in && in->variable.length > 0 ? &in->variable : NULL;
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    const Delimiter *end = &k.end;
    bool closable = end->length > 0 && end->length <= MAX_RUN;
    token->style = STYLE_STRING;
    *state = LEX_IN_STRING;
    for (; j < limit; j++) {
        /* An opening may begin with the escape (Swift's "\(x)"): it comes first. */
        int32_t f = FormAt(forms, s + j, avail - j);
        if (f < 0 && s[j] == k.escape) {
            if (j + 1 == avail) { /* the line's last byte: it may continue the string */
                token->length = avail;
                *state = k.continued ? LEX_STRING_CONTINUED : LEX_IN_STRING;
                return;
            }
            if (j + 1 == limit)
                break;
            j++;
            continue;
        }
        if (closable && end->length <= avail - j && DelimiterAt(s + j, end)) {
            if (j + end->length > MAX_RUN)
                break;
            token->length = j + end->length;
            if (back < 0) {
                *state = LEX_AFTER_OTHER;
            } else {
                *commentIndex = back;
            }
            return;
        }
        if (f >= 0) {
            if (j + in->openings[f].length > MAX_RUN)
                break;
            token->length = j + in->openings[f].length;
            Place code = {kind, true, f, 0, 0};
            *commentIndex = IndexOf(code);
            return;
        }
        if (NameAt(mark, s + j, avail - j)) {
            if (j > 0)
                break;
            token->style = STYLE_OTHER;
            token->length = mark->length + SameClassRun(s + mark->length, limit - mark->length);
            return;
        }
    }
    token->length = j;
}

int32_t CodeWordStyle(const Token *token, const unsigned char *s, int32_t length, int32_t avail)
{
    int32_t style = g_syntax.caseSensitive ? WordStyleInIndex(s, length, true)
                                           : WordStyleInIndex(s, length, false);
    if (style == 0 && g_syntax.charClass[s[0]] == CLASS_WORD &&
        IsFunctionName(token, s, length, avail))
        style = STYLE_FUNCTION;
    return style == 0 ? STYLE_OTHER : style;
}

bool StringOpensAt(const unsigned char *s, int32_t avail)
{
    const ListIndex *index = &g_syntax.index;
    return index->stringTree.first[s[0]] && PrefixMatch(&index->stringTree, s, avail) >= 0;
}

/* A string opened inside the code: one of a Length read whole, any other
 * carried in the index. False when none opens. */
bool NestedString(Token *token, const unsigned char *s, int32_t avail, Place p,
                  int32_t *state, int32_t *commentIndex)
{
    const ListIndex *index = &g_syntax.index;
    if (!index->stringTree.first[s[0]])
        return false;
    int32_t i = PrefixMatch(&index->stringTree, s, avail);
    if (i < 0 || i >= PLACE_NESTED_MASK)
        return false;
    StringKind k = KindAt(i);
    int32_t open = index->stringBeginnings[i].length;
    if (k.length > 0) {
        if (!LiteralToken(token, s, open, avail, &k, state))
            return false;
        *state = LEX_IN_STRING;
        return true;
    }
    int32_t back = IndexOf(p);
    p.nested = i + 1;
    *commentIndex = IndexOf(p);
    TextRest(token, s, open < MAX_RUN ? open : MAX_RUN, avail, i, back, state, commentIndex);
    return true;
}

void CodeToken(Token *token, const unsigned char *s, int32_t avail, Place p, int32_t *state,
               int32_t *commentIndex)
{
    const Interpolation *in = InterpolationOf(p.kind);
    Delimiter none = {"", 0};
    bool known = in && p.form < in->forms;
    Delimiter open = known ? in->openings[p.form] : none;
    Delimiter close = known ? in->closings[p.form] : none;
    /* The opening's last byte counts as a bracket the closing pairs with. */
    int32_t bracket = open.length > 0 ? (unsigned char)open.text[open.length - 1] : -1;
    int32_t limit = avail < MAX_RUN ? avail : MAX_RUN;
    *state = LEX_IN_STRING;
    if (p.nested > 0) {
        int32_t kind = p.nested - 1;
        p.nested = 0;
        TextRest(token, s, 0, avail, kind, IndexOf(p), state, commentIndex);
        return;
    }
    if (IsBlank(s[0])) {
        token->style = STYLE_SPACE;
        token->length = SameClassRun(s, limit);
        return;
    }
    if (At(s, avail, &close)) {
        if (p.braces == 0) {
            *commentIndex = p.kind;
            TextRest(token, s, close.length, avail, p.kind, -1, state, commentIndex);
            return;
        }
        p.braces--;
        token->style = STYLE_OTHER;
        token->length = close.length;
        *commentIndex = IndexOf(p);
        return;
    }
    if (s[0] == bracket) {
        if (p.braces < PLACE_BRACES_MASK)
            p.braces++;
        token->style = STYLE_OTHER;
        token->length = 1;
        *commentIndex = IndexOf(p);
        return;
    }
    if (NestedString(token, s, avail, p, state, commentIndex))
        return;
    int32_t number = NumberAt(s, avail);
    int32_t n = number > 0 ? number : SameClassRun(s, limit);
    bool punctuation = number == 0 && g_syntax.charClass[s[0]] == CLASS_PUNCTUATION;
    for (int32_t k = 1; k < n; k++) {
        if (s[k] == bracket || At(s + k, avail - k, &close) ||
            (punctuation && StringOpensAt(s + k, avail - k))) {
            n = k;
            break;
        }
    }
    token->length = n;
    token->style = number > 0 ? STYLE_NUMBER : CodeWordStyle(token, s, n, avail);
}

/* The blank-parted words of an entry, each at most a token long. */
int32_t SplitForms(const char *entry, Delimiter *out)
{
    int32_t n = 0;
    const char *at = entry;
    while (*at && n < INTERPOLATION_FORMS) {
        while (*at == ' ' || *at == '\t')
            at++;
        const char *begin = at;
        while (*at && *at != ' ' && *at != '\t')
            at++;
        if (at > begin) {
            out[n].text = begin;
            out[n].length = (int32_t)(at - begin);
            n++;
        }
    }
    return n;
}

} // namespace

int BuildInterpolation(ListIndex *index)
{
    int32_t openings = g_syntax.stringInterpolation ? g_syntax.stringInterpolationCount : 0;
    int32_t closings = g_syntax.stringInterpolationEnd ? g_syntax.stringInterpolationEndCount : 0;
    int32_t marks = g_syntax.stringVariables ? g_syntax.stringVariablesCount : 0;
    int32_t kinds = openings > marks ? openings : marks;
    if (kinds == 0 || index->stringCount == 0)
        return 0;
    Interpolation *all = (Interpolation *)SYSCALL(ListAlloc)(sizeof(Interpolation) * (size_t)kinds);
    if (all == NULL)
        return -1;
    memset(all, 0, sizeof(Interpolation) * (size_t)kinds);
    bool used = false;
    for (int32_t i = 0; i < kinds; i++) {
        Interpolation *in = &all[i];
        Delimiter open[INTERPOLATION_FORMS], close[INTERPOLATION_FORMS];
        int32_t o = SplitForms(StringListEntry(g_syntax.stringInterpolation, openings, i), open);
        int32_t c = SplitForms(StringListEntry(g_syntax.stringInterpolationEnd, closings, i), close);
        /* A form is an opening with the closing at its position. */
        for (int32_t f = 0; f < o && f < c; f++) {
            if (open[f].length > MAX_RUN || close[f].length > MAX_RUN)
                continue;
            in->openings[in->forms] = open[f];
            in->closings[in->forms] = close[f];
            in->forms++;
        }
        const char *mark = StringListEntry(g_syntax.stringVariables, marks, i);
        int32_t length = (int32_t)strlen(mark);
        /* A mark that begins with a blank would start a name token with
         * one: it marks nothing. */
        if (length > 0 && length < MAX_RUN && !IsBlank((unsigned char)mark[0])) {
            in->variable.text = mark;
            in->variable.length = length;
        }
        used = used || in->forms > 0 || in->variable.length > 0;
    }
    index->interpolations = all;
    index->interpolationCount = kinds;
    index->interpolates = used;
    index->constructs = index->constructs || used;
    return 0;
}

void InterpolatedToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                       int32_t *commentIndex)
{
    Place p = PlaceOf(*commentIndex);
    if (p.code)
        CodeToken(token, s, avail, p, state, commentIndex);
    else
        TextRest(token, s, 0, avail, p.kind, -1, state, commentIndex);
}

void InterpolatedOpening(Token *token, const unsigned char *s, int32_t open, int32_t avail,
                         int32_t i, int32_t *state, int32_t *commentIndex)
{
    *commentIndex = i;
    TextRest(token, s, open < MAX_RUN ? open : MAX_RUN, avail, i, -1, state, commentIndex);
}
