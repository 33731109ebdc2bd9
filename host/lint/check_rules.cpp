/* The rules of check. Each rule names a line and says what the module will
 * do there, in the module's own terms: the sections, entries, keys and lists
 * are found with the format's reader, as start-up finds them. */
#include "lint/check_rules.h"

#include "lint/check_constructs.h"
#include "lint/check_extension.h"

#include <algorithm>
#include <stdint.h>
#include <string.h>
#include <unordered_map>

#include "../../loader/bytes.h"
#include "../../loader/reader.h"
#include "languages/description_facts.h"

enum { MAX_TOKEN = 1024, SHOWN_BYTES = 60 };

struct Rules {
    const char *text;
    const DescriptionNames *names;
    std::vector<Finding> *findings;
    std::vector<int32_t> lineStarts;
    std::vector<unsigned char> headerLike; /* lines already warned as headers */
};

/* One entry line of a section the module reads, with its line number. */
struct Entry : EntryLine {
    int32_t number;
};

/* A list as the module stores a delimiter value: every "|" ends one. */
struct Delimiters {
    int32_t line; /* 0 when there is none */
    std::vector<std::string> entries;
};

static void Warn(Rules *rules, int32_t line, const std::string &text)
{
    rules->findings->push_back(Finding{line, text});
}

static std::string Quoted(const char *bytes, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "'";
    size_t shown = length > SHOWN_BYTES ? SHOWN_BYTES - 3 : length;
    for (size_t i = 0; i < shown; i++) {
        unsigned char c = (unsigned char)bytes[i];
        if (c < 0x20 || c == 0x7F) {
            quoted += "\\x";
            quoted += hex[c >> 4];
            quoted += hex[c & 15];
        } else {
            quoted += (char)c;
        }
    }
    if (shown < length)
        quoted += "...";
    return quoted + "'";
}

static std::string Quoted(const std::string &text) { return Quoted(text.data(), text.size()); }

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static bool StartsFolded(const char *text, size_t length, const std::string &prefix)
{
    if (prefix.size() > length)
        return false;
    for (size_t i = 0; i < prefix.size(); i++)
        if (FoldByte((unsigned char)text[i]) != FoldByte((unsigned char)prefix[i]))
            return false;
    return true;
}

static std::string Folded(const char *text, size_t length)
{
    std::string folded(text, length);
    for (char &c : folded)
        c = (char)FoldByte((unsigned char)c);
    return folded;
}

static int32_t LineLength(const char *line)
{
    int32_t breakLength;
    return MeasureLine(line, &breakLength);
}

static int32_t LineAt(const Rules *rules, int32_t offset)
{
    return (int32_t)(std::upper_bound(rules->lineStarts.begin(), rules->lineStarts.end(), offset) -
                     rules->lineStarts.begin());
}

static void MapLines(Rules *rules)
{
    rules->lineStarts.push_back(0);
    for (int32_t i = 0; rules->text[i]; i++)
        if (rules->text[i] == '\n')
            rules->lineStarts.push_back(i + 1);
    rules->headerLike.assign(rules->lineStarts.size() + 1, 0);
}

/* --- Section headers ------------------------------------------------------ */

/* Sections other than the module's three that are read (the tool's own,
 * the format's extensions): a near miss of one is as silent as one of the
 * three, so it is said the same way. */
static const char *const k_hostSections[] = {k_detectionSection};

static size_t Distance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

static void HeaderNearMiss(Rules *rules, const char *line, int32_t length, int32_t number,
                           const std::vector<std::string> &sections)
{
    int32_t at = 1;
    while (at < length && IsBlank(line[at]))
        at++;
    std::string header = Quoted(line, (size_t)length);
    for (const std::string &name : sections) {
        size_t rest = (size_t)(length - at);
        if (!StartsFolded(line + at, rest, name))
            continue;
        if (rest > name.size() && line[at + name.size()] != ']' && !IsBlank(line[at + name.size()]))
            continue;
        if (at > 1)
            Warn(rules, number, header + " is not the [" + name +
                                    "] header: a blank follows its '['; did you mean [" + name +
                                    "]?");
        else
            Warn(rules, number, header + " is not the [" + name +
                                    "] header: section names are case-sensitive; did you mean [" +
                                    name + "]?");
        return;
    }
    /* A name a letter or two away: "[Keyword]", "[FileType]". */
    int32_t end = at;
    while (end < length && line[end] != ']')
        end++;
    std::string written = Folded(line + at, (size_t)(end - at));
    while (!written.empty() && IsBlank(written.back()))
        written.pop_back();
    if (written.size() < 3 || written.size() > 64)
        return;
    for (const std::string &name : sections) {
        if (Distance(written, Folded(name.data(), name.size())) <= 2) {
            Warn(rules, number, header + " is not a section that is read; did you mean [" + name +
                                    "]?");
            return;
        }
    }
}

