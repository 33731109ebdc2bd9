/* The extension's rules of check. A string kind is the position of its
 * Beginning delimiter; its End, Escape and Multiline entries stand at the
 * same position of their lists. At a token's start a comment delimiter is
 * tried before a string delimiter, and within each list the first listed
 * delimiter that fits wins. Sections, lines and lists are found with the
 * format's reader, as start-up finds them. */
#include "lint/check_extension.h"

#include <stdlib.h>
#include <string.h>
#include <unordered_map>

#include "../../loader/bytes.h"
#include "../../loader/reader.h"

namespace {

struct Check {
    const char *text;
    const DescriptionNames *names;
    std::vector<Finding> *findings;
};

/* One key's line and its bar list, as the last line of that key gives it. */
struct KeyList {
    int32_t line = 0;
    bool bars = false; /* the value ends with its bar, as start-up requires */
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

int32_t LineLength(const char *line)
{
    int32_t breakLength;
    return MeasureLine(line, &breakLength);
}

/* Calls visit(entry, number) for each entry line of the first section that
 * start-up reads under name; false when there is none. */
template <typename Visit>
bool WalkLines(const Check *check, const char *name, Visit visit)
{
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, name, 0, check->text, &offset) != 0)
        return false;
    int32_t number = LineNumberAt(check->text, check->text + offset);
    WalkEntries(check->text + offset, [&](const EntryLine &entry) {
        if (entry.keyLength > 0 || entry.value != NULL)
            visit(entry, number);
        number++;
        return 0;
    });
    return true;
}

std::string KeyOf(const EntryLine &entry)
{
    return std::string(entry.line, (size_t)(entry.value ? entry.keyLength : LineLength(entry.line)));
}

/* The key of the line among keys, as start-up tests them (first letters,
 * folded); warns when the line is not quite that key. -1 for none. */
int KeyIndex(const Check *check, const EntryLine &entry, int32_t number, const char *section,
             const char *const *keys, int count)
{
    for (int k = 0; k < count; k++) {
        if (!LineHasKey(entry.line, keys[k]))
            continue;
        if (entry.value && (size_t)entry.keyLength > strlen(keys[k]))
            Warn(check, number, "the key " + Q(KeyOf(entry)) + " only begins with '" + keys[k] +
                                    "', and is read as '" + keys[k] + "'");
        return k;
    }
    std::string text = Q(KeyOf(entry)) + " is not a key of [" + section + "]: the line is ignored";
    if (IsBlank(entry.line[0]))
        text += " (it begins with a blank)";
    Warn(check, number, text);
    return -1;
}

void Replaces(const Check *check, int32_t number, const char *key, int32_t previous)
{
    if (previous)
        Warn(check, number, "this '" + std::string(key) + "' line replaces the one at line " +
                                std::to_string(previous));
}

void Split(const EntryLine &entry, int32_t number, KeyList *list)
{
    list->line = number;
    list->bars = entry.valueLength > 0 && entry.value[entry.valueLength - 1] == DELIMITER_END;
    list->entries.clear();
    SplitValue(entry.value, entry.valueLength, DELIMITER_END,
               [&](const char *item, int32_t length, bool ended) {
                   if (ended)
                       list->entries.push_back(std::string(item, (size_t)length));
                   return 0;
               });
}

bool IsYes(const std::string &value, const char *yes) { return Folded(value) == Folded(yes); }

/* The entries the tokenizer tries: those before the first empty one. */
size_t Effective(const std::vector<std::string> &list)
{
    size_t n = 0;
    while (n < list.size() && !list[n].empty())
        n++;
    return n;
}

/* The first entry of tried (folded, as delimiters match) that is a prefix
 * of text, or null: a hash of the entries, so that long lists stay fast. */
