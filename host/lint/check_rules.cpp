/* The rules of check. Each rule names a line and says what the module will
 * do there, in the module's own terms: the sections, entries, keys and lists
 * are the description's model, as start-up reads them. */
#include "lint/check_rules.h"

#include "lint/check_constructs.h"
#include "lint/check_interpolation.h"
#include "lint/check_extension.h"

#include <algorithm>
#include <stdint.h>
#include <string.h>
#include <unordered_map>

#include "../../format/bytes.h"
#include "../../include/gensyn.h"
#include "cli/text.h"
#include "languages/description_file.h"

// Gathers the findings on a description and gives the other rule files their shared helpers for
// quoting, reading lists and matching delimiters. FindProblems fills one Rules object with the
// model, its text, its names and the caller's findings; the rules read from it and add through
// Warn, and a final sort puts the findings in line order. MapLines must run before CheckHeaders,
// which goes through the line starts it records. CheckComments must run before CheckKeywords,
// because it fills the Beginning list that keywords are tried against. SHOWN_BYTES caps how much
// of a text a message quotes.
enum { SHOWN_BYTES = 60 };

void Warn(Rules *rules, int32_t line, const std::string &text)
{
    rules->findings->push_back(Finding{line, text});
}

// A text of 60 bytes is quoted whole; one of 61 is cut to 57 bytes and "...", which makes 60
// again. The cut is made on the raw bytes, before Visible turns them into readable text.
std::string QuotedBytes(const char *bytes, size_t length)
{
    size_t shown = length > SHOWN_BYTES ? SHOWN_BYTES - 3 : length;
    std::string quoted = "'" + Visible(bytes, shown);
    if (shown < length)
        quoted += "...";
    return quoted + "'";
}

static std::string Quoted(const char *bytes, size_t length) { return QuotedBytes(bytes, length); }

std::string Quoted(const std::string &text) { return QuotedBytes(text.data(), text.size()); }

bool IsYes(const std::string &value, const char *yes)
{
    return IsYesValue(value.data(), (int32_t)value.size(), yes);
}

// The length test comes first, so the loop can't read past the text. An empty prefix fits any
// text, which is why CheckHeaders leaves out sections with an empty name.
static bool StartsFolded(const char *text, size_t length, const std::string &prefix)
{
    if (prefix.size() > length)
        return false;
    for (size_t i = 0; i < prefix.size(); i++)
        if (FoldByte((unsigned char)text[i]) != FoldByte((unsigned char)prefix[i]))
            return false;
    return true;
}


static int32_t LineLength(const char *line)
{
    int32_t breakLength;
    return MeasureLine(line, &breakLength);
}

// lineStarts[i] is the offset of line i + 1: "a\nb" gives 0 and 2. A text that ends in a line
// break gets one more start, at its closing NUL, which counts as an empty line.
static void MapLines(Rules *rules)
{
    rules->lineStarts.push_back(0);
    for (int32_t i = 0; rules->text[i]; i++)
        if (rules->text[i] == '\n')
            rules->lineStarts.push_back(i + 1);
    rules->headerLike.assign(rules->lineStarts.size() + 1, 0);
}

/* --- Section headers ------------------------------------------------------ */


