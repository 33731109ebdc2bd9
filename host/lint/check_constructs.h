/* check's rules for the format's second part: the word groups, and the
 * keys that nest comments, mark directives, name definitions, separate
 * digits and add word characters. */
#ifndef GENSYN_HOST_CHECK_CONSTRUCTS_H
#define GENSYN_HOST_CHECK_CONSTRUCTS_H

#include <vector>

#include "../../loader/names.h"
#include "lint/check_rules.h"

/* Findings in the second part's keys and sections of text: a SectionRule
 * of check. */
void CheckConstructs(const char *text, const DescriptionNames *names,
                     std::vector<Finding> *findings);

#endif
