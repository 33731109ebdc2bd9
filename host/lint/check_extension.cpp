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

#include "../../format/bytes.h"

namespace {

// Reports what the string lists and yes/no options of a description will silently do, as findings
// added through Warn. CheckExtension reads the lists once and hands them on by position:
// CheckBeginnings decides which delimiters can open a string at all, CheckKinds judges how the
// strings so opened end, and CheckOptions tells whether punctuation is split. Position ties the
// lists together, so entry i of the End, Escape, Multiline and Length lists is looked up beside
// Beginning entry i, and a list too short counts as empty there. The option lines are walked
// before the test for a [Strings] header, so they are judged even without strings.
typedef Rules Check;

std::string Q(const std::string &text) { return Quoted(text); }

/* The lowest position of an entry that text begins with, shorter than
 * text when proper, or -1. */
long Lowest(const DelimiterTree &tree, const std::string &text, bool proper)
{
    // Leaving off the last byte keeps an entry equal to text from being found: for "//" the search
    // sees "/", which an entry "/" fits and an entry "//" does not. The test for empty text keeps
    // size() - 1 from wrapping round.
    return tree.Earliest(text.data(), text.size() - (proper && !text.empty() ? 1 : 0));
}

// The caller has already cut comments at its first empty entry. A string delimiter gets at most
// one finding, for the first reason that applies: blank, too long, hidden by a comment, hidden by
// an earlier string.
void CheckBeginnings(Check *check, const KeyList &beginning,
                     const std::vector<std::string> &comments)
{
    const std::vector<std::string> &b = beginning.entries;
    size_t effective = Effective(b);
    // The entry at effective is the empty one that ends the list, so the search starts behind it.
    // With entries '"', empty, "'" effective is 1, j finds "'" at 2, and the message counts the
    // empty entry from one, as entry 2.
    for (size_t j = effective + 1; j < b.size(); j++) {
        if (!b[j].empty()) {
            Warn(check, beginning.line, "the string Beginning list ends at its empty entry " +
                                            std::to_string(effective + 1) + ": " + Q(b[j]) +
                                            " and any after it never open a string");
            break;
        }
    }
    DelimiterTree strings(b, effective), commentSet(comments, comments.size());
    for (size_t j = 0; j < effective; j++) {
        // Reading byte 0 needs no length test, since no entry below effective is empty.
        if (IsBlank(b[j][0])) {
            Warn(check, beginning.line, "the string delimiter " + Q(b[j]) +
                                            " begins with a blank: it never opens a string, "
                                            "blanks are Space tokens");
            continue;
        }
        if (b[j].size() > GENSYN_MAX_TOKEN) {
            Warn(check, beginning.line,
                 "the string delimiter " + Q(b[j]) + " " LONGER_THAN_TOKEN ": it never opens a string");
            continue;
        }
        // An equal comment delimiter counts here, because comments are tried first. With the
        // comment "--", both the string delimiters "--" and "--'" are lost.
        long comment = Lowest(commentSet, b[j], false);
        if (comment >= 0) {
            Warn(check, beginning.line, "the string delimiter " + Q(b[j]) +
                                            " never opens a string: the comment delimiter " +
                                            Q(comments[(size_t)comment]) + " is tried first");
            continue;
        }
        // Being first in the list decides, not being longest. With "'" at 0 and "'''" at 1, the
        // search in "''" gives 0, which is below 1, so "'''" is lost; listed the other way round
        // it gives 1, which is not below 0, and both can open.
        long earlier = Lowest(strings, b[j], true);
        if (earlier >= 0 && (size_t)earlier < j)
            Warn(check, beginning.line, "the string delimiter " + Q(b[j]) +
                                            " never opens a string: the earlier " +
                                            Q(b[(size_t)earlier]) + " matches first");
    }
    /* The reverse: where the line goes on with a comment delimiter that
     * begins with a string delimiter, the comment opens, not the string. */
    for (const std::string &c : comments) {
        long s = Lowest(strings, c, true);
        if (s >= 0)
            Warn(check, beginning.line, "the string delimiter " + Q(b[(size_t)s]) +
                                            " opens no string where the line goes on with the "
                                            "comment delimiter " + Q(c) + ": a comment opens there");
    }
}

/* A Length entry: a number of characters from 1 to MAX_LITERAL, or empty. */
void CheckLengths(Check *check, const KeyList &beginning, const KeyList &length,
                  const KeyList &multiline)
{
    // The loop covers the whole Length list, even where it is longer than the Beginning list, so
    // the opening delimiter shown may be empty.
    for (size_t i = 0; i < length.entries.size(); i++) {
        const std::string &n = length.entries[i];
        if (n.empty())
            continue;
        std::string open = i < beginning.entries.size() ? beginning.entries[i] : "";
        // At most six digits are let through to atoi, which keeps its result within an int. "0",
        // "12x" and "1000000" are refused here, while "007" passes as 7.
        if (n.find_first_not_of("0123456789") != std::string::npos || n.size() > 6 ||
            atoi(n.c_str()) == 0) {
            Warn(check, length.line, "the Length entry " + Q(n) + " is not a number of characters "
                                     "from 1 to " + std::to_string(MAX_LITERAL) +
                                     ": strings opened by " + Q(open) + " have any length");
            continue;
        }
        // There is no continue here: a Length that is cut down to the limit still rules out
        // Multiline, so the next test must run as well.
        if (atoi(n.c_str()) > MAX_LITERAL)
            Warn(check, length.line, "the Length entry " + Q(n) + " is more than " +
                                     std::to_string(MAX_LITERAL) + ": it is read as " +
                                     std::to_string(MAX_LITERAL));
        if (i < multiline.entries.size() && IsYes(multiline.entries[i], check->names->yes))
            Warn(check, length.line, "strings opened by " + Q(open) + " have a Length, so they "
                                     "never go on past their line, though Multiline says yes");
    }
}

// A kind can get several findings, since its End, its escape's length and a clash between the two
// are judged apart. Lists that run past the Beginning list are reported before the kinds are
// walked.
void CheckKinds(Check *check, const KeyList &beginning, const KeyList &end,
                const KeyList &escape, const KeyList &multiline, const KeyList &length)
{
    const DescriptionNames *names = check->names;
    size_t kinds = Effective(beginning.entries);
    CheckLengths(check, beginning, length, multiline);
    // lists and keys run in parallel: a list added to one needs its key name at the same index of
    // the other, or the message names the wrong list.
    const KeyList *const lists[4] = {&end, &escape, &multiline, &length};
    const char *const keys[4] = {names->end, names->escape, names->multiline, names->length};
    // A list whose line is 0 does not stand in the description. The count is taken against the
    // whole Beginning list, including what follows an empty entry.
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
        // A string with a Length is ended by its count of characters, so a missing End is not
        // reported when the Length reads as above zero.
        bool literal = i < length.entries.size() && atoi(length.entries[i].c_str()) > 0;
        // Without an End list there is no End line to point at, so the finding goes to the
        // Beginning line.
        if (close.empty() && !literal)
            Warn(check, end.line ? end.line : beginning.line,
                 "strings opened by " + Q(open) + " have no End delimiter: " +
                     (spans ? "they never end" : "they end only with their line"));
        else if (close.size() > GENSYN_MAX_TOKEN)
            Warn(check, end.line, "the End delimiter " + Q(close) + " of strings opened by " +
                                      Q(open) + " " LONGER_THAN_TOKEN ": " +
                                      (spans ? "they never end" : "they end only with their line"));
        // For an escape written "^^" the message names "^" alone, its first byte.
        if (i < escape.entries.size() && escape.entries[i].size() > 1)
            Warn(check, escape.line, "the escape " + Q(escape.entries[i]) + " of strings opened by " +
                                         Q(open) + " is not one character: only " +
                                         Q(escape.entries[i].substr(0, 1)) + " escapes");
        // The escape is tried against the first byte of End, ignoring case, because the byte after
        // an escape no longer counts as a delimiter. With '"' as both escape and End, the closing
        // '"' is read as an escape. The empty tests must come before the two reads of byte 0.
        if (i < escape.entries.size() && !escape.entries[i].empty() && !close.empty() &&
            FoldByte((unsigned char)escape.entries[i][0]) == FoldByte((unsigned char)close[0]))
            Warn(check, escape.line, "strings opened by " + Q(open) + " never end at " + Q(close) +
                                         ": their escape " + Q(escape.entries[i].substr(0, 1)) +
                                         " takes the character after it along");
    }
    // Runs over the whole list, not just the kinds that open, so an entry that pairs with no
    // string is judged too.
    for (const std::string &m : multiline.entries)
        if (!IsYes(m, names->yes) && Folded(m) != "no")
            Warn(check, multiline.line, "the Multiline entry " + Q(m) +
                                            " is neither yes nor no: it is read as no");
}

