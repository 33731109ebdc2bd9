/* What check finds in a description: the places where the format silently
 * does what authors rarely mean. The rules walk the description's model,
 * which says how start-up reads each line; they add only their warnings.
 * The context and the small helpers every rule file shares are here. */
#ifndef GENSYN_HOST_CHECK_RULES_H
#define GENSYN_HOST_CHECK_RULES_H

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "../../format/bytes.h"
#include "../../engine/prefix.h"
#include "../../format/model.h"
#include "cli/text.h"

/* A keyword or delimiter longer than GENSYN_MAX_TOKEN never matches, and
 * findings say so in these words. */
#define LONGER_THAN_TOKEN "is longer than a token can be (1024 characters)"

struct Finding {
    int32_t line; /* from 1 */
    std::string text;
};

/* One run of the rules over one description. */
struct Rules {
    const DescriptionModel *model;
    const char *text;
    const DescriptionNames *names;
    std::vector<Finding> *findings;
    std::vector<int32_t> lineStarts;
    std::vector<unsigned char> headerLike; /* lines already warned as headers */
};

/* A rule kept in a file of its own (the sections of the format's
 * extensions). Listed in k_sectionRules of check_rules.cpp. */
typedef void (*SectionCheck)(Rules *rules);

/* fileSize: the file's size in bytes, so a NUL inside can be told.
 * Findings come sorted by line. */
void FindProblems(const DescriptionModel *model, size_t fileSize, std::vector<Finding> *findings);

/* The bytes as a finding shows them: quoted, control bytes as \xNN, long
 * ones cut. */
std::string QuotedBytes(const char *bytes, size_t length);
std::string Quoted(const std::string &text);

void Warn(Rules *rules, int32_t line, const std::string &text);

/* A key's last list as the module stores it: each entry a "|" ends. */
struct KeyList {
    int32_t line = 0; /* 0 when the key is not given */
    std::vector<std::string> entries;
};
KeyList ListOf(const Rules *rules, DescriptionKey key);

/* Delimiters in the tokenizer's own prefix tree: which listed one, first
 * in list order, a text begins with, 'A'-'Z' folded, as the module finds
 * it. */
struct DelimiterTree {
    PrefixTree tree;
    bool built;
    /* The first count entries, none of them empty. */
    DelimiterTree(const std::vector<std::string> &entries, size_t count);
    ~DelimiterTree();
    DelimiterTree(const DelimiterTree &) = delete;
    DelimiterTree &operator=(const DelimiterTree &) = delete;
    /* The lowest position of an entry that the length bytes at text begin
     * with, or -1 (also when the tree could not be built). */
    long Earliest(const char *text, size_t length) const;
};

/* The entries a list's walk tries: those before its first empty one. */
size_t Effective(const std::vector<std::string> &entries);

/* Calls visit(entry, number) for each line of the section that says
 * something: not empty, not a comment, not a header already warned. */
template <typename Visit>
void WalkSaying(Rules *rules, DescriptionSection section, Visit visit)
{
    WalkSection(rules->model, section, [&](const EntryLine &entry, int32_t number) {
        bool skipped = entry.keyLength == 0 && entry.value == NULL;
        if (!skipped && !rules->headerLike[(size_t)number - 1])
            visit(entry, number);
    });
}

/* The key of the line among the section's, warned when there is none or
 * when the line's key only begins with it. */
DescriptionKey KeyOfSaying(Rules *rules, DescriptionSection section, const EntryLine &entry,
                           int32_t number);

/* "this 'Key' line replaces the one at line N", when one came before. */
void Replaces(Rules *rules, int32_t number, DescriptionKey key, int32_t *previous);

/* The line's key as written, quoted (the whole line without "="). */
std::string KeyText(const EntryLine &entry);

/* Whether a list's entry says yes, as start-up reads one. */
bool IsYes(const std::string &value, const char *yes);

/* The class of each byte for the description: code page 1252's, with the
 * bytes its [Options] WordCharacters adds to the words. */
struct WordBytes {
    bool added[256];
    explicit WordBytes(const Rules *rules);
    CharClass Class(unsigned char c) const;
};

/* Why a keyword (or a group's word) can never be a whole token, or null. */
const char *KeywordNeverMatches(const char *keyword, int32_t length, const WordBytes &words);

#endif
