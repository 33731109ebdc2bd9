/* The names' string ids and rooms, written once for start-up and the tool. */
#include "names.h"

#include "../resources/strings.h"

// Fills the struct one string at a time from the module's string table. Start calls it before it
// reads the description, because the loading steps find their sections and keys by these names.
void LoadDescriptionNames(HINSTANCE module, DescriptionNames *names)
{
    // Each member is an array, so sizeof gives its whole room and follows a change of its size in
    // the struct. LoadStringA cuts a longer string to leave space for the NUL: 31 characters in a
    // room of 32.
    LoadStringA(module, IDS_SECTION_FILETYPES, names->fileTypes, sizeof names->fileTypes);
    LoadStringA(module, IDS_SECTION_COMMENTS, names->comments, sizeof names->comments);
    LoadStringA(module, IDS_SECTION_KEYWORDS, names->keywords, sizeof names->keywords);
    LoadStringA(module, IDS_KEY_TYPES, names->types, sizeof names->types);
    LoadStringA(module, IDS_KEY_BEGINNING, names->beginning, sizeof names->beginning);
    LoadStringA(module, IDS_KEY_END, names->end, sizeof names->end);
    LoadStringA(module, IDS_SECTION_STRINGS, names->strings, sizeof names->strings);
    LoadStringA(module, IDS_KEY_ESCAPE, names->escape, sizeof names->escape);
    LoadStringA(module, IDS_KEY_MULTILINE, names->multiline, sizeof names->multiline);
    LoadStringA(module, IDS_SECTION_OPTIONS, names->options, sizeof names->options);
    LoadStringA(module, IDS_KEY_CASE_SENSITIVE, names->caseSensitive, sizeof names->caseSensitive);
    LoadStringA(module, IDS_KEY_SPLIT_PUNCTUATION, names->splitPunctuation,
                sizeof names->splitPunctuation);
    LoadStringA(module, IDS_VALUE_YES, names->yes, sizeof names->yes);
}