static void HeaderNearMiss(Rules *rules, const char *line, int32_t length, int32_t number,
                           const std::vector<std::string> &sections)
{
    // Starts behind the '['. If at is still 1 after the loop no blank follows the bracket, and the
    // message below depends on that.
    int32_t at = 1;
    while (at < length && IsBlank(line[at]))
        at++;
    std::string header = Quoted(line, (size_t)length);
    for (const std::string &name : sections) {
        size_t rest = (size_t)(length - at);
        if (!StartsFolded(line + at, rest, name))
            continue;
        // The name must end where the section name ends, at a ']', a blank or the end of the line.
        // "[optionsfoo]" is thus not taken for a miswritten "[Options]" here and goes on to the
        // test by distance.
        if (rest > name.size() && line[at + name.size()] != ']' && !IsBlank(line[at + name.size()]))
            continue;
        // Exact headers never get here, so a name that fits is off by a blank after '[' or by the
        // case of its letters. The blank is named first when both apply.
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
    // Without a ']' the rest of the line is taken as the name.
    while (end < length && line[end] != ']')
        end++;
    std::string written = Folded(line + at, (size_t)(end - at));
    while (!written.empty() && IsBlank(written.back()))
        written.pop_back();
    // In a name of one or two bytes, two edits could change everything, so a guess would mean
    // nothing. The upper bound keeps the distance cheap to work out on a long line.
    if (written.size() < 3 || written.size() > 64)
        return;
    for (const std::string &name : sections) {
        // The first name within two edits is proposed, even if a later one is nearer. "keyword" is
        // one edit from "keywords".
        if (EditDistance(written, Folded(name)) <= 2) {
            Warn(rules, number, header + " is not a section that is read; did you mean [" + name +
                                    "]?");
            return;
        }
    }
}

/* Every section the model reads, the tool's own and the extension's too: a
 * near miss of any is as silent as one of another. */
static void CheckHeaders(Rules *rules)
{
    std::vector<std::string> known;
    std::vector<int> sectionOf;
    for (int s = 0; s < SECTION_COUNT; s++) {
        const char *name = SectionName(rules->names, (DescriptionSection)s);
        // An empty name stands for a section that these names do not have. It must stay out of the
        // list, as it would fit as a prefix of any header.
        if (name[0] != '\0') {
            known.push_back(name);
            sectionOf.push_back(s);
        }
    }
    // Holds the line of the first header of each known section, 0 until one is found; a later
    // header is measured against it.
    std::vector<int32_t> first(known.size(), 0);
    // Also set once text before the first header has been reported, which keeps that finding from
    // being repeated for the lines that follow.
    bool headerSeen = false;
    for (size_t i = 0; i < rules->lineStarts.size(); i++) {
        const char *line = rules->text + rules->lineStarts[i];
        int32_t length = LineLength(line);
        int32_t number = (int32_t)i + 1;
        if (length == 0)
            continue;
        if (line[0] == '[') {
            // A '[' line counts as a header here even if its name is unknown, so the text after it
            // is no longer reported as standing before the first section.
            headerSeen = true;
            int matched = -1;
            for (size_t s = 0; s < known.size() && matched < 0; s++) {
                if (IsSectionHeader(line, length, known[s].c_str(), (int32_t)known[s].size()))
                    matched = (int)s;
            }
            if (matched < 0) {
                HeaderNearMiss(rules, line, length, number, known);
                continue;
            }
            std::string name = known[(size_t)matched];
            // The index just behind the name. For "[Options2]" it is 8, where '2' stands, so the
            // header is longer than the name; for "[Options]" the ']' stands there, and for
            // "[Options" the line has ended.
            int32_t after = 1 + (int32_t)name.size();
            bool longer = after < length && line[after] != ']';
            // The first header keeps its place: first is not changed here, so a third header is
            // again reported against the line of the first.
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
        // The mark is looked for on the first line alone. The length test must come before memcmp,
        // which reads three bytes.
        bool mark = i == 0 && length >= 3 && memcmp(line, "\xEF\xBB\xBF", 3) == 0;
        int32_t at = mark ? 3 : 0;
        while (at < length && IsBlank(line[at]))
            at++;
        // Lets through a '[' that has blanks or the mark before it. With at still 0 the line
        // begins with ordinary text, since a '[' in the first column was handled above.
        if (at == 0 || at >= length || line[at] != '[') {
            // A first line with the mark, or a line that begins with ';', is not reported as lost
            // text.
            if (!headerSeen && line[0] != ';' && !mark) {
                Warn(rules, number, "text before the first section header is never read: " +
                                        Quoted(line, (size_t)length));
                headerSeen = true; /* said once */
            }
            continue;
        }
        // Indexed from zero, like lineStarts, and not by the number shown in findings.
        rules->headerLike[i] = 1;
        // With blanks between the mark and the '[' at is above 3, and the finding speaks of the
        // blank instead.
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

/* --- The keys of the sections -------------------------------------------- */

std::string KeyText(const EntryLine &entry)
{
    // Without an '=' the whole line stands for the key, since there is no value to cut off.
    return Quoted(entry.line, (size_t)(entry.value ? entry.keyLength : LineLength(entry.line)));
}

// Looks the key up and says so when the line is not read as written. KEY_NONE comes back after its
// finding has been added, so callers just return on it.
DescriptionKey KeyOfSaying(Rules *rules, DescriptionSection section, const EntryLine &entry,
                           int32_t number)
{
    DescriptionKey key = KeyOfLine(rules->names, section, entry, 0);
    const char *sectionName = SectionName(rules->names, section);
    if (key == KEY_NONE) {
        std::string text = KeyText(entry) + " is not a key of [" + sectionName + "]";
        if (section == SECTION_DETECTION)
            text += " (Names, Interpreters)";
        text += ": the line is ignored";
        if (IsBlank(entry.line[0]))
            text += " (it begins with a blank)";
        Warn(rules, number, text);
        return KEY_NONE;
    }
    const char *name = KeyName(rules->names, key);
    // A key fits by its start, so "TypesX=" is read as "Types": its length of 6 against 5 is what
    // gives it away. Lines without '=' are not tested, because their key text may be the whole
    // line.
    if (entry.value && (size_t)entry.keyLength > strlen(name))
        Warn(rules, number, "the key " + KeyText(entry) + " only begins with '" + name +
                                "', and is read as '" + name + "'");
    return key;
}

void Replaces(Rules *rules, int32_t number, DescriptionKey key, int32_t *previous)
{
    if (*previous)
        Warn(rules, number, "this '" + std::string(KeyName(rules->names, key)) +
                                "' line replaces the one at line " + std::to_string(*previous));
    *previous = number;
}

// Copies the entries into strings of the list's own, so a caller may cut or change them without
// touching the model. The line comes from the model, and the rules take 0 to mean that the key is
// absent.
KeyList ListOf(const Rules *rules, DescriptionKey key)
{
    KeyList list;
    list.line = rules->model->keys[key].line;
    ListItems(rules->model, key, [&](const char *item, int32_t length, bool ended) {
        // An item that comes with ended false is left out of the list.
        if (ended)
            list.entries.push_back(std::string(item, (size_t)length));
        return 0;
    });
    return list;
}

// The number of entries before the first empty one: "#", empty, "//" gives 1, and a list that
// begins with an empty entry gives 0. Callers rely on entries below this count having a first
// byte.
size_t Effective(const std::vector<std::string> &entries)
{
    size_t n = 0;
    while (n < entries.size() && !entries[n].empty())
        n++;
    return n;
}

/* A line of a key without "=": what the module makes of it. */
static void NoValue(Rules *rules, const EntryLine &entry, int32_t number, DescriptionKey key,
                    const char *noValue)
{
    if (entry.value == NULL)
        Warn(rules, number, KeyText(entry) + " has no '=': it is read as a '" +
                                KeyName(rules->names, key) + "' line without a value" + noValue);
}

/* --- FileTypes ------------------------------------------------------------- */

static std::string Kept(const char *pattern, int32_t length)
{
    // The buffer gets the length of the whole pattern and is then cut to the bytes kept, so "*.c"
    // leaves "c".
    std::string kept((size_t)length, '\0');
    kept.resize((size_t)KeptTypeBytes(pattern, length, &kept[0]));
    return kept;
}

// The caller must make sure that entry.value is not null. Patterns are collected first, because
// the finding on an empty one has to name those that come after it.
static void CheckTypes(Rules *rules, const EntryLine &entry, int32_t number)
{
    struct Pattern {
        // Points into the entry's value and is not ended by a NUL; length goes with it.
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
        // A pattern of which nothing is kept ends the list. In "*.c;;*.h" the second pattern is
        // empty, so '*.h' is collected as lost and named in the finding.
        if (p.kept.empty()) {
            std::string lost;
            for (size_t j = i + 1; j < patterns.size(); j++)
                if (!patterns[j].kept.empty())
                    lost += (lost.empty() ? "" : ", ") + Quoted(patterns[j].text, patterns[j].length);
            std::string shown = p.length ? Quoted(p.text, p.length) : "';;'";
            // Three cases give a finding: patterns are lost behind the empty one, the first
            // pattern is nothing but '*' and '.', or the value is empty. An empty pattern after
            // good ones with nothing behind it costs nothing and passes silently.
            if (!lost.empty())
                Warn(rules, number, "the 'Types' list ends at its empty entry " + shown +
                                              ": " + lost + " after it is never matched");
            else if (i == 0 && entry.valueLength > 0)
                Warn(rules, number, shown + " claims no file type: every '*' and '.' is "
                                                  "dropped, and nothing is left");
            else if (i == 0)
                Warn(rules, number, "an empty 'Types=' claims no file: list the file "
                                          "types, as in 'Types=*.c;*.h'");
            return;
        }
        if (p.kept.find_first_of(" \t") != std::string::npos)
            Warn(rules, number, "the file type " + Quoted(p.kept) +
                                          " holds a blank: only a name with that blank matches it");
        // Skips the usual beginning of a pattern, blanks, stars and one '.', because dropping
        // those surprises nobody. What is dropped after it changes the type: "*.tar.gz" gives
        // "targz".
        size_t at = 0;
        while (at < p.length && IsBlank(p.text[at]))
            at++;
        while (at < p.length && p.text[at] == '*')
            at++;
        if (at < p.length && p.text[at] == '.')
            at++;
        for (; at < p.length; at++) {
            if (p.text[at] == '*' || p.text[at] == '.') {
                // A comma suggests that several types were meant: "*.c,*.h" is one pattern and
                // gives the single type "c,h".
                std::string hint = memchr(p.text, ',', p.length) ? "; separate file types with ';'"
                                                                  : "";
                Warn(rules, number, Quoted(p.text, p.length) + " gives the file type " +
                                              Quoted(p.kept) +
                                              ": every '*' and '.' is dropped" + hint);
                break;
            }
        }
    }
}

/* Whether the tool's own section claims files by whole name or #! line. */
static bool DetectionClaims(const DescriptionModel *model)
{
    return model->keys[KEY_DETECTION_NAMES].value.length > 0 ||
           model->keys[KEY_DETECTION_INTERPRETERS].value.length > 0;
}

static void CheckFileTypes(Rules *rules)
{
    const DescriptionNames *names = rules->names;
    // One line number serves the whole section. If it is still 0 after the walk, no line held a
    // known key, which the last rule depends on.
    int32_t previous = 0;
    WalkSaying(rules, SECTION_FILE_TYPES, [&](const EntryLine &entry, int32_t number) {
        DescriptionKey key = KeyOfSaying(rules, SECTION_FILE_TYPES, entry, number);
        if (key == KEY_NONE)
            return;
        NoValue(rules, entry, number, key, ", which gives an empty list");
        // A line without '=' counts as well: it replaces an earlier line and leaves the list
        // empty.
        Replaces(rules, number, key, &previous);
        if (entry.value)
            CheckTypes(rules, entry, number);
    });
    const SectionPlace &section = rules->model->sections[SECTION_FILE_TYPES];
    // Silent without a section header, as there is no line to report at, and silent when names or
    // interpreters claim files instead.
    if (previous == 0 && section.headerLine != 0 && !DetectionClaims(rules->model))
        Warn(rules, section.headerLine,
             std::string("the [") + names->fileTypes + "] section has no '" + names->types +
                 "' line, so the description claims no file: add one, as in '" + names->types +
                 "=*.c;*.h'");
}

/* --- Comments -------------------------------------------------------------- */

static std::string QuotedList(const std::vector<std::string> &items, size_t from, size_t to)
{
    // The range includes from and leaves out to.
    std::string text;
    for (size_t i = from; i < to; i++)
        text += (i > from ? ", " : "") + Quoted(items[i]);
    return text;
}

// Entries are added in order from the first, so the position that a match gives back is also the
// position in the caller's list. Callers pass the effective count to keep empty delimiters out.
DelimiterTree::DelimiterTree(const std::vector<std::string> &entries, size_t count)
{
    std::vector<Delimiter> list;
    for (size_t i = 0; i < count && i < (size_t)INT32_MAX; i++)
        list.push_back(Delimiter{entries[i].data(), (int32_t)entries[i].size()});
    // If the tree can't be built, Earliest gives -1 for any text, so the rules that ask it stay
    // silent rather than fail.
    built = BuildPrefixTree(&tree, list.data(), (int32_t)list.size(), GENSYN_MAX_TOKEN) == 0;
}

DelimiterTree::~DelimiterTree() { FreePrefixTree(&tree); }

long DelimiterTree::Earliest(const char *text, size_t length) const
{
    if (!built || length == 0)
        return -1;
    // The length is capped before the cast, which would otherwise turn a huge size into a negative
    // number.
    return PrefixMatch(&tree, (const unsigned char *)text,
                       (int32_t)std::min(length, (size_t)INT32_MAX));
}

static void CheckBeginning(Rules *rules, const KeyList &beginning)
{
    const std::vector<std::string> &b = beginning.entries;
    size_t effective = Effective(beginning.entries);
    // The message quotes the list from the first non-empty entry to the end, where the rule for
    // strings names just that first entry.
    for (size_t j = effective + 1; j < b.size(); j++) {
        if (!b[j].empty()) {
            Warn(rules, beginning.line, "the Beginning list ends at its empty entry " +
                                            std::to_string(effective + 1) + ": " +
                                            QuotedList(b, j, b.size()) +
                                            " after it never open a comment");
            break;
        }
    }
    // Built from the same entries that are then looked up in it, so an entry finds at least itself
    // and the position has to be compared with j.
    DelimiterTree earlier(b, effective);
    for (size_t j = 0; j < effective; j++) {
        if (IsBlank(b[j][0])) {
            Warn(rules, beginning.line, "the Beginning delimiter " + Quoted(b[j]) +
                                            " begins with a blank: it never opens a comment, "
                                            "blanks are Space tokens");
        } else if (b[j].size() > GENSYN_MAX_TOKEN) {
            Warn(rules, beginning.line, "the Beginning delimiter " + Quoted(b[j]) +
                                            " " LONGER_THAN_TOKEN ": it never opens a comment");
            continue;
        } else {
            // The whole delimiter is searched. With "#" at 0 and "#!" at 1, "#!" finds 0 and is
            // reported; with "#!" first, both find their own position. A repeated delimiter finds
            // its first copy and is reported too.
            long i = earlier.Earliest(b[j].data(), b[j].size());
            if (i >= 0 && (size_t)i < j)
                Warn(rules, beginning.line, "the Beginning delimiter " + Quoted(b[j]) +
                                                " never opens a comment: the earlier " +
                                                Quoted(b[(size_t)i]) + " matches first");
        }
    }
}

static void CheckPairs(Rules *rules, const KeyList &beginning, const KeyList &end)
{
    if (end.line && !beginning.line) {
        Warn(rules, end.line, "an End list without a Beginning list is never used");
        return;
    }
    // An empty End passes both tests, as it means that the comment ends with its line.
    for (const std::string &e : end.entries) {
        if (!e.empty() && IsBlank(e[0]))
            Warn(rules, end.line, "the End delimiter " + Quoted(e) +
                                      " begins with a blank: it never closes a comment");
        else if (e.size() > GENSYN_MAX_TOKEN)
            Warn(rules, end.line, "the End delimiter " + Quoted(e) +
                                      " " LONGER_THAN_TOKEN ": it never closes a comment");
    }
    // Both lists must be there for the counts to be compared. A description with a Beginning list
    // alone gets no finding from here on.
    if (!beginning.line || !end.line)
        return;
    size_t nb = beginning.entries.size(), ne = end.entries.size();
    std::string counts = "the Beginning list has " + std::to_string(nb) + " entries and the End list " +
                         std::to_string(ne);
    std::vector<std::string> unclosed;
    size_t effective = Effective(beginning.entries);
    for (size_t i = ne; i < effective; i++)
        unclosed.push_back(beginning.entries[i]);
    /* A closing "||" gives an empty last entry, which opens nothing. */
    if (nb > 0 && effective == nb - 1 && beginning.entries.back().empty())
        Warn(rules, beginning.line, "the Beginning list ends with an empty entry (its value ends "
                                    "with '||'): it opens no comment, and End entry " +
                                    std::to_string(nb) + " pairs with nothing");
    else if (nb > ne && unclosed.empty())
        Warn(rules, end.line, counts);
    // Stands apart from the two tests above it: a Beginning list that ends in an empty entry can
    // also have openings without an End, and then both are said.
    if (nb > ne && !unclosed.empty())
        Warn(rules, end.line, counts + ": comments opened by " +
                                  QuotedList(unclosed, 0, unclosed.size()) +
                                  " have no End entry, so they end with their line; an empty "
                                  "End entry says so plainly");
    // Looks at the End entries past the Beginning list. Empty ones are merely counted in the
    // finding, while others are quoted. Beginning "#" with two empty End entries gives one entry
    // too many. When no entry is over, the value stays true, but both tests below ask for ne > nb
    // first.
    bool allEmpty = true;
    for (size_t i = nb; i < ne; i++)
        allEmpty = allEmpty && end.entries[i].empty();
    if (ne > nb && allEmpty)
        Warn(rules, end.line, counts + ": its last " + std::to_string(ne - nb) + " empty " +
                                  (ne - nb == 1 ? "entry belongs" : "entries belong") +
                                  " to no Beginning entry and " + (ne - nb == 1 ? "is" : "are") +
                                  " never used");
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

/* The delimiter read backwards with each bracket turned: '*)' gives '(*'. */
static std::string Reversed(const std::string &text)
{
    std::string mirrored(text.rbegin(), text.rend());
    static const char k_pairs[] = "()[]{}<>";
    for (char &c : mirrored) {
        // The test of c matters: strchr also finds the closing NUL, at index 8, and the swap below
        // would then read index 9, past the end of the array.
        const char *at = c ? strchr(k_pairs, c) : NULL;
        // Flipping the lowest bit swaps the two halves of a pair: 0 with 1 for the round brackets,
        // 2 with 3 for the square ones. "*)" is first reversed to ")*" and then becomes "(*".
        if (at)
            c = k_pairs[(at - k_pairs) ^ 1];
    }
    return mirrored;
}

static std::string ClosesText(const KeyList &end, size_t kind)
{
    // A missing entry and an empty one end the comment in the same way; the text tells them apart,
    // so that the reader knows whether to add or to fill one.
    if (kind >= end.entries.size() || end.entries[kind].empty())
        return "end with their line (their End entry is " +
               std::string(kind >= end.entries.size() ? "missing" : "empty") + ")";
    return "close at " + Quoted(end.entries[kind]);
}

/* End entries that belong to another kind than the one they stand beside. */
static void CheckPairing(Rules *rules, const KeyList &beginning, const KeyList &end)
{
    const std::vector<std::string> &b = beginning.entries, &e = end.entries;
    size_t effective = Effective(beginning.entries);
    // Pairs exist just where both lists have an entry and the Beginning list has not ended.
    size_t kinds = std::min(effective, e.size());
    for (size_t i = 0; i < kinds; i++) {
        for (const auto &pair : k_delimiterPairs) {
            // Swapped delimiters are looked for first and end the rule, because the tests by
            // mirror image below would describe the same mistake less plainly.
            if (b[i] == pair.closing && e[i] == pair.opening) {
                Warn(rules, end.line, "the Beginning " + Quoted(b[i]) + " and End " + Quoted(e[i]) +
                                          " look swapped: comments open at " + Quoted(b[i]) +
                                          " and close at " + Quoted(e[i]));
                return;
            }
        }
    }
    std::unordered_map<std::string, size_t> opens; /* delimiter: its kind */
    // emplace keeps the first kind when a delimiter is listed twice, and that is the kind that
    // opens.
    for (size_t k = 0; k < effective; k++)
        opens.emplace(b[k], k);
    for (size_t i = 0; i < kinds; i++) {
        if (e[i].empty())
            continue;
        auto same = opens.find(e[i]);
        auto reverse = opens.find(Reversed(e[i]));
        // False when the End is itself the Beginning of another kind, which is then the one
        // reported. Otherwise the mirror image is used, as long as it belongs to another kind; -1
        // means that no other kind is involved.
        bool mirrors = !(same != opens.end() && same->second != i);
        size_t other = !mirrors                                           ? same->second
                       : reverse != opens.end() && reverse->second != i ? reverse->second
                                                                        : (size_t)-1;
        // An End that mirrors the Beginning beside it is rightly placed, even if another kind has
        // the same delimiter.
        if (other == (size_t)-1 || Reversed(e[i]) == b[i])
            continue;
        Warn(rules, end.line, "the End entry " + Quoted(e[i]) +
                                  (mirrors ? " mirrors the Beginning " : " is also the Beginning ") +
                                  Quoted(b[other]) + " of another kind, yet it closes the comments "
                                  "opened by " + Quoted(b[i]) + ", which stands beside it; "
                                  "comments opened by " + Quoted(b[other]) + " " +
                                  ClosesText(end, other) + ": pair the two lists by position");
        // One finding for the two lists is enough: lists shifted by one place would otherwise
        // bring the same finding again and again.
        return;
    }
}

// Fills beginning for the caller as well as judging the section; CheckKeywords later reads it.
// Without such a list its line is 0.
static void CheckComments(Rules *rules, KeyList *beginning)
{
    int32_t previous[KEY_COUNT] = {0};
    WalkSaying(rules, SECTION_COMMENTS, [&](const EntryLine &entry, int32_t number) {
        DescriptionKey key = KeyOfSaying(rules, SECTION_COMMENTS, entry, number);
        if (key == KEY_NONE)
            return;
        NoValue(rules, entry, number, key, "");
        Replaces(rules, number, key, &previous[key]);
    });
    *beginning = ListOf(rules, KEY_COMMENT_BEGINNING);
    KeyList end = ListOf(rules, KEY_COMMENT_END);
    // The rules on single delimiters and on pairing need their lists, while CheckPairs runs
    // regardless, as it also reports an End list that stands alone.
    if (beginning->line)
        CheckBeginning(rules, *beginning);
    CheckPairs(rules, *beginning, end);
    if (beginning->line && end.line)
        CheckPairing(rules, *beginning, end);
}

/* --- Keywords -------------------------------------------------------------- */

WordBytes::WordBytes(const Rules *rules)
{
    memset(added, 0, sizeof added);
    KeyList list = ListOf(rules, KEY_WORD_CHARACTERS);
    // The list ends at its first empty entry, like the delimiter lists. Blanks are left out, so
    // they can't be turned into word characters.
    for (size_t i = 0; i < Effective(list.entries); i++)
        for (char c : list.entries[i])
            if (!IsBlank(c))
                added[(unsigned char)c] = true;
}

// Added bytes come before the built-in class, so a punctuation byte in the list counts as a word
// byte.
CharClass WordBytes::Class(unsigned char c) const { return added[c] ? CLASS_WORD : ByteClass(c); }

// Gives the rest of a sentence that begins with the keyword, or null when the keyword can match.
// The length must be at least 1, since the first and the last byte are read without a test;
// CheckKeywords returns on 0 before it calls this. The first reason found is the one given.
const char *KeywordNeverMatches(const char *keyword, int32_t length, const WordBytes &words)
{
    if (IsBlank(keyword[0]))
        return "begins with a blank: it never matches, blanks are Space tokens";
    if (IsBlank(keyword[length - 1]))
        return "ends in blanks, which belong to it: it never matches";
    bool word = false, punctuation = false;
    // Blanks at both ends are ruled out by now, so a blank found here stands inside the keyword.
    for (int32_t i = 0; i < length; i++) {
        CharClass cls = words.Class((unsigned char)keyword[i]);
        if (cls == CLASS_BLANK)
            return "holds a blank: it never matches, no token holds one";
        word |= cls == CLASS_WORD;
        punctuation |= cls == CLASS_PUNCTUATION;
    }
    // "foo-bar" ends up here unless '-' has been added as a word byte, because a token ends where
    // the class changes.
    if (word && punctuation) {
        for (int32_t i = 0; i < length; i++) {
            unsigned char c = (unsigned char)keyword[i];
            // A non-ASCII byte classed as punctuation explains a mix that the author can't see in
            // the text, so it gets a reason of its own.
            if (c >= 0x80 && words.Class(c) == CLASS_PUNCTUATION)
                return "holds non-ASCII bytes, which the module reads one by one, not as "
                       "characters: some of them are punctuation characters to it, so the "
                       "keyword mixes word and punctuation characters and never matches";
        }
        return "mixes word and punctuation characters: it never matches, a token is a run of "
               "one kind";
    }
    // The message has the cap written into it as text. This stops the build when the constant
    // changes, until the text is changed with it.
    static_assert(GENSYN_MAX_TOKEN == 1024, "LONGER_THAN_TOKEN says the cap");
    // A keyword of exactly 1024 bytes still passes; one of 1025 does not.
    if (length > GENSYN_MAX_TOKEN)
        return LONGER_THAN_TOKEN ": it never matches";
    return NULL;
}

// What is remembered of the first line with a keyword. The text is kept as written, because the
// key it is stored under may be folded.
struct SeenKeyword {
    int32_t line;
    std::string text;
};

static void CheckKeywords(Rules *rules, const KeyList &beginning)
{
    // Without a Beginning list the count is 0, the tree is empty and no keyword is reported as
    // opening a comment.
    size_t effective = beginning.line ? Effective(beginning.entries) : 0;
    /* With case-sensitive keywords only the same bytes are the same keyword. */
    bool exact = KeyIsYes(rules->model, KEY_CASE_SENSITIVE);
    WordBytes words(rules);
    DelimiterTree delimiters(beginning.entries, effective);
    std::unordered_map<std::string, SeenKeyword> seen;
    WalkSaying(rules, SECTION_KEYWORDS, [&](const EntryLine &entry, int32_t number) {
        const char *keyword = entry.line;
        int32_t length = entry.keyLength;
        // A line "==" ends up here too: its first '=' cuts it, and nothing is left before that.
        if (length == 0) {
            Warn(rules, number, Quoted(entry.line, (size_t)LineLength(entry.line)) +
                                          " adds no keyword: nothing stands before its '='");
            return;
        }
        std::string shown = Quoted(keyword, (size_t)length);
        // The operator "!=" written as a keyword is cut to "!", and this finding is what shows it.
        if (entry.value)
            Warn(rules, number, "the keyword line " +
                                          Quoted(entry.line, (size_t)LineLength(entry.line)) +
                                          " is cut at '=': the keyword is " + shown);
        // A keyword that can't match is not tried against the comment delimiters, so one of these
        // two findings is given at most. The search for duplicates below runs in either case.
        const char *never = KeywordNeverMatches(keyword, length, words);
        if (never) {
            Warn(rules, number, "the keyword " + shown + " " + never);
        } else {
            long i = delimiters.Earliest(keyword, (size_t)length);
            if (i >= 0)
                Warn(rules, number, "the keyword " + shown +
                                              " begins with the comment delimiter " +
                                              Quoted(beginning.entries[(size_t)i]) +
                                              ": a comment opens there first");
        }
        std::string text(keyword, (size_t)length);
        // The key decides what counts as the same keyword. If case is ignored, "If" and "IF" share
        // a key and their kept texts tell a duplicate from a difference in case; if case counts, a
        // shared key means equal bytes.
        std::string key = exact ? text : Folded(keyword, (size_t)length);
        auto known = seen.find(key);
        if (known == seen.end()) {
            // The first line alone is stored, so a third copy is reported against the first and
            // not the second.
            seen.emplace(key, SeenKeyword{number, text});
            return;
        }
        std::string where = " at line " + std::to_string(known->second.line);
        if (known->second.text == text)
            Warn(rules, number, "the keyword " + shown + " is a duplicate of the one" + where);
        else
            Warn(rules, number, "the keyword " + shown + " differs from " +
                                          Quoted(known->second.text) + where +
                                          " only in case, and the match ignores case");
    });
}

/* --- Detection: the tool's own section ------------------------------------- */

static void CheckDetection(Rules *rules)
{
    WalkSaying(rules, SECTION_DETECTION, [&](const EntryLine &entry, int32_t number) {
        DescriptionKey key = KeyOfSaying(rules, SECTION_DETECTION, entry, number);
        if (key == KEY_NONE)
            return;
        // Tells file names from interpreters, which here changes nothing but the wording of the
        // finding.
        bool names = key == KEY_DETECTION_NAMES;
        if (entry.value == NULL) {
            Warn(rules, number, KeyText(entry) + " has no '=': it claims nothing");
            return;
        }
        SplitValue(entry.value, entry.valueLength, DETECTION_SEPARATOR,
                   [&](const char *item, int32_t length, bool) {
                       // A folder is recognised by either kind of slash, on any platform. The
                       // length must be passed, because the item is part of a longer line and is
                       // not ended by a NUL.
                       if (memchr(item, '/', (size_t)length) ||
                           memchr(item, '\\', (size_t)length)) {
                           Warn(rules, number,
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
static const SectionCheck k_sectionRules[] = {
    CheckExtension,  /* [Strings] and [Options]: check_extension.cpp */
    CheckConstructs, /* the second part's keys and word groups: check_constructs.cpp */
    CheckInterpolation, /* code inside strings: check_interpolation.cpp */
    NULL,
};

// Adds to the caller's findings without clearing them, and the sort at the end covers whatever
// they held before. fileSize is the size of the whole file; comparing it with the text's length
// shows a NUL inside.
void FindProblems(const DescriptionModel *model, size_t fileSize, std::vector<Finding> *findings)
{
    const char *text = model->text;
    Rules rules;
    rules.model = model;
    rules.text = text;
    rules.names = model->names;
    rules.findings = findings;
    // Must come before the rules and before the NUL finding, which takes the number of the last
    // line from lineStarts.
    MapLines(&rules);

    size_t textLength = strlen(text);
    // An empty text is no danger here: its first byte is the NUL, which fails the first half of
    // both tests, so the second byte is not read.
    bool utf16 = (unsigned char)text[0] == 0xFF && (unsigned char)text[1] == 0xFE;
    utf16 = utf16 || ((unsigned char)text[0] == 0xFE && (unsigned char)text[1] == 0xFF);
    // Tested before the NUL, because UTF-16 text is full of NUL bytes and the second finding would
    // name a symptom and not the cause.
    if (utf16)
        Warn(&rules, 1, "the file is in UTF-16 (it begins with that byte-order mark), which the "
                        "module reads as bytes with a NUL in every other one: save it as UTF-8");
    else if (textLength < fileSize)
        Warn(&rules, (int32_t)rules.lineStarts.size(),
             "a NUL byte ends the text here: the " + std::to_string(fileSize - textLength) +
                 " bytes from it on are never read");
    CheckHeaders(&rules);
    CheckFileTypes(&rules);
    KeyList beginning;
    // Passes the Beginning list on to the keyword rule. It stays usable when the section is
    // missing, as its line is then 0.
    CheckComments(&rules, &beginning);
    CheckKeywords(&rules, beginning);
    CheckDetection(&rules);
    // Stops at the null entry, which must therefore stay last in the table.
    for (const SectionCheck *rule = k_sectionRules; *rule; rule++)
        (*rule)(&rules);
    // The sort is stable, so findings on the same line stay in the order in which the rules gave
    // them.
    std::stable_sort(findings->begin(), findings->end(),
                     [](const Finding &a, const Finding &b) { return a.line < b.line; });
}

