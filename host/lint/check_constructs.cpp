/* The second part's rules of check, over the description's model: the
 * last line of each key, its entries up to the first empty one where the
 * tokenizer stops there; word groups read as [Keywords] is. */
#include "lint/check_constructs.h"

#include <stdlib.h>
#include <string.h>
#include <string>
#include <unordered_map>

namespace {

// Copies only the entries that Effective counts. Lists matched to a kind by position, such as
// Nested or Escape, are read whole instead, because an empty entry there still holds its place.
std::vector<std::string> Used(const KeyList &list)
{
    return std::vector<std::string>(list.entries.begin(),
                                    list.entries.begin() + (long)Effective(list.entries));
}

/* The first delimiter that text begins with, or that begins with text:
 * where a comment opens before the other thing can. */
const std::string *Overlap(const std::vector<std::string> &delimiters, const std::string &text)
{
    for (const std::string &d : delimiters) {
        // Only the length of the shorter text is compared, so it works both ways round: the
        // delimiter #! and the text # meet on one character, as do # and #!. An empty text would
        // meet everything, hence the test for n above 0.
        size_t n = d.size() < text.size() ? d.size() : text.size();
        if (n > 0 && Folded(d.substr(0, n)) == Folded(text.substr(0, n)))
            return &d;
    }
    return NULL;
}

// Where a word was first seen; later uses of the word are reported against this place.
struct SeenWord {
    int32_t line;
    DescriptionSection section;
};

// Looks for words in the three word groups that can never match, are repeated, or are already
// taken by a section read earlier. The words of [Keywords] are gathered first and not judged here;
// they only serve as earlier uses.
void CheckGroups(Rules *rules, const WordBytes &words)
{
    const DescriptionNames *names = rules->names;
    // When case does not matter, words are folded before they are looked up, so two spellings that
    // differ only in case are the same word. Both walks must make their keys in the same way.
    bool exact = KeyIsYes(rules->model, KEY_CASE_SENSITIVE);
    std::unordered_map<std::string, SeenWord> seen;
    WalkSaying(rules, SECTION_KEYWORDS, [&](const EntryLine &entry, int32_t number) {
        std::string word(entry.line, (size_t)entry.keyLength);
        // emplace leaves an existing entry alone, so a word repeated in [Keywords] keeps the line
        // of its first use.
        if (!word.empty())
            seen.emplace(exact ? word : Folded(word), SeenWord{number, SECTION_KEYWORDS});
    });
    // The order matters: a word in two of these sections is reported at the later one, with the
    // earlier named as the one whose style it takes.
    for (DescriptionSection section : {SECTION_TYPE_WORDS, SECTION_CONSTANTS, SECTION_BUILTINS}) {
        std::string name = SectionName(names, section);
        WalkSaying(rules, section, [&](const EntryLine &entry, int32_t number) {
            std::string word(entry.line, (size_t)entry.keyLength);
            // A line that begins with '=' has an empty key. The return leaves only this call for
            // the line; the walk goes on with the next.
            if (word.empty()) {
                Warn(rules, number, "the line adds no word to [" + name +
                                        "]: nothing stands before its '='");
                return;
            }
            if (entry.value)
                Warn(rules, number, "the line is cut at '=': the word is " + Quoted(word));
            // The result is NULL or the end of a sentence, put straight after the quoted word. A
            // word warned of here is still recorded below, so its repeats are reported as well.
            const char *never = KeywordNeverMatches(word.data(), (int32_t)word.size(), words);
            if (never)
                Warn(rules, number, "the word " + Quoted(word) + " " + never);
            std::string key = exact ? word : Folded(word);
            auto known = seen.find(key);
            if (known == seen.end()) {
                seen.emplace(key, SeenWord{number, section});
                return;
            }
            std::string where = " at line " + std::to_string(known->second.line);
            if (known->second.section == section)
                Warn(rules, number, "the word " + Quoted(word) + " is a duplicate of the one" + where);
            else
                Warn(rules, number, "the word " + Quoted(word) + " is also in [" +
                                        SectionName(names, known->second.section) + "]" + where +
                                        ", which is read first: it takes that style");
        });
    }
}

/* Calls yes(i) for each entry of a list of yes or no by kind that says
 * yes, in order; warns of an entry that says neither, and of the first
 * that says yes for no kind (of kinds, each opened by a what Beginning). */
template <typename Yes>
void EachKindSaidYes(Rules *rules, const KeyList &list, DescriptionKey key, size_t kinds,
                     const char *what, Yes yes)
{
    std::string entry = std::string("the ") + KeyName(rules->names, key) + " entry ";
    // All entries are walked, empty ones included, because the position ties an entry to its kind.
    // An empty entry counts as no and gets no warning.
    for (size_t i = 0; i < list.entries.size(); i++) {
        const std::string &n = list.entries[i];
        bool on = IsYes(n, rules->names->yes);
        if (!on && Folded(n) != "no" && !n.empty()) {
            Warn(rules, list.line, entry + Quoted(n) + " is neither yes nor no: it is read as no");
            continue;
        }
        if (!on)
            continue;
        // Positions count from 0 and the message from 1: with two kinds and the entries no, no,
        // yes, the third is reported. The loop then stops, so entries after it are not looked at,
        // not even for a wrong spelling.
        if (i >= kinds) {
            Warn(rules, list.line, entry + std::to_string(i + 1) + " belongs to no " + what +
                                       " Beginning entry: it is never used");
            break;
        }
        yes(i);
    }
}

// Nested and End are matched to beginnings by position. EachKindSaidYes calls back only for i
// below the number of beginnings, so beginnings[i] needs no check, but End may be shorter and
// does.
void CheckNested(Rules *rules, const std::vector<std::string> &beginnings)
{
    KeyList nested = ListOf(rules, KEY_COMMENT_NESTED);
    KeyList ends = ListOf(rules, KEY_COMMENT_END);
    EachKindSaidYes(rules, nested, KEY_COMMENT_NESTED, beginnings.size(), "comment", [&](size_t i) {
        if (i >= ends.entries.size() || ends.entries[i].empty())
            Warn(rules, nested.line, "comments opened by " + Quoted(beginnings[i]) +
                                         " nest, yet have no End: they end only with their line");
    });
}

/* A Sequences entry counts only in a literal with a Length and an escape. */
void CheckSequences(Rules *rules)
{
    KeyList sequences = ListOf(rules, KEY_STRING_SEQUENCES);
    KeyList beginning = ListOf(rules, KEY_STRING_BEGINNING);
    KeyList escape = ListOf(rules, KEY_STRING_ESCAPE);
    KeyList length = ListOf(rules, KEY_STRING_LENGTH);
    // Only the beginnings that Effective counts are string kinds; a yes beyond them is reported as
    // belonging to none.
    size_t kinds = Effective(beginning.entries);
    EachKindSaidYes(rules, sequences, KEY_STRING_SEQUENCES, kinds, "string", [&](size_t i) {
        std::string open = Quoted(beginning.entries[i]);
        // atoi gives 0 for a text that does not start with a number, so such a Length is treated
        // like a missing one. Each kind gets one warning at most, and a missing Length is named
        // before a missing Escape.
        if (i >= length.entries.size() || atoi(length.entries[i].c_str()) <= 0)
            Warn(rules, sequences.line, "strings opened by " + open + " have no Length: "
                                        "their escape sequences count for nothing");
        else if (i >= escape.entries.size() || escape.entries[i].empty())
            Warn(rules, sequences.line, "strings opened by " + open + " have no Escape: "
                                        "they hold no escape sequences");
    });
}

/* Continued strings need an escape and a line's end to go past; continued
 * comments a kind that ends with its line and a byte that ends a token. */
void CheckContinuation(Rules *rules, const std::vector<std::string> &beginnings)
{
    const DescriptionNames *names = rules->names;
    KeyList continued = ListOf(rules, KEY_STRING_CONTINUED);
    KeyList strings = ListOf(rules, KEY_STRING_BEGINNING);
    KeyList escape = ListOf(rules, KEY_STRING_ESCAPE);
    KeyList multiline = ListOf(rules, KEY_STRING_MULTILINE);
    KeyList length = ListOf(rules, KEY_STRING_LENGTH);
    size_t kinds = Effective(strings.entries);
    // The reasons are tried in order and the first that holds is the only one given. A kind
    // without an Escape that also has a Length is reported for the Escape alone.
    EachKindSaidYes(rules, continued, KEY_STRING_CONTINUED, kinds, "string", [&](size_t i) {
        std::string open = "strings opened by " + Quoted(strings.entries[i]);
        if (i >= escape.entries.size() || escape.entries[i].empty())
            Warn(rules, continued.line, open + " have no Escape: nothing continues them");
        else if (i < length.entries.size() && atoi(length.entries[i].c_str()) > 0)
            Warn(rules, continued.line, open + " have a Length: they never go on past their line");
        else if (i < multiline.entries.size() && IsYes(multiline.entries[i], names->yes))
            Warn(rules, continued.line, open + " are Multiline: they go on past their line "
                                               "anyway");
    });
    KeyList continuation = ListOf(rules, KEY_COMMENT_CONTINUATION);
    KeyList ends = ListOf(rules, KEY_COMMENT_END);
    // These entries are characters, not yes or no, so EachKindSaidYes does not serve. An empty
    // entry means that its kind has no continuation character and is passed over, while the
    // position still counts.
    for (size_t i = 0; i < continuation.entries.size(); i++) {
        const std::string &c = continuation.entries[i];
        if (c.empty())
            continue;
        // As with the lists of yes or no, only the first entry beyond the kinds is reported.
        if (i >= beginnings.size()) {
            Warn(rules, continuation.line, "the Continuation entry " + std::to_string(i + 1) +
                                               " belongs to no comment Beginning entry: it is "
                                               "never used");
            break;
        }
        std::string open = "comments opened by " + Quoted(beginnings[i]);
        // This does not end the checks of the entry: the first character is the one that counts,
        // so it is judged below as well, and one entry can give two warnings.
        if (c.size() > 1)
            Warn(rules, continuation.line, "the continuation character " + Quoted(c) + " of " +
                                               open + " is not one character: only " +
                                               Quoted(c.substr(0, 1)) + " continues them");
        // A blank is reported before an End, so a kind with both gets only the warning about the
        // blank.
        if (IsBlank(c[0]))
            Warn(rules, continuation.line, "the continuation character of " + open +
                                               " is a blank, which ends no token: it never "
                                               "continues them");
        else if (i < ends.entries.size() && !ends.entries[i].empty())
            Warn(rules, continuation.line, open + " close at their End " +
                                               Quoted(ends.entries[i]) +
                                               ": a continuation character does nothing");
    }
}

// Warns of directive marks that can never open a directive as written, or that meet a comment
// delimiter.
void CheckDirectives(Rules *rules, const std::vector<std::string> &beginnings)
{
    KeyList marks = ListOf(rules, KEY_DIRECTIVES);
    for (const std::string &mark : Used(marks)) {
        // A mark that begins with a blank is already useless, so it is not compared with the
        // comment delimiters too.
        if (IsBlank(mark[0])) {
            Warn(rules, marks.line, "the directive mark " + Quoted(mark) + " begins with a blank: "
                                    "it never opens a directive, blanks are Space tokens");
            continue;
        }
        // The meeting may be partial: with a comment opened by #! and the mark #, the two share
        // their first character and the mark is reported. Only the first delimiter that meets the
        // mark is named.
        const std::string *comment = Overlap(beginnings, mark);
        if (comment)
            Warn(rules, marks.line, "the directive mark " + Quoted(mark) + " meets the comment "
                                    "delimiter " + Quoted(*comment) + ", which is tried first: "
                                    "a comment opens there, not a directive");
    }
}

// Checks three lists whose entries stand alone, not matched to a kind by position: digit
// separators, added word characters and definition words.
void CheckWordLists(Rules *rules, const WordBytes &words)
{
    KeyList separators = ListOf(rules, KEY_DIGIT_SEPARATORS);
    for (const std::string &s : Used(separators))
        if (s.size() > 1)
            Warn(rules, separators.line, "the digit separator " + Quoted(s) + " is not one "
                                         "character: only " + Quoted(s.substr(0, 1)) +
                                         " separates digits");
    KeyList added = ListOf(rules, KEY_WORD_CHARACTERS);
    // One warning covers the whole entry, however many blanks or tabs it holds; its other
    // characters are not questioned.
    for (const std::string &w : Used(added))
        if (w.find_first_of(" \t") != std::string::npos)
            Warn(rules, added.line, "the word characters " + Quoted(w) + " hold a blank, which "
                                    "stays a blank: it parts every token");
    KeyList definitions = ListOf(rules, KEY_DEFINITIONS);
    for (const std::string &d : Used(definitions)) {
        // Both tests fill the same end of a sentence, and the second is made only if the first
        // found nothing, so a word gets one reason. The cast keeps bytes above 127 from becoming
        // negative when their class is asked for.
        const char *never = KeywordNeverMatches(d.data(), (int32_t)d.size(), words);
        if (!never && words.Class((unsigned char)d[0]) != CLASS_WORD)
            never = "is not a word: a function's name follows only a word";
        if (never)
            Warn(rules, definitions.line, "the definition word " + Quoted(d) + " " + never);
    }
}

} // namespace

// Runs the checks one after another; none stops the others, since each only adds warnings to
// rules.
void CheckConstructs(Rules *rules)
{
    if (rules->names->numbers[0] == '\0')
        return; /* a module without the second part's names reads none of it */
    WordBytes words(rules);
    // Worked out once and shared by the checks of nesting, continuation and directives, so that
    // they agree on how many kinds of comment there are and which position each has.
    std::vector<std::string> beginnings = Used(ListOf(rules, KEY_COMMENT_BEGINNING));
    CheckGroups(rules, words);
    CheckNested(rules, beginnings);
    CheckSequences(rules);
    CheckContinuation(rules, beginnings);
    CheckDirectives(rules, beginnings);
    CheckWordLists(rules, words);
}
