/* The rules of check for code inside strings. A kind's Interpolation entry
 * holds its openings parted by blanks, its InterpolationEnd entry their
 * closings in the same order; the module reads the first
 * INTERPOLATION_FORMS pairs and skips an opening without its closing. */
#include "lint/check_interpolation.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "../../engine/tables.h"
#include "../../format/bytes.h"

namespace {

// Reports the openings, closings and bare name marks of code inside strings that will not work.
// CheckInterpolation reads the lists and compares their sizes with the Beginning list, CheckForms
// pairs openings with closings, and the marks are judged last. Two positions matter: entry i of a
// list belongs to string kind i, and within that entry word f of the openings pairs with word f of
// the closings. Words makes those inner lists by splitting at runs of blanks and tabs, so it gives
// no empty word, and Entry turns a missing entry into empty text, so lists of unequal length need
// no tests of their own.
std::vector<std::string> Words(const std::string &entry)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < entry.size()) {
        size_t begin = entry.find_first_not_of(" \t", at);
        // Nothing but blanks is left, as at the end of "${ #{ ", which gives the two words "${"
        // and "#{".
        if (begin == std::string::npos)
            break;
        size_t end = entry.find_first_of(" \t", begin);
        if (end == std::string::npos)
            end = entry.size();
        words.push_back(entry.substr(begin, end - begin));
        at = end;
    }
    return words;
}

// An empty prefix fits nothing here, unlike in a usual prefix test. The callers pass a kind's End
// as the prefix, and a kind without an End must not seem to cut off its openings. Case is ignored.
bool BeginsWith(const std::string &text, const std::string &prefix)
{
    if (prefix.empty() || prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); i++)
        if (FoldByte((unsigned char)text[i]) != FoldByte((unsigned char)prefix[i]))
            return false;
    return true;
}

std::string Entry(const KeyList &list, size_t i)
{
    return i < list.entries.size() ? list.entries[i] : "";
}

void CheckForms(Rules *rules, const KeyList &beginning, const KeyList &end, const KeyList &length,
                const KeyList &open, const KeyList &close)
{
    // Stops at the shorter list; openings past the Beginning list are reported by the caller.
    for (size_t i = 0; i < open.entries.size() && i < beginning.entries.size(); i++) {
        std::vector<std::string> opens = Words(open.entries[i]), closes = Words(Entry(close, i));
        std::string kind = "strings opened by " + Quoted(beginning.entries[i]);
        // Without openings nothing is judged, even if the kind has closings.
        if (opens.empty())
            continue;
        // The pairs below are judged all the same, so a kind with a Length can get further
        // findings.
        if (atoi(Entry(length, i).c_str()) > 0)
            Warn(rules, open.line, kind + " have a Length, so they hold no code: their " +
                                       "Interpolation entry is never used");
        if (opens.size() > INTERPOLATION_FORMS)
            Warn(rules, open.line, kind + " have " + std::to_string(opens.size()) +
                                       " openings: only the first " +
                                       std::to_string(INTERPOLATION_FORMS) + " are read");
        // An opening that begins with the End can't be reached: with End "$" and opening "${" the
        // string is over at "$". This is tested just for openings that have a closing, so an
        // opening gets one finding at most.
        std::string stop = Entry(end, i);
        // Has the same limit as the message above, so openings past it are reported as a group and
        // not one by one.
        for (size_t f = 0; f < opens.size() && f < INTERPOLATION_FORMS; f++) {
            // With openings "${ #{" and closings "}", f = 1 finds no second closing and "#{" is
            // reported, on the InterpolationEnd line if there is one.
            if (f >= closes.size())
                Warn(rules, close.line ? close.line : open.line,
                     "the opening " + Quoted(opens[f]) + " of " + kind +
                         " has no closing at its place in InterpolationEnd: it opens no code");
            else if (BeginsWith(opens[f], stop))
                Warn(rules, open.line, "the opening " + Quoted(opens[f]) + " of " + kind +
                                           " begins with their End " + Quoted(stop) +
                                           ": the string ends there first, no code opens");
        }
    }
}

} // namespace

void CheckInterpolation(Rules *rules)
{
    const DescriptionNames *names = rules->names;
    if (names->interpolation[0] == '\0' ||
        rules->model->sections[SECTION_STRINGS].headerLine == 0)
        return; /* a module without the names, or a description without strings */
    KeyList beginning = ListOf(rules, KEY_STRING_BEGINNING);
    // The order gives lists[0] as openings, lists[1] as closings and lists[2] as name marks, which
    // the code below relies on.
    const DescriptionKey keys[3] = {KEY_STRING_INTERPOLATION, KEY_STRING_INTERPOLATION_END,
                                    KEY_STRING_VARIABLES};
    KeyList lists[3];
    for (int k = 0; k < 3; k++) {
        lists[k] = ListOf(rules, keys[k]);
        if (lists[k].line && lists[k].entries.size() > beginning.entries.size())
            Warn(rules, lists[k].line, "the " + std::string(KeyName(names, keys[k])) + " list has " +
                                           std::to_string(lists[k].entries.size()) +
                                           " entries and the string Beginning list " +
                                           std::to_string(beginning.entries.size()) +
                                           ": those past it belong to no string and are never used");
    }
    CheckForms(rules, beginning, ListOf(rules, KEY_STRING_END), ListOf(rules, KEY_STRING_LENGTH),
               lists[0], lists[1]);
    const KeyList &marks = lists[2];
    // A mark gets one finding at most: a leading blank is tested first, then a clash with the
    // kind's End. An empty mark is passed over.
    for (size_t i = 0; i < marks.entries.size() && i < beginning.entries.size(); i++) {
        const std::string &mark = marks.entries[i];
        if (!mark.empty() && (mark[0] == ' ' || mark[0] == '\t'))
            Warn(rules, marks.line, "the bare name mark " + Quoted(mark) +
                                        " of strings opened by " + Quoted(beginning.entries[i]) +
                                        " begins with a blank: it marks nothing");
        else if (!mark.empty() && BeginsWith(mark, Entry(ListOf(rules, KEY_STRING_END), i)))
            Warn(rules, marks.line, "the bare name mark " + Quoted(mark) +
                                        " of strings opened by " + Quoted(beginning.entries[i]) +
                                        " begins with their End: the string ends there first");
    }
}