static void CheckHeaders(Rules *rules)
{
    const DescriptionNames *names = rules->names;
    /* The word groups' sections are read as [Keywords] is. */
    const char *const sections[6] = {names->fileTypes, names->comments,  names->keywords,
                                     names->typeWords, names->constants, names->builtins};
    std::vector<std::string> known(sections, sections + 6);
    known.insert(known.end(), std::begin(k_hostSections), std::end(k_hostSections));
    int32_t first[6] = {0, 0, 0, 0, 0, 0};
    bool headerSeen = false;
    for (size_t i = 0; i < rules->lineStarts.size(); i++) {
        const char *line = rules->text + rules->lineStarts[i];
        int32_t length = LineLength(line);
        int32_t number = (int32_t)i + 1;
        if (length == 0)
            continue;
        if (line[0] == '[') {
            headerSeen = true;
            int matched = -1;
            for (int s = 0; s < 6 && matched < 0; s++) {
                if (sections[s][0] &&
                    IsSectionHeader(line, length, sections[s], (int32_t)strlen(sections[s])))
                    matched = s;
            }
            if (matched < 0) {
                bool host = false;
                for (const char *name : k_hostSections)
                    host |= IsSectionHeader(line, length, name, (int32_t)strlen(name));
                if (!host)
                    HeaderNearMiss(rules, line, length, number, known);
                continue;
            }
            std::string name = sections[matched];
            int32_t after = 1 + (int32_t)name.size();
            bool longer = after < length && line[after] != ']';
            if (first[matched]) {
                std::string what = "a second [" + name + "] section is ignored";
                if (longer)
                    what = Quoted(line, (size_t)length) + " is read as a second [" + name +
                           "] header, and its section is ignored";
                Warn(rules, number,
                     what + ": the one at line " + std::to_string(first[matched]) + " is read");
                continue;
            }
            first[matched] = number;
            if (longer)
                Warn(rules, number, Quoted(line, (size_t)length) + " is read as the [" + name +
                                        "] header: only the start of a name is compared");
            continue;
        }
        bool mark = i == 0 && length >= 3 && memcmp(line, "\xEF\xBB\xBF", 3) == 0;
        int32_t at = mark ? 3 : 0;
        while (at < length && IsBlank(line[at]))
            at++;
        if (at == 0 || at >= length || line[at] != '[') {
            if (!headerSeen && line[0] != ';' && !mark) {
                Warn(rules, number, "text before the first section header is never read: " +
                                        Quoted(line, (size_t)length));
                headerSeen = true; /* said once */
            }
            continue;
        }
        rules->headerLike[i] = 1;
        if (mark && at == 3)
            Warn(rules, number, "the file begins with a UTF-8 byte-order mark, so " +
                                    Quoted(line + 3, (size_t)length - 3) +
                                    " is not a section header: save the file without the mark");
        else
            Warn(rules, number, Quoted(line, (size_t)length) +
                                    " is not a section header: it begins with a blank, so it is "
                                    "read as an entry of the section before it");
    }
}

/* --- Walking the sections the module reads --------------------------------- */

template <typename Visit>
static void WalkSection(Rules *rules, const char *name, Visit visit)
{
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, name, 0, rules->text, &offset) != 0)
        return;
    int32_t number = LineAt(rules, offset);
    WalkEntries(rules->text + offset, [&](const EntryLine &line) {
        Entry entry{line, number++};
        bool skipped = entry.keyLength == 0 && entry.value == NULL; /* empty or comment */
        if (!skipped && !rules->headerLike[(size_t)entry.number - 1])
            visit(entry);
        return 0;
    });
}

