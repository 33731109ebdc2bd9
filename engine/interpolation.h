/* Code inside strings: a string kind's forms, an opening and its closing
 * between which the text is code, and its bare names ("$NAME"). Taken on
 * the second part's path only, and only for a description that declares
 * them. */
#ifndef GENSYN_INTERPOLATION_H
#define GENSYN_INTERPOLATION_H

#include "rules.h"

/* Where inside a string the text is, above the kind in the comment index
 * (the state stays LEX_IN_STRING): in code, which form opened it, how many
 * of its brackets are open within it, and the kind plus one of a string
 * open inside the code (0: none). Each field is capped, never wrapped. */
enum {
    PLACE_CODE = 1 << 16,
    PLACE_FORM_SHIFT = 17,
    PLACE_FORM_MASK = 3,
    PLACE_BRACES_SHIFT = 19,
    PLACE_BRACES_MASK = 15,
    PLACE_NESTED_SHIFT = 23,
    PLACE_NESTED_MASK = 0xFF
};
static_assert(INTERPOLATION_FORMS - 1 <= PLACE_FORM_MASK, "a form must fit its bits");
static_assert(PLACE_NESTED_SHIFT + 8 <= 31, "the comment index stays positive");

/* Builds the index's forms and marks from the [Strings] lists; 0, or -1
 * when memory ran out. */
int BuildInterpolation(ListIndex *index);

/* Inside a string of a description that interpolates: the next token of
 * its text or of the code within it. */
void InterpolatedToken(Token *token, const unsigned char *s, int32_t avail, int32_t *state,
                       int32_t *commentIndex);

/* A string of kind i just opened by its open bytes at s. */
void InterpolatedOpening(Token *token, const unsigned char *s, int32_t open, int32_t avail,
                         int32_t i, int32_t *state, int32_t *commentIndex);

#endif
