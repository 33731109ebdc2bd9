/* The second part's rules of check. Lists are read as start-up reads them:
 * the last line of a key, its entries up to the first empty one where the
 * tokenizer stops there; word groups as [Keywords] is read. */
#include "lint/check_constructs.h"

#include <string.h>
#include <string>
#include <unordered_map>

#include "../../loader/bytes.h"
#include "../../loader/reader.h"
#include "lint/check_extension.h"

namespace {

struct Check {
    const char *text;
    const DescriptionNames *names;
    std::vector<Finding> *findings;
};

/* The last line of a key and its entries. */
struct KeyList {
    int32_t line = 0;
    std::vector<std::string> entries;
};

void Warn(const Check *check, int32_t line, const std::string &text)
{
    check->findings->push_back(Finding{line, text});
}

std::string Q(const std::string &text) { return QuotedBytes(text.data(), text.size()); }

std::string Folded(const std::string &text)
{
    std::string folded = text;
    for (char &c : folded)
        c = (char)FoldByte((unsigned char)c);
    return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int32_t LineNumberAt(const char *text, const char *at)
{
    int32_t line = 1;
    for (const char *p = text; p < at; p++)
        line += *p == '\n';
    return line;
}

/* visit(entry, number) for each line of the first section name. */
template <typename Visit>
void WalkLines(const char *text, const char *name, Visit visit)
{
    int32_t offset;
    if (name[0] == '\0' || FindSection(NULL, NULL, NULL, name, 0, text, &offset) != 0)
        return;
    int32_t number = LineNumberAt(text, text + offset);
    WalkEntries(text + offset, [&](const EntryLine &entry) {
        if (entry.keyLength > 0 || entry.value != NULL)
            visit(entry, number);
        number++;
        return 0;
    });
}

/* The last line of key in section, split at its bars. */
KeyList ReadList(const char *text, const char *section, const char *key)
{
    KeyList list;
    if (key[0] == '\0')
        return list;
    WalkLines(text, section, [&](const EntryLine &entry, int32_t number) {
        if (!LineHasKey(entry.line, key) || entry.value == NULL)
            return;
        list.line = number;
        list.entries.clear();
        SplitValue(entry.value, entry.valueLength, DELIMITER_END,
                   [&](const char *item, int32_t length, bool ended) {
                       if (ended)
                           list.entries.push_back(std::string(item, (size_t)length));
                       return 0;
                   });
    });
    return list;
}

/* The entries the tokenizer uses: those before the first empty one. */
std::vector<std::string> Effective(const KeyList &list)
{
    std::vector<std::string> used;
    for (const std::string &e : list.entries) {
        if (e.empty())
            break;
        used.push_back(e);
    }
    return used;
}

bool IsYes(const std::string &value, const char *yes) { return Folded(value) == Folded(yes); }

/* The first of the delimiters that text begins with, or that begins with
 * text: where a comment opens before the other thing can. */
const std::string *Overlap(const std::vector<std::string> &delimiters, const std::string &text)
{
    for (const std::string &d : delimiters) {
        size_t n = d.size() < text.size() ? d.size() : text.size();
        if (n > 0 && Folded(d.substr(0, n)) == Folded(text.substr(0, n)))
            return &d;
    }
    return NULL;
}

struct SeenWord {
    int32_t line;
    std::string section;
};

void CheckGroups(const Check *check, const WordBytes &words)
{
    const DescriptionNames *names = check->names;
    bool exact = KeywordsCaseSensitive(check->text, names);
    std::unordered_map<std::string, SeenWord> seen;
    WalkLines(check->text, names->keywords, [&](const EntryLine &entry, int32_t number) {
        std::string word(entry.line, (size_t)entry.keyLength);
        if (!word.empty())
            seen.emplace(exact ? word : Folded(word), SeenWord{number, names->keywords});
    });
    const char *const sections[3] = {names->typeWords, names->constants, names->builtins};
    for (const char *section : sections) {
        WalkLines(check->text, section, [&](const EntryLine &entry, int32_t number) {
            std::string word(entry.line, (size_t)entry.keyLength);
            if (word.empty()) {
                Warn(check, number, "the line adds no word to [" + std::string(section) +
                                        "]: nothing stands before its '='");
                return;
            }
            if (entry.value)
                Warn(check, number, "the line is cut at '=': the word is " + Q(word));
            const char *never = KeywordNeverMatches(word.data(), (int32_t)word.size(), words);
            if (never)
                Warn(check, number, "the word " + Q(word) + " " + never);
            auto known = seen.find(exact ? word : Folded(word));
            if (known == seen.end()) {
                seen.emplace(exact ? word : Folded(word), SeenWord{number, section});
                return;
            }
            std::string where = " at line " + std::to_string(known->second.line);
            if (known->second.section == section)
                Warn(check, number, "the word " + Q(word) + " is a duplicate of the one" + where);
            else
                Warn(check, number, "the word " + Q(word) + " is also in [" +
                                        known->second.section + "]" + where +
                                        ", which is read first: it takes that style");
        });
    }
}

void CheckNested(const Check *check, const std::vector<std::string> &beginnings,
                 const KeyList &ends)
{
    const DescriptionNames *names = check->names;
    KeyList nested = ReadList(check->text, names->comments, names->nested);
    for (size_t i = 0; i < nested.entries.size(); i++) {
        const std::string &n = nested.entries[i];
        if (!IsYes(n, names->yes) && Folded(n) != "no" && !n.empty()) {
            Warn(check, nested.line, "the Nested entry " + Q(n) + " is neither yes nor no: it is "
                                     "read as no");
            continue;
        }
        if (!IsYes(n, names->yes))
            continue;
        if (i >= beginnings.size()) {
            Warn(check, nested.line, "the Nested entry " + std::to_string(i + 1) +
                                         " belongs to no comment Beginning entry: it is never used");
            break;
        }
        if (i >= ends.entries.size() || ends.entries[i].empty())
            Warn(check, nested.line, "comments opened by " + Q(beginnings[i]) +
                                         " nest, yet have no End: they end only with their line");
    }
}

void CheckDirectives(const Check *check, const std::vector<std::string> &beginnings)
{
    const DescriptionNames *names = check->names;
    KeyList marks = ReadList(check->text, names->options, names->directives);
    for (const std::string &mark : Effective(marks)) {
        if (IsBlank(mark[0])) {
            Warn(check, marks.line, "the directive mark " + Q(mark) + " begins with a blank: "
                                    "it never opens a directive, blanks are Space tokens");
            continue;
        }
        const std::string *comment = Overlap(beginnings, mark);
        if (comment)
            Warn(check, marks.line, "the directive mark " + Q(mark) + " meets the comment "
                                    "delimiter " + Q(*comment) + ", which is tried first: "
                                    "a comment opens there, not a directive");
    }
}

void CheckWordLists(const Check *check, const WordBytes &words)
{
    const DescriptionNames *names = check->names;
    KeyList separators = ReadList(check->text, names->options, names->digitSeparators);
    for (const std::string &s : Effective(separators))
        if (s.size() > 1)
            Warn(check, separators.line, "the digit separator " + Q(s) + " is not one character: "
                                         "only " + Q(s.substr(0, 1)) + " separates digits");
    KeyList added = ReadList(check->text, names->options, names->wordCharacters);
    for (const std::string &w : Effective(added))
        if (w.find_first_of(" \t") != std::string::npos)
            Warn(check, added.line, "the word characters " + Q(w) + " hold a blank, which "
                                    "stays a blank: it parts every token");
    KeyList definitions = ReadList(check->text, names->options, names->definitions);
    for (const std::string &d : Effective(definitions)) {
        const char *never = KeywordNeverMatches(d.data(), (int32_t)d.size(), words);
        if (!never && words.Class((unsigned char)d[0]) != CLASS_WORD)
            never = "is not a word: a function's name follows only a word";
        if (never)
            Warn(check, definitions.line, "the definition word " + Q(d) + " " + never);
    }
}

} // namespace

WordBytes::WordBytes(const char *text, const DescriptionNames *names)
{
    memset(added, 0, sizeof added);
    KeyList list = ReadList(text, names->options, names->wordCharacters);
    for (const std::string &entry : Effective(list))
        for (char c : entry)
            if (!IsBlank(c))
                added[(unsigned char)c] = true;
}

CharClass WordBytes::Class(unsigned char c) const
{
    return added[c] ? CLASS_WORD : ByteClass(c);
}

void CheckConstructs(const char *text, const DescriptionNames *names,
                     std::vector<Finding> *findings)
{
    if (names->numbers[0] == '\0')
        return; /* a module without the second part's names reads none of it */
    Check check = {text, names, findings};
    WordBytes words(text, names);
    KeyList beginning = ReadList(text, names->comments, names->beginning);
    KeyList end = ReadList(text, names->comments, names->end);
    std::vector<std::string> beginnings = Effective(beginning);
    CheckGroups(&check, words);
    CheckNested(&check, beginnings, end);
    CheckDirectives(&check, beginnings);
    CheckWordLists(&check, words);
}