static std::string KeyText(const Entry &entry)
{
    return Quoted(entry.line, (size_t)(entry.value ? entry.keyLength : LineLength(entry.line)));
}

static void UnknownKey(Rules *rules, const Entry &entry, const char *section)
{
    std::string text = KeyText(entry) + " is not a key of [" + section + "]: the line is ignored";
    if (IsBlank(entry.line[0]))
        text += " (it begins with a blank)";
    Warn(rules, entry.number, text);
}

/* A line the module takes for the key: say so when it is not quite it. */
static void KeyShape(Rules *rules, const Entry &entry, const char *key, const char *noValue)
{
    if (entry.value == NULL)
        Warn(rules, entry.number, KeyText(entry) + " has no '=': it is read as a '" + key +
                                      "' line without a value" + noValue);
    else if ((size_t)entry.keyLength > strlen(key))
        Warn(rules, entry.number, "the key " + KeyText(entry) + " only begins with '" + key +
                                      "', and is read as '" + key + "'");
}

static void Replaces(Rules *rules, const Entry &entry, const char *key, int32_t *previous)
{
    if (*previous)
        Warn(rules, entry.number, "this '" + std::string(key) + "' line replaces the one at line " +
                                      std::to_string(*previous));
    *previous = entry.number;
}

/* --- FileTypes ------------------------------------------------------------- */

static std::string Kept(const char *pattern, int32_t length)
{
    std::string kept((size_t)length, '\0');
    kept.resize((size_t)KeptTypeBytes(pattern, length, &kept[0]));
    return kept;
}

static void CheckTypes(Rules *rules, const Entry &entry)
{
    struct Pattern {
        const char *text;
        size_t length;
        std::string kept;
    };
    std::vector<Pattern> patterns;
    SplitValue(entry.value, entry.valueLength, TYPE_SEPARATOR,
               [&](const char *text, int32_t length, bool) {
                   patterns.push_back(Pattern{text, (size_t)length, Kept(text, length)});
                   return 0;
               });
    for (size_t i = 0; i < patterns.size(); i++) {
        const Pattern &p = patterns[i];
        if (p.kept.empty()) {
            std::string lost;
            for (size_t j = i + 1; j < patterns.size(); j++)
                if (!patterns[j].kept.empty())
                    lost += (lost.empty() ? "" : ", ") + Quoted(patterns[j].text, patterns[j].length);
            std::string shown = p.length ? Quoted(p.text, p.length) : "';;'";
            if (!lost.empty())
                Warn(rules, entry.number, "the 'Types' list ends at its empty entry " + shown +
                                              ": " + lost + " after it is never matched");
            else if (i == 0 && entry.valueLength > 0)
                Warn(rules, entry.number, shown + " claims no file type: every '*' and '.' is "
                                                  "dropped, and nothing is left");
            else if (i == 0)
                Warn(rules, entry.number, "an empty 'Types=' claims no file: list the file "
                                          "types, as in 'Types=*.c;*.h'");
            return;
        }
        if (p.kept.find_first_of(" \t") != std::string::npos)
            Warn(rules, entry.number, "the file type " + Quoted(p.kept) +
                                          " holds a blank: only a name with that blank matches it");
        size_t at = 0;
        while (at < p.length && IsBlank(p.text[at]))
            at++;
        while (at < p.length && p.text[at] == '*')
            at++;
        if (at < p.length && p.text[at] == '.')
            at++;
        for (; at < p.length; at++) {
            if (p.text[at] == '*' || p.text[at] == '.') {
                Warn(rules, entry.number, Quoted(p.text, p.length) + " gives the file type " +
                                              Quoted(p.kept) +
                                              ": every '*' and '.' is dropped");
                break;
            }
        }
    }
}