struct Options {
    bool split = false;
    int32_t line = 0; /* of the section's header, 0 when there is none */
};

// The walk over the lines serves the findings alone; the answer returned comes from the model.
Options CheckOptions(Check *check)
{
    const DescriptionNames *names = check->names;
    // Indexed by key, holding the line where that key was last seen. Zero can mean "not yet",
    // since lines count from one.
    int32_t previous[KEY_COUNT] = {0};
    Options options;
    WalkSaying(check, SECTION_OPTIONS, [&](const EntryLine &entry, int32_t number) {
        DescriptionKey key = KeyOfSaying(check, SECTION_OPTIONS, entry, number);
        if (key == KEY_NONE)
            return;
        // Stands before the test of the form, so a repeated list key in [Options] is reported here
        // although its entries are not judged here.
        Replaces(check, number, key, &previous[key]);
        /* The second part's lists are check_constructs.cpp's. */
        if (k_keys[key].form != FORM_YES_NO)
            return;
        // A line without '=' has a null value and is judged as empty text.
        std::string value = entry.value ? std::string(entry.value, (size_t)entry.valueLength) : "";
        if (!IsYes(value, names->yes) && Folded(value) != "no")
            Warn(check, number, "the value " + Q(value) + " of '" + KeyName(names, key) +
                                    "' is neither yes nor no: it is read as no");
    });
    // Taken from the model rather than from the lines walked, so a repeated or misspelt key is
    // resolved in one place only.
    options.split = KeyIsYes(check->model, KEY_SPLIT_PUNCTUATION);
    return options;
}

} // namespace

