/* check's rules for code inside strings: the [Strings] keys Interpolation,
 * InterpolationEnd and Variables, by string kind. */
#ifndef GENSYN_HOST_CHECK_INTERPOLATION_H
#define GENSYN_HOST_CHECK_INTERPOLATION_H

#include "lint/check_rules.h"

/* Findings in those keys and where they meet the string lists: a
 * SectionRule of check. */
void CheckInterpolation(Rules *rules);

#endif