struct PrefixSet {
    std::unordered_map<std::string, size_t> first; /* folded entry: its position */
    const std::vector<std::string> *entries;
    explicit PrefixSet(const std::vector<std::string> &list, size_t count) : entries(&list)
    {
        for (size_t i = 0; i < count; i++)
            first.emplace(Folded(list[i]), i);
    }
    /* The lowest position of an entry that text begins with and that is
     * shorter than text when proper, or -1. */
    long Lowest(const std::string &text, bool proper) const
    {
        long lowest = -1;
        std::string folded = Folded(text);
        for (size_t n = 1; n <= folded.size() - (proper ? 1 : 0); n++) {
            auto it = first.find(folded.substr(0, n));
            if (it != first.end() && (lowest < 0 || (long)it->second < lowest))
                lowest = (long)it->second;
        }
        return lowest;
    }
};

void CheckBeginnings(const Check *check, const KeyList &beginning,
                     const std::vector<std::string> &comments)
{
    const std::vector<std::string> &b = beginning.entries;
    size_t effective = Effective(b);
    for (size_t j = effective + 1; j < b.size(); j++) {
        if (!b[j].empty()) {
            Warn(check, beginning.line, "the string Beginning list ends at its empty entry " +
                                            std::to_string(effective + 1) + ": " + Q(b[j]) +
                                            " and any after it never open a string");
            break;
        }
    }
    PrefixSet strings(b, effective), commentSet(comments, comments.size());
    for (size_t j = 0; j < effective; j++) {
        if (IsBlank(b[j][0])) {
            Warn(check, beginning.line, "the string delimiter " + Q(b[j]) +
                                            " begins with a blank: it never opens a string, "
                                            "blanks are Space tokens");
            continue;
        }
        long comment = commentSet.Lowest(b[j], false);
        if (comment >= 0) {
            Warn(check, beginning.line, "the string delimiter " + Q(b[j]) +
                                            " never opens a string: the comment delimiter " +
                                            Q(comments[(size_t)comment]) + " is tried first");
            continue;
        }
        long earlier = strings.Lowest(b[j], true);
        if (earlier >= 0 && (size_t)earlier < j)
            Warn(check, beginning.line, "the string delimiter " + Q(b[j]) +
                                            " never opens a string: the earlier " +
                                            Q(b[(size_t)earlier]) + " matches first");
    }
    /* The reverse: where the line goes on with a comment delimiter that
     * begins with a string delimiter, the comment opens, not the string. */
    for (const std::string &c : comments) {
        long s = strings.Lowest(c, true);
        if (s >= 0)
            Warn(check, beginning.line, "the string delimiter " + Q(b[(size_t)s]) +
                                            " opens no string where the line goes on with the "
                                            "comment delimiter " + Q(c) + ": a comment opens there");
    }
}

/* A Length entry: a number of characters from 1 to MAX_LITERAL, or empty. */
void CheckLengths(const Check *check, const KeyList &beginning, const KeyList &length,
                  const KeyList &multiline)
{
    for (size_t i = 0; i < length.entries.size(); i++) {
        const std::string &n = length.entries[i];
        if (n.empty())
            continue;
        std::string open = i < beginning.entries.size() ? beginning.entries[i] : "";
        if (n.find_first_not_of("0123456789") != std::string::npos || n.size() > 6 ||
            atoi(n.c_str()) == 0) {
            Warn(check, length.line, "the Length entry " + Q(n) + " is not a number of characters "
                                     "from 1 to " + std::to_string(MAX_LITERAL) +
                                     ": strings opened by " + Q(open) + " have any length");
            continue;
        }
        if (atoi(n.c_str()) > MAX_LITERAL)
            Warn(check, length.line, "the Length entry " + Q(n) + " is more than " +
                                     std::to_string(MAX_LITERAL) + ": it is read as " +
                                     std::to_string(MAX_LITERAL));
        if (i < multiline.entries.size() && IsYes(multiline.entries[i], check->names->yes))
            Warn(check, length.line, "strings opened by " + Q(open) + " have a Length, so they "
                                     "never go on past their line, though Multiline says yes");
    }
}

