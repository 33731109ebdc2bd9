/* check's rules for the format's second part: the word groups, and the
 * keys that nest comments, mark directives, name definitions, separate
 * digits and add word characters. */
#ifndef GENSYN_HOST_CHECK_CONSTRUCTS_H
#define GENSYN_HOST_CHECK_CONSTRUCTS_H

#include "lint/check_rules.h"

/* A SectionCheck of check. */
void CheckConstructs(Rules *rules);

#endif
