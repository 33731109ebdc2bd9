/* Claims and refusals, found as start-up finds its sections and keys: with
 * the format's reader and its key test. */
#include "languages/description_facts.h"

#include <string.h>

#include "../../loader/bytes.h"
#include "../../loader/reader.h"
#include "../../resources/strings.h"

// Answers two questions about a description's text held in memory: which files it claims, and
// whether start-up would refuse it. BuiltInDescriptionNames fills in the section and key names
// first, because ReadClaims and FindRefusal look up the module's sections and keys through them.
// Both reach the entries through WalkSection, handing it a callback that returns 0 to go on and 1
// to stop. No state is kept between calls.
const char k_detectionSection[] = "Detection";
const char k_namesKey[] = "Names";
const char k_interpretersKey[] = "Interpreters";

/* The string table's texts, cut to the rooms start-up reads them into. */
struct BuiltInName {
    int id;
    const char *text;
};

// Expanded from the GENSYN_STRINGS list; the name column is dropped because CopyName looks texts
// up by id.
static const BuiltInName k_builtInNames[] = {
#define GENSYN_BUILT_IN_NAME(name, id, text) {id, text},
    GENSYN_STRINGS(GENSYN_BUILT_IN_NAME)
#undef GENSYN_BUILT_IN_NAME
};

static void CopyName(int id, char *room, size_t size)
{
    // Set first, so an id that the table lacks gives an empty name, which FindRefusal skips in its
    // lists.
    room[0] = '\0';
    for (const BuiltInName &name : k_builtInNames) {
        if (name.id != id)
            continue;
        size_t length = strlen(name.text);
        // One byte is kept for the NUL: a room of 8 takes at most 7 bytes of text. size must be at
        // least 1, or size - 1 wraps round.
        if (length > size - 1)
            length = size - 1;
        memcpy(room, name.text, length);
        room[length] = '\0';
    }
}

void BuiltInDescriptionNames(DescriptionNames *names)
{
#define GENSYN_COPY_NAME(id, room) CopyName(id, names->room, sizeof names->room);
    GENSYN_DESCRIPTION_NAMES(GENSYN_COPY_NAME)
#undef GENSYN_COPY_NAME
}

bool IsDetectionKey(const EntryLine &entry, const char *key)
{
    // The length test makes the whole key match: for the key "Names", an entry key "Names2" fails
    // on 6 against 5.
    return (size_t)entry.keyLength == strlen(key) && LineHasKey(entry.line, key);
}

template <typename Visit>
static int WalkSection(const char *text, const char *section, Visit visit)
{
    int32_t offset;
    // A missing section gives 0, the same as a walk that no visit stopped, so callers need no case
    // for it.
    if (FindSection(NULL, NULL, NULL, section, 0, text, &offset) != 0)
        return 0;
    return WalkEntries(text + offset, visit);
}

/* As start-up stores a Types value; the list ends at its first empty
 * entry, as every walk of it does. */
static void StoreTypes(const EntryLine &entry, std::vector<std::string> *types)
{
    // Cleared at each Types line, so a later line replaces the list of an earlier one instead of
    // adding to it, even when its value is missing.
    types->clear();
    if (entry.value == NULL)
        return;
    bool ended = false;
    SplitValue(entry.value, entry.valueLength, TYPE_SEPARATOR,
               [&](const char *item, int32_t length, bool) {
                   std::string kept((size_t)length, '\0');
                   // The bytes are written into kept's own buffer, sized for the whole item, and
                   // the returned count becomes the string's final length.
                   kept.resize((size_t)KeptTypeBytes(item, length, &kept[0]));
                   // With the items a, an empty one and b, only a is stored; ended keeps b out
                   // even if the callback is called again.
                   if (kept.empty() || ended) {
                       ended = true;
                       return 1;
                   }
                   types->push_back(kept);
                   return 0;
               });
}