/* Whether the host-only section claims files by whole name or #! line. */
static bool DetectionClaims(const char *text)
{
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, k_detectionSection, 0, text, &offset) != 0)
        return false;
    return WalkEntries(text + offset, [](const EntryLine &entry) {
               return entry.value && entry.valueLength > 0 &&
                      (IsDetectionKey(entry, k_namesKey) || IsDetectionKey(entry, k_interpretersKey));
           }) != 0;
}

static void CheckFileTypes(Rules *rules)
{
    const DescriptionNames *names = rules->names;
    int32_t previous = 0;
    WalkSection(rules, names->fileTypes, [&](const Entry &entry) {
        if (!LineHasKey(entry.line, names->types)) {
            UnknownKey(rules, entry, names->fileTypes);
            return;
        }
        KeyShape(rules, entry, names->types, ", which gives an empty list");
        Replaces(rules, entry, names->types, &previous);
        if (entry.value)
            CheckTypes(rules, entry);
    });
    int32_t offset;
    if (previous == 0 && FindSection(NULL, NULL, NULL, names->fileTypes, 0, rules->text, &offset) == 0 &&
        !DetectionClaims(rules->text))
        Warn(rules, LineAt(rules, offset - 1),
             std::string("the [") + names->fileTypes + "] section has no '" + names->types +
                 "' line, so the description claims no file: add one, as in '" + names->types +
                 "=*.c;*.h'");
}

/* --- Comments -------------------------------------------------------------- */

static void SplitDelimiters(const Entry &entry, Delimiters *list)
{
    list->line = entry.number;
    list->entries.clear();
    SplitValue(entry.value, entry.valueLength, DELIMITER_END,
               [&](const char *item, int32_t length, bool ended) {
                   if (ended)
                       list->entries.push_back(std::string(item, (size_t)length));
                   return 0;
               });
}

static std::string QuotedList(const std::vector<std::string> &items, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to; i++)
        text += (i > from ? ", " : "") + Quoted(items[i]);
    return text;
}

/* The Beginning entries the tokenizer tries: those before the first empty. */
static size_t Effective(const Delimiters &beginning)
{
    size_t n = 0;
    while (n < beginning.entries.size() && !beginning.entries[n].empty())
        n++;
    return n;
}

/* The Beginning entries by their folded bytes: walking a text down it finds
 * the earliest entry that the text begins with, in time linear in the
 * text, however many entries there are. */
struct DelimiterTrie {
    std::unordered_map<uint64_t, uint32_t> edges; /* node << 8 | byte: child */
    std::vector<size_t> ends;                     /* per node: the earliest entry ending there */
    DelimiterTrie() : ends(1, SIZE_MAX) {}

    void Add(const std::string &entry, size_t index)
    {
        uint32_t node = 0;
        for (unsigned char c : entry) {
            uint64_t edge = (uint64_t)node << 8 | FoldByte(c);
            auto known = edges.find(edge);
            if (known == edges.end()) {
                known = edges.emplace(edge, (uint32_t)ends.size()).first;
                ends.push_back(SIZE_MAX);
            }
            node = known->second;
        }
        ends[node] = std::min(ends[node], index);
    }

    /* The earliest entry the text begins with, or SIZE_MAX. */
    size_t Prefix(const char *text, size_t length) const
    {
        size_t best = SIZE_MAX;
        uint32_t node = 0;
        for (size_t i = 0; i < length; i++) {
            auto next = edges.find((uint64_t)node << 8 | FoldByte((unsigned char)text[i]));
            if (next == edges.end())
                break;
            node = next->second;
            best = std::min(best, ends[node]);
        }
        return best;
    }
};

static void CheckBeginning(Rules *rules, const Delimiters &beginning)
{
    const std::vector<std::string> &b = beginning.entries;
    size_t effective = Effective(beginning);
    for (size_t j = effective + 1; j < b.size(); j++) {
        if (!b[j].empty()) {
            Warn(rules, beginning.line, "the Beginning list ends at its empty entry " +
                                            std::to_string(effective + 1) + ": " +
                                            QuotedList(b, j, b.size()) +
                                            " after it never open a comment");
            break;
        }
    }
    DelimiterTrie earlier;
    for (size_t j = 0; j < effective; j++) {
        if (IsBlank(b[j][0])) {
            Warn(rules, beginning.line, "the Beginning delimiter " + Quoted(b[j]) +
                                            " begins with a blank: it never opens a comment, "
                                            "blanks are Space tokens");
        } else {
            size_t i = earlier.Prefix(b[j].data(), b[j].size());
            if (i != SIZE_MAX)
                Warn(rules, beginning.line, "the Beginning delimiter " + Quoted(b[j]) +
                                                " never opens a comment: the earlier " +
                                                Quoted(b[i]) + " matches first");
        }
        earlier.Add(b[j], j);
    }
}

