/* What check finds in a description's text: the places where the format
 * silently does what authors rarely mean. The text is read and walked with
 * the module's own reader routines. */
#ifndef GENSYN_HOST_CHECK_RULES_H
#define GENSYN_HOST_CHECK_RULES_H

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "../../loader/names.h"

/* A token's most bytes: a keyword or delimiter longer than this never
 * matches, and findings say so in these words. */
enum { MAX_TOKEN = 1024 };
#define LONGER_THAN_TOKEN "is longer than a token can be (1024 characters)"

struct Finding {
    int32_t line; /* from 1 */
    std::string text;
};

/* A rule kept in a file of its own (the sections of the format's
 * extensions): it reads the text with the format's reader and adds its
 * findings. Listed in k_sectionRules of check_rules.cpp. */
typedef void (*SectionRule)(const char *text, const DescriptionNames *names,
                            std::vector<Finding> *findings);

/* text: as ReadWholeFile gave it; fileSize: the file's size in bytes, so a
 * NUL inside can be told. Findings come sorted by line. */
void FindProblems(const char *text, size_t fileSize, const DescriptionNames *names,
                  std::vector<Finding> *findings);

/* The bytes as a finding shows them: quoted, control bytes as \xNN, long
 * ones cut. */
std::string QuotedBytes(const char *bytes, size_t length);

#endif
