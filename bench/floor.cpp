/* The one-call-per-token floor, out of line as a host's call of GetToken is. */
#include "floor.h"

#include "../engine/tables.h"

// Measures the run of same-class bytes at token->start, at most 1024 long, and stores its length
// and style; a start outside the line changes nothing.
void GENSYN_CALL SplitOneRun(Token *token, int32_t *state, int32_t *commentIndex)
{
    (void)commentIndex;
    const TextLine *line = token->line;
    if (token->start < 0 || token->start >= line->length)
        return;
    const unsigned char *s = (const unsigned char *)line->text + token->start;
    int32_t avail = line->length - token->start;
    int32_t limit = avail < 1024 ? avail : 1024;
    unsigned char cls = g_syntax.charClass[s[0]];
    // Starting at 1 guarantees that a caller stepping by the length advances.
    int32_t n = 1;
    while (n < limit && g_syntax.charClass[s[n]] == cls)
        n++;
    token->length = n;
    if (cls == CLASS_BLANK) {
        token->style = STYLE_SPACE;
    } else {
        token->style = STYLE_OTHER;
        *state = STYLE_OTHER;
    }
}