static void CheckPairs(Rules *rules, const Delimiters &beginning, const Delimiters &end)
{
    if (end.line && !beginning.line) {
        Warn(rules, end.line, "an End list without a Beginning list is never used");
        return;
    }
    for (const std::string &e : end.entries)
        if (!e.empty() && IsBlank(e[0]))
            Warn(rules, end.line, "the End delimiter " + Quoted(e) +
                                      " begins with a blank: it never closes a comment");
    if (!beginning.line || !end.line)
        return;
    size_t nb = beginning.entries.size(), ne = end.entries.size();
    std::string counts = "the Beginning list has " + std::to_string(nb) + " entries and the End list " +
                         std::to_string(ne);
    std::vector<std::string> unclosed;
    size_t effective = Effective(beginning);
    for (size_t i = ne; i < effective; i++)
        unclosed.push_back(beginning.entries[i]);
    if (nb > ne && unclosed.empty())
        Warn(rules, end.line, counts);
    else if (nb > ne)
        Warn(rules, end.line, counts + ": comments opened by " +
                                  QuotedList(unclosed, 0, unclosed.size()) +
                                  " never close; an empty End entry says so plainly");
    else if (ne > nb)
        Warn(rules, end.line, counts + ": " + QuotedList(end.entries, nb, ne) +
                                  " belong to no Beginning entry and are never used");
}

/* Delimiters that open and close the same comments in many languages: a
 * Beginning that is the closing one of a pair looks swapped with its End. */
static const struct {
    const char *opening;
    const char *closing;
} k_delimiterPairs[] = {
    {"/*", "*/"}, {"(*", "*)"}, {"<!--", "-->"}, {"{-", "-}"}, {"#|", "|#"}, {"%{", "%}"},
    {"{", "}"},   {"--[[", "]]"}, {"#[", "]#"},
};

static std::string Reversed(const std::string &text) { return std::string(text.rbegin(), text.rend()); }

static std::string ClosesText(const Delimiters &end, size_t kind)
{
    if (kind >= end.entries.size() || end.entries[kind].empty())
        return "never close (their End entry is " +
               std::string(kind >= end.entries.size() ? "missing" : "empty") + ")";
    return "close at " + Quoted(end.entries[kind]);
}

/* End entries that belong to another kind than the one they stand beside. */
static void CheckPairing(Rules *rules, const Delimiters &beginning, const Delimiters &end)
{
    const std::vector<std::string> &b = beginning.entries, &e = end.entries;
    size_t effective = Effective(beginning);
    size_t kinds = std::min(effective, e.size());
    for (size_t i = 0; i < kinds; i++) {
        for (const auto &pair : k_delimiterPairs) {
            if (b[i] == pair.closing && e[i] == pair.opening) {
                Warn(rules, end.line, "the Beginning " + Quoted(b[i]) + " and End " + Quoted(e[i]) +
                                          " look swapped: comments open at " + Quoted(b[i]) +
                                          " and close at " + Quoted(e[i]));
                return;
            }
        }
    }
    std::unordered_map<std::string, size_t> opens; /* delimiter: its kind */
    for (size_t k = 0; k < effective; k++)
        opens.emplace(b[k], k);
    for (size_t i = 0; i < kinds; i++) {
        if (e[i].empty())
            continue;
        auto same = opens.find(e[i]);
        auto reverse = opens.find(Reversed(e[i]));
        bool mirrors = !(same != opens.end() && same->second != i);
        size_t other = !mirrors                                           ? same->second
                       : reverse != opens.end() && reverse->second != i ? reverse->second
                                                                        : (size_t)-1;
        if (other == (size_t)-1 || Reversed(e[i]) == b[i])
            continue;
        Warn(rules, end.line, "the End entry " + Quoted(e[i]) +
                                  (mirrors ? " mirrors the Beginning " : " is also the Beginning ") +
                                  Quoted(b[other]) + " of another kind, yet it closes the comments "
                                  "opened by " + Quoted(b[i]) + ", which stands beside it; "
                                  "comments opened by " + Quoted(b[other]) + " " +
                                  ClosesText(end, other) + ": pair the two lists by position");
        return;
    }
}

