/* check's rules for the extension's sections, [Strings] and [Options]: what
 * they silently do that authors rarely mean. */
#ifndef GENSYN_HOST_CHECK_EXTENSION_H
#define GENSYN_HOST_CHECK_EXTENSION_H

#include "lint/check_rules.h"

/* Findings in the extension's sections, and where they meet the comment
 * delimiters and the keywords: a SectionRule of check. */
void CheckExtension(Rules *rules);

#endif