void CheckExtension(Rules *check)
{
    const DescriptionNames *names = check->names;
    if (names->strings[0] == '\0' || names->options[0] == '\0')
        return; /* a module without the extension's names reads neither section */
    KeyList comments = ListOf(check, KEY_COMMENT_BEGINNING);
    std::vector<std::string> commentBeginnings = comments.entries;
    // Comment delimiters after the first empty entry open nothing, so they must not count as
    // hiding a string delimiter.
    commentBeginnings.resize(Effective(commentBeginnings));
    Options options = CheckOptions(check);
    int32_t previous[KEY_COUNT] = {0};
    // This walk reports unknown and repeated keys; the values themselves are read below through
    // ListOf.
    WalkSaying(check, SECTION_STRINGS, [&](const EntryLine &entry, int32_t number) {
        DescriptionKey key = KeyOfSaying(check, SECTION_STRINGS, entry, number);
        if (key != KEY_NONE)
            Replaces(check, number, key, &previous[key]);
    });
    if (check->model->sections[SECTION_STRINGS].headerLine == 0)
        return;
    // The order fixes what lists[0] to lists[4] mean in the calls below, so it must change
    // together with them.
    const DescriptionKey keys[5] = {KEY_STRING_BEGINNING, KEY_STRING_END, KEY_STRING_ESCAPE,
                                    KEY_STRING_MULTILINE, KEY_STRING_LENGTH};
    KeyList lists[5];
    for (int k = 0; k < 5; k++)
        lists[k] = ListOf(check, keys[k]);
    const KeyList &beginning = lists[0];
    // Without a Beginning list no position has an opening delimiter, so the other lists are
    // reported as unused and the remaining rules have nothing to judge.
    if (lists[0].line == 0) {
        for (int k = 1; k < 5; k++)
            if (lists[k].line)
                Warn(check, lists[k].line, "a string " + std::string(KeyName(names, keys[k])) +
                                               " list without a Beginning list is never used");
        return;
    }
    CheckBeginnings(check, beginning, commentBeginnings);
    CheckKinds(check, beginning, lists[1], lists[2], lists[3], lists[4]);
    DelimiterTree opens(beginning.entries, Effective(beginning.entries));
    WalkSection(check->model, SECTION_KEYWORDS, [&](const EntryLine &entry, int32_t number) {
        // Passes over a line with neither a keyword nor an '='. A line such as "=x" goes on with
        // an empty keyword, which the -1 below handles.
        if (entry.keyLength == 0 && entry.value == NULL)
            return;
        std::string keyword(entry.line, (size_t)entry.keyLength);
        // A keyword equal to the delimiter counts too, hence no proper search.
        long s = keyword.empty() ? -1 : Lowest(opens, keyword, false);
        if (s >= 0)
            Warn(check, number, "the keyword " + Q(keyword) + " begins with the string delimiter " +
                                    Q(beginning.entries[(size_t)s]) + ": a string opens there first");
    });
    // Said once for the section, and just when some kind can open: a Beginning list whose first
    // entry is empty has an effective count of 0 and passes silently.
    if (Effective(beginning.entries) > 0 && !options.split)
        Warn(check, beginning.line,
             "strings are declared but 'SplitPunctuation' is not yes in [Options]: a string "
             "opens only where a token starts, so not in f(\"x\"), where '(\"' is one token");
}
