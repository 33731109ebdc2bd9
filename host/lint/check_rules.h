/* What check finds in a description's text: the places where the format
 * silently does what authors rarely mean. The text is read and walked with
 * the module's own reader routines. */
#ifndef GENSYN_HOST_CHECK_RULES_H
#define GENSYN_HOST_CHECK_RULES_H

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "../../loader/bytes.h"
#include "../../loader/names.h"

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

/* The class of each byte for the description: code page 1252's, with the
 * bytes its [Options] WordCharacters adds to the words. */
struct WordBytes {
    bool added[256];
    WordBytes(const char *text, const DescriptionNames *names);
    CharClass Class(unsigned char c) const;
};

/* Why a keyword (or a group's word) can never be a whole token, or null. */
const char *KeywordNeverMatches(const char *keyword, int32_t length, const WordBytes &words);

#endif