static void CheckComments(Rules *rules, Delimiters *beginning)
{
    const DescriptionNames *names = rules->names;
    Delimiters end;
    end.line = 0;
    beginning->line = 0;
    int32_t previousBeginning = 0, previousEnd = 0, previousNested = 0;
    WalkSection(rules, names->comments, [&](const Entry &entry) {
        bool isBeginning = LineHasKey(entry.line, names->beginning);
        bool isEnd = LineHasKey(entry.line, names->end);
        /* Its entries are the second part's rule's (check_constructs.cpp). */
        if (!isBeginning && !isEnd && names->nested[0] && LineHasKey(entry.line, names->nested)) {
            KeyShape(rules, entry, names->nested, "");
            Replaces(rules, entry, names->nested, &previousNested);
            return;
        }
        if (!isBeginning && !isEnd) {
            UnknownKey(rules, entry, names->comments);
            return;
        }
        const char *key = isBeginning ? names->beginning : names->end;
        KeyShape(rules, entry, key, "");
        Replaces(rules, entry, key, isBeginning ? &previousBeginning : &previousEnd);
        if (entry.value)
            SplitDelimiters(entry, isBeginning ? beginning : &end);
    });
    if (beginning->line)
        CheckBeginning(rules, *beginning);
    CheckPairs(rules, *beginning, end);
    if (beginning->line && end.line)
        CheckPairing(rules, *beginning, end);
}

/* --- Keywords -------------------------------------------------------------- */

/* Why the keyword can never be a whole token, or null. */
const char *KeywordNeverMatches(const char *keyword, int32_t length, const WordBytes &words)
{
    if (IsBlank(keyword[0]))
        return "begins with a blank: it never matches, blanks are Space tokens";
    if (IsBlank(keyword[length - 1]))
        return "ends in blanks, which belong to it: it never matches";
    bool word = false, punctuation = false;
    for (int32_t i = 0; i < length; i++) {
        CharClass cls = words.Class((unsigned char)keyword[i]);
        if (cls == CLASS_BLANK)
            return "holds a blank: it never matches, no token holds one";
        word |= cls == CLASS_WORD;
        punctuation |= cls == CLASS_PUNCTUATION;
    }
    if (word && punctuation) {
        for (int32_t i = 0; i < length; i++) {
            unsigned char c = (unsigned char)keyword[i];
            if (c >= 0x80 && words.Class(c) == CLASS_PUNCTUATION)
                return "holds non-ASCII bytes, which the module reads one by one, not as "
                       "characters: some of them are punctuation characters to it, so the "
                       "keyword mixes word and punctuation characters and never matches";
        }
        return "mixes word and punctuation characters: it never matches, a token is a run of "
               "one kind";
    }
    if (length > MAX_TOKEN)
        return "is longer than a token can be (1024 characters): it never matches";
    return NULL;
}

struct SeenKeyword {
    int32_t line;
    std::string text;
};