void CheckKinds(const Check *check, const KeyList &beginning, const KeyList &end,
                const KeyList &escape, const KeyList &multiline, const KeyList &length)
{
    const DescriptionNames *names = check->names;
    size_t kinds = Effective(beginning.entries);
    CheckLengths(check, beginning, length, multiline);
    const KeyList *const lists[4] = {&end, &escape, &multiline, &length};
    const char *const keys[4] = {names->end, names->escape, names->multiline, names->length};
    for (int l = 0; l < 4; l++)
        if (lists[l]->line && lists[l]->entries.size() > beginning.entries.size())
            Warn(check, lists[l]->line, "the " + std::string(keys[l]) + " list has " +
                                            std::to_string(lists[l]->entries.size()) +
                                            " entries and the string Beginning list " +
                                            std::to_string(beginning.entries.size()) +
                                            ": those past it belong to no string and are never used");
    for (size_t i = 0; i < kinds; i++) {
        const std::string &open = beginning.entries[i];
        std::string close = i < end.entries.size() ? end.entries[i] : "";
        bool spans = i < multiline.entries.size() && IsYes(multiline.entries[i], names->yes);
        bool literal = i < length.entries.size() && atoi(length.entries[i].c_str()) > 0;
        if (close.empty() && !literal)
            Warn(check, end.line ? end.line : beginning.line,
                 "strings opened by " + Q(open) + " have no End delimiter: " +
                     (spans ? "they never end" : "they end only with their line"));
        if (i < escape.entries.size() && escape.entries[i].size() > 1)
            Warn(check, escape.line, "the escape " + Q(escape.entries[i]) + " of strings opened by " +
                                         Q(open) + " is not one character: only " +
                                         Q(escape.entries[i].substr(0, 1)) + " escapes");
        if (i < escape.entries.size() && !escape.entries[i].empty() && !close.empty() &&
            FoldByte((unsigned char)escape.entries[i][0]) == FoldByte((unsigned char)close[0]))
            Warn(check, escape.line, "strings opened by " + Q(open) + " never end at " + Q(close) +
                                         ": their escape " + Q(escape.entries[i].substr(0, 1)) +
                                         " takes the character after it along");
    }
    for (const std::string &m : multiline.entries)
        if (!IsYes(m, names->yes) && Folded(m) != "no")
            Warn(check, multiline.line, "the Multiline entry " + Q(m) +
                                            " is neither yes nor no: it is read as no");
}

struct Options {
    bool split = false;
    int32_t line = 0; /* of the section's header, 0 when there is none */
};

Options CheckOptions(const Check *check)
{
    const DescriptionNames *names = check->names;
    /* The switches, then the second part's lists (check_constructs.cpp
     * reads their entries). */
    enum { SWITCHES = 4, KEYS = 8 };
    const char *const keys[KEYS] = {names->caseSensitive,   names->splitPunctuation,
                                    names->numbers,         names->functions,
                                    names->digitSeparators, names->wordCharacters,
                                    names->directives,      names->definitions};
    int keyCount = names->numbers[0] ? KEYS : 2;
    int32_t previous[KEYS] = {0};
    Options options;
    WalkLines(check, names->options, [&](const EntryLine &entry, int32_t number) {
        int k = KeyIndex(check, entry, number, names->options, keys, keyCount);
        if (k < 0)
            return;
        Replaces(check, number, keys[k], previous[k]);
        previous[k] = number;
        if (k >= SWITCHES)
            return;
        std::string value = entry.value ? std::string(entry.value, (size_t)entry.valueLength) : "";
        if (!IsYes(value, names->yes) && Folded(value) != "no")
            Warn(check, number, "the value " + Q(value) + " of '" + keys[k] +
                                    "' is neither yes nor no: it is read as no");
        if (k == 1)
            options.split = IsYes(value, names->yes);
    });
    return options;
}

