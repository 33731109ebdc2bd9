/* The extension's token rules step by step over the raw lists: strings (End
 * and escape looked up by position), keywords matched as written when they
 * are case-sensitive, and punctuation runs cut before an opening. Written
 * apart from the plain model so that it stays as it is for descriptions
 * that do not use the extension. Slow and obvious on purpose. */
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

static bool Same(const unsigned char *s, const char *p, int32_t n, bool exact)
{
    for (int32_t i = 0; i < n; i++) {
        unsigned char a = s[i], b = (unsigned char)p[i];
        if (exact ? a != b : FoldByte(a) != FoldByte(b))
            return false;
    }
    return true;
}

/* Entry i of a list by position: empty strings count, "" at or past count. */
static const char *Entry(const char *list, int32_t count, int32_t i)
{
    if (list == NULL || i < 0 || i >= count)
        return "";
    for (; i > 0; i--)
        list += strlen(list) + 1;
    return list;
}

/* Index of the first entry, up to the list's first empty one, that fits in
 * avail and that the bytes at s begin with; -1 if none. */
static int32_t FirstOpening(const char *list, const unsigned char *s, int32_t avail)
{
    int32_t i = 0;
    for (const char *b = list; b && *b; b += strlen(b) + 1, i++) {
        int32_t n = (int32_t)strlen(b);
        if (n <= avail && n <= LIMIT && Same(s, b, n, false))
            return i;
    }
    return -1;
}

bool ModelUsesExtension(void)
{
    bool strings = g_syntax.stringBeginning && g_syntax.stringBeginning[0];
    return strings || g_syntax.caseSensitive || g_syntax.splitPunctuation;
}

/* A string of the given kind from offset j of the token on. */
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
            if (j + 1 >= avail) {
                j++; /* nothing left to escape */
            } else if (j + 2 <= limit) {
                j += 2;
            } else {
                break; /* escape and its byte go to the next call together */
            }
            continue;
        }
        bool endHere = m > 0 && m <= LIMIT && j + m <= avail && Same(s + j, end, m, false);
        if (endHere && j + m <= LIMIT) {
            token->length = j + m;
            *state = 4;
            return;
        }
        if (endHere && j > 0)
            break; /* the End would cross the cap: the next call starts with it */
        j++;
    }
    token->length = j;
}

void ModelExtendedToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    const TextLine *line = token->line;
    if (line->length <= 0 || token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    int32_t limit = avail < LIMIT ? avail : LIMIT;
    bool strings = g_syntax.stringBeginning && g_syntax.stringBeginning[0];
    int32_t n = 1;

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
        token->style = STYLE_COMMENT;
        if (g_syntax.commentEnd) {
            const char *end = Entry(g_syntax.commentEnd, g_syntax.commentEndCount,
                                    *commentIndex < 0 ? 0 : *commentIndex);
            int32_t m = (int32_t)strlen(end);
            for (int32_t j = 0; m > 0 && m <= LIMIT && j <= avail - m && j < LIMIT && !Blank(s[j]);
                 j++) {
                if (Same(s + j, end, m, false)) {
                    *state = 4;
                    token->length = j + m;
                    return;
                }
            }
        }
        while (n < limit && !Blank(s[n]))
            n++;
        token->length = n;
        return;
    }
    bool word = Word(s[0]);
    while (n < limit && !Blank(s[n]) && Word(s[n]) == word)
        n++;
    int32_t run = n;
    if (g_syntax.splitPunctuation && !word) {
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
        token->style = STYLE_COMMENT;
        *state = LEX_IN_COMMENT;
        *commentIndex = i;
        /* The split: the whole run, its End only after its Beginning. */
        int32_t from = 0;
        if (g_syntax.splitPunctuation) {
            token->length = run;
            from = (int32_t)strlen(Entry(g_syntax.commentBeginning, i + 1, i));
        }
        if (g_syntax.commentEnd == NULL)
            return;
        const char *end = Entry(g_syntax.commentEnd, g_syntax.commentEndCount, i);
        int32_t m = (int32_t)strlen(end);
        for (int32_t j = from; m > 0 && j <= token->length - m; j++) {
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
        *commentIndex = i;
        int32_t open = (int32_t)strlen(Entry(g_syntax.stringBeginning, i + 1, i));
        StringFrom(token, s, avail, open < LIMIT ? open : LIMIT, i, state);
        return;
    }
    for (const char *k = g_syntax.keywords[FoldByte(s[0])]; k && *k; k += strlen(k) + 1) {
        if ((int32_t)strlen(k) == token->length &&
            Same(s, k, token->length, g_syntax.caseSensitive)) {
            token->style = STYLE_KEYWORD;
            *state = 3;
            return;
        }
    }
    token->style = STYLE_OTHER;
    *state = 4;
}