static void CheckKeywords(Rules *rules, const Delimiters &beginning)
{
    size_t effective = beginning.line ? Effective(beginning) : 0;
    /* With case-sensitive keywords only the same bytes are the same keyword. */
    bool exact = KeywordsCaseSensitive(rules->text, rules->names);
    WordBytes words(rules->text, rules->names);
    DelimiterTrie delimiters;
    for (size_t i = 0; i < effective; i++)
        delimiters.Add(beginning.entries[i], i);
    std::unordered_map<std::string, SeenKeyword> seen;
    WalkSection(rules, rules->names->keywords, [&](const Entry &entry) {
        const char *keyword = entry.line;
        int32_t length = entry.keyLength;
        if (length == 0) {
            Warn(rules, entry.number, Quoted(entry.line, (size_t)LineLength(entry.line)) +
                                          " adds no keyword: nothing stands before its '='");
            return;
        }
        std::string shown = Quoted(keyword, (size_t)length);
        if (entry.value)
            Warn(rules, entry.number, "the keyword line " +
                                          Quoted(entry.line, (size_t)LineLength(entry.line)) +
                                          " is cut at '=': the keyword is " + shown);
        const char *never = KeywordNeverMatches(keyword, length, words);
        if (never) {
            Warn(rules, entry.number, "the keyword " + shown + " " + never);
        } else {
            size_t i = delimiters.Prefix(keyword, (size_t)length);
            if (i != SIZE_MAX)
                Warn(rules, entry.number, "the keyword " + shown +
                                              " begins with the comment delimiter " +
                                              Quoted(beginning.entries[i]) +
                                              ": a comment opens there first");
        }
        std::string text(keyword, (size_t)length);
        std::string key = exact ? text : Folded(keyword, (size_t)length);
        auto known = seen.find(key);
        if (known == seen.end()) {
            seen.emplace(key, SeenKeyword{entry.number, text});
            return;
        }
        std::string where = " at line " + std::to_string(known->second.line);
        if (known->second.text == text)
            Warn(rules, entry.number, "the keyword " + shown + " is a duplicate of the one" + where);
        else
            Warn(rules, entry.number, "the keyword " + shown + " differs from " +
                                          Quoted(known->second.text) + where +
                                          " only in case, and the match ignores case");
    });
}

/* --- Detection: the tool's own section ------------------------------------- */

static void CheckDetection(Rules *rules)
{
    WalkSection(rules, k_detectionSection, [&](const Entry &entry) {
        bool names = IsDetectionKey(entry, k_namesKey);
        bool interpreters = IsDetectionKey(entry, k_interpretersKey);
        if (!names && !interpreters) {
            Warn(rules, entry.number, KeyText(entry) + " is not a key of [Detection] (Names, "
                                                       "Interpreters): the line is ignored");
            return;
        }
        if (entry.value == NULL) {
            Warn(rules, entry.number, KeyText(entry) + " has no '=': it claims nothing");
            return;
        }
        SplitValue(entry.value, entry.valueLength, DETECTION_SEPARATOR,
                   [&](const char *item, int32_t length, bool) {
                       if (memchr(item, '/', (size_t)length) ||
                           memchr(item, '\\', (size_t)length)) {
                           Warn(rules, entry.number,
                                Quoted(item, (size_t)length) + " holds a folder, but only " +
                                    (names ? "a file's own name" : "the program's own name") +
                                    " is compared: write it without the folder");
                           return 1;
                       }
                       return 0;
                   });
    });
}

/* Rules of the sections outside the three, each in its file; null ends. */
static const SectionRule k_sectionRules[] = {
    CheckExtension,  /* [Strings] and [Options]: check_extension.cpp */
    CheckConstructs, /* the second part's keys and word groups: check_constructs.cpp */
    NULL,
};

void FindProblems(const char *text, size_t fileSize, const DescriptionNames *names,
                  std::vector<Finding> *findings)
{
    Rules rules;
    rules.text = text;
    rules.names = names;
    rules.findings = findings;
    MapLines(&rules);

    size_t textLength = strlen(text);
    if (textLength < fileSize)
        Warn(&rules, (int32_t)rules.lineStarts.size(),
             "a NUL byte ends the text here: the " + std::to_string(fileSize - textLength) +
                 " bytes from it on are never read");
    CheckHeaders(&rules);
    CheckFileTypes(&rules);
    Delimiters beginning;
    CheckComments(&rules, &beginning);
    CheckKeywords(&rules, beginning);
    CheckDetection(&rules);
    for (const SectionRule *rule = k_sectionRules; *rule; rule++)
        (*rule)(text, names, findings);
    std::stable_sort(findings->begin(), findings->end(),
                     [](const Finding &a, const Finding &b) { return a.line < b.line; });
}

std::string QuotedBytes(const char *bytes, size_t length) { return Quoted(bytes, length); }