/* Headers of the two sections: a near miss, a second one, a longer name. */
void CheckHeaders(const Check *check)
{
    const char *const sections[2] = {check->names->strings, check->names->options};
    int32_t first[2] = {0, 0};
    int32_t number = 1;
    for (const char *line = check->text; *line; number++) {
        int32_t breakLength;
        int32_t length = MeasureLine(line, &breakLength);
        for (int s = 0; s < 2 && length > 0 && line[0] == '['; s++) {
            std::string name = sections[s];
            std::string header(line, (size_t)length);
            if (IsSectionHeader(line, length, name.c_str(), (int32_t)name.size())) {
                if (first[s])
                    Warn(check, number, "a second [" + name + "] section is ignored: the one at line " +
                                            std::to_string(first[s]) + " is read");
                else if ((size_t)length > name.size() + 1 && line[name.size() + 1] != ']')
                    Warn(check, number, Q(header) + " is read as the [" + name +
                                            "] header: only the start of a name is compared");
                if (!first[s])
                    first[s] = number;
                break;
            }
            size_t at = 1;
            while (at < header.size() && IsBlank(header[at]))
                at++;
            std::string rest = Folded(header.substr(at, name.size()));
            size_t after = at + name.size();
            if (rest == Folded(name) && (after == header.size() || header[after] == ']'))
                Warn(check, number, Q(header) + " is not the [" + name + "] header: " +
                                        (at > 1 ? "a blank follows its '['"
                                                : "section names are case-sensitive"));
        }
        if (breakLength == 0)
            break;
        line += length + breakLength;
    }
}

} // namespace

bool KeywordsCaseSensitive(const char *text, const DescriptionNames *names)
{
    bool exact = false;
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, names->options, 0, text, &offset) != 0)
        return false;
    WalkEntries(text + offset, [&](const EntryLine &entry) {
        if (LineHasKey(entry.line, names->caseSensitive))
            exact = entry.value &&
                    IsYes(std::string(entry.value, (size_t)entry.valueLength), names->yes);
        return 0;
    });
    return exact;
}

/* The comment Beginning delimiters the tokenizer tries, as start-up reads
 * them: the last Beginning line's entries up to the first empty one. */
static std::vector<std::string> CommentBeginnings(const Check *check)
{
    KeyList beginning;
    WalkLines(check, check->names->comments, [&](const EntryLine &entry, int32_t number) {
        if (LineHasKey(entry.line, check->names->beginning))
            Split(entry, number, &beginning);
    });
    beginning.entries.resize(Effective(beginning.entries));
    return beginning.entries;
}

void CheckExtension(const char *text, const DescriptionNames *names,
                    std::vector<Finding> *findings)
{
    if (names->strings[0] == '\0' || names->options[0] == '\0')
        return; /* a module without the extension's names reads neither section */
    Check check = {text, names, findings};
    std::vector<std::string> commentBeginnings = CommentBeginnings(&check);
    CheckHeaders(&check);
    Options options = CheckOptions(&check);
    const char *const keys[5] = {names->beginning, names->end, names->escape, names->multiline,
                                 names->length};
    KeyList lists[5];
    int keyCount = names->length[0] ? 5 : 4;
    bool strings = WalkLines(&check, names->strings, [&](const EntryLine &entry, int32_t number) {
        int k = KeyIndex(&check, entry, number, names->strings, keys, keyCount);
        if (k < 0)
            return;
        Replaces(&check, number, keys[k], lists[k].line);
        Split(entry, number, &lists[k]);
    });
    if (!strings)
        return;
    const KeyList &beginning = lists[0];
    if (lists[0].line == 0) {
        for (int k = 1; k < keyCount; k++)
            if (lists[k].line)
                Warn(&check, lists[k].line, "a string " + std::string(keys[k]) +
                                                " list without a Beginning list is never used");
        return;
    }
    CheckBeginnings(&check, beginning, commentBeginnings);
    CheckKinds(&check, beginning, lists[1], lists[2], lists[3], lists[4]);
    PrefixSet opens(beginning.entries, Effective(beginning.entries));
    WalkLines(&check, names->keywords, [&](const EntryLine &entry, int32_t number) {
        std::string keyword(entry.line, (size_t)entry.keyLength);
        long s = keyword.empty() ? -1 : opens.Lowest(keyword, false);
        if (s >= 0)
            Warn(&check, number, "the keyword " + Q(keyword) + " begins with the string delimiter " +
                                     Q(beginning.entries[(size_t)s]) + ": a string opens there first");
    });
    if (Effective(beginning.entries) > 0 && !options.split)
        Warn(&check, beginning.line,
             "strings are declared but 'SplitPunctuation' is not yes in [Options]: a string "
             "opens only where a token starts, so not in f(\"x\"), where '(\"' is one token");
}