/* ";"-separated, blanks around each entry dropped, empty entries skipped. */
static void SplitNames(const EntryLine &entry, std::vector<std::string> *names)
{
    names->clear();
    SplitValue(entry.value, entry.valueLength, DETECTION_SEPARATOR,
               [&](const char *item, int32_t length, bool) {
                   // a and b close in from the two ends: " x " goes from 0 and 3 to 1 and 2,
                   // giving "x". An entry of blanks alone ends with a equal to b and is not
                   // stored.
                   int32_t a = 0, b = length;
                   while (a < b && (item[a] == ' ' || item[a] == '\t'))
                       a++;
                   while (b > a && (item[b - 1] == ' ' || item[b - 1] == '\t'))
                       b--;
                   if (b > a)
                       names->push_back(std::string(item + a, (size_t)(b - a)));
                   return 0;
               });
}

void ReadClaims(const char *text, const DescriptionNames *names, DescriptionClaims *claims)
{
    // The callbacks run only for entries that are found, so without this a reused claims would
    // keep the lists of an earlier description.
    claims->types.clear();
    claims->names.clear();
    claims->interpreters.clear();
    WalkSection(text, names->fileTypes, [&](const EntryLine &entry) {
        if (LineHasKey(entry.line, names->types))
            StoreTypes(entry, &claims->types);
        return 0;
    });
    WalkSection(text, k_detectionSection, [&](const EntryLine &entry) {
        // SplitNames has no null test of its own, so entries without a value are stopped here;
        // such a line leaves an earlier list as it was.
        if (entry.value && IsDetectionKey(entry, k_namesKey))
            SplitNames(entry, &claims->names);
        if (entry.value && IsDetectionKey(entry, k_interpretersKey))
            SplitNames(entry, &claims->interpreters);
        return 0;
    });
}

static int32_t LineOf(const char *text, const char *at)
{
    int32_t line = 1;
    for (const char *c = text; c < at; c++)
        line += *c == '\n';
    return line;
}

int FindRefusal(const char *text, const DescriptionNames *names, Refusal *refusal)
{
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, names->fileTypes, 0, text, &offset) != 0) {
        refusal->line = 0;
        refusal->text = std::string("no [") + names->fileTypes +
                        "] section, so the module will not load it; add one with a " +
                        names->types + "= line";
        // The hint needs the mark directly before a '[', since only then is a header hidden by it.
        if (strncmp(text, "\xEF\xBB\xBF[", 4) == 0)
            refusal->text += " (the file begins with a UTF-8 byte-order mark, which hides its "
                             "first header: save it without one)";
        return 1;
    }
    /* The lists of [Comments], then those of [Strings] and [Options], in
     * start-up's order. */
    const char *const comments[] = {names->beginning, names->end, names->nested};
    const char *const strings[] = {names->beginning, names->end, names->escape,
                                   names->multiline, names->length};
    const char *const options[] = {names->digitSeparators, names->wordCharacters,
                                   names->directives, names->definitions};
    // Each count is written by hand and must match its array, here 3, 5 and 4; a key added without
    // raising the count would not be checked.
    const struct {
        const char *section;
        const char *const *keys;
        size_t count;
        const char *where;
    } lists[] = {{names->comments, comments, 3, ""},
                 {names->strings, strings, 5, " in [Strings]"},
                 {names->options, options, 4, " in [Options]"}};
    const char *start = text;
    for (const auto &list : lists) {
        if (list.section[0] == '\0')
            continue;
        int found = WalkSection(text, list.section, [&](const EntryLine &entry) {
            // Each entry is tried against the whole key list before the next entry, so the first
            // bad entry met is reported, whatever its key's place in the array.
            for (size_t k = 0; k < list.count; k++) {
                if (list.keys[k][0] == '\0' || !LineHasKey(entry.line, list.keys[k]))
                    continue;
                // "a|b|" passes and "a|b" is refused, as is a key with a missing or empty value.
                // The length test also keeps the index from becoming -1.
                if (entry.value && entry.valueLength > 0 &&
                    entry.value[entry.valueLength - 1] == DELIMITER_END)
                    continue;
                refusal->line = LineOf(start, entry.line);
                refusal->text = std::string("the value of '") + list.keys[k] + "='" + list.where +
                                " must end with '|', so the module will not load this "
                                "description";
                return 1;
            }
            return 0;
        });
        // The visitor's 1 comes back through WalkSection; stopping here keeps a later list from
        // overwriting the refusal.
        if (found)
            return 1;
    }
    return 0;
}
