/* check's rules for the extension's sections, [Strings] and [Options]: what
 * they silently do that authors rarely mean. */
#ifndef GENSYN_HOST_CHECK_EXTENSION_H
#define GENSYN_HOST_CHECK_EXTENSION_H

#include <string>
#include <vector>

#include "../../loader/names.h"
#include "lint/check_rules.h"

/* Whether [Options] makes keywords case-sensitive, as start-up reads it. */
bool KeywordsCaseSensitive(const char *text, const DescriptionNames *names);

/* Findings in the extension's sections of text, and where they meet the
 * comment delimiters and the keywords: a SectionRule of check. */
void CheckExtension(const char *text, const DescriptionNames *names,
                    std::vector<Finding> *findings);

#endif
