/* The host's reading of a description file: the same reader routines, the
 * same names and the same key test as the module's start-up. */
#include "description.h"

#include <string.h>

#include "../engine/tables.h"
#include "../loader/reader.h"
#include "../resources/strings.h"

// Reads a description file through the loader's routines and measures its comment delimiters, so
// that the host can tell which comments stay open. ReadCommentShape gets the section and key names
// from the string table, walks the comments section and fills a CommentShape from the last value
// of either key. NeverCloses only consults that shape, so it must be filled first.
void LoadDescriptionNames(HINSTANCE module, DescriptionNames *names)
{
    LoadStringA(module, IDS_SECTION_FILETYPES, names->fileTypes, sizeof names->fileTypes);
    LoadStringA(module, IDS_SECTION_COMMENTS, names->comments, sizeof names->comments);
    LoadStringA(module, IDS_SECTION_KEYWORDS, names->keywords, sizeof names->keywords);
    LoadStringA(module, IDS_KEY_TYPES, names->types, sizeof names->types);
    LoadStringA(module, IDS_KEY_BEGINNING, names->beginning, sizeof names->beginning);
    LoadStringA(module, IDS_KEY_END, names->end, sizeof names->end);
}

// Only the key's own length is compared, so a longer word that starts with the key matches too:
// key "End" accepts both "end=" and "Ending=".
int LineHasKey(const char *line, const char *key)
{
    for (; *key; line++, key++)
        if (FoldByte((unsigned char)*line) != FoldByte((unsigned char)*key))
            return 0;
    return 1;
}

/* Every "|" ends one delimiter. */
static void MeasureDelimiters(const char *value, int32_t length, CommentShape *shape,
                              std::vector<unsigned char> *empty, int32_t *count)
{
    int32_t entryStart = 0;
    for (int32_t i = 0; i < length; i++) {
        if (value[i] != '|')
            continue;
        int32_t entry = i - entryStart;
        if (entry > shape->longestDelimiter)
            shape->longestDelimiter = entry;
        if (empty)
            empty->push_back(entry == 0);
        (*count)++;
        entryStart = i + 1;
    }
}

int ReadCommentShape(HINSTANCE module, const char *path, CommentShape *shape)
{
    shape->endCount = 0;
    shape->endEmpty.clear();
    shape->longestDelimiter = 0;

    HGLOBAL memory = NULL;
    char *text = NULL;
    if (ReadWholeFile(module, NULL, NULL, path, &memory, &text) != 0) {
        // A failed read can still leave a block allocated, so it is released here too.
        if (memory)
            GlobalFree(memory);
        return -1;
    }
    DescriptionNames names;
    LoadDescriptionNames(module, &names);
    int32_t offset;
    if (FindSection(module, NULL, NULL, names.comments, 0, text, &offset) == 0) {
        /* As in the module, a later line of either key replaces an earlier. */
        const char *beginning = NULL, *end = NULL;
        int32_t beginningLength = 0, endLength = 0;
        const char *line = text + offset;
        for (;;) {
            int32_t keyLength, valueLength;
            const char *value;
            int32_t advance = ParseEntryLine(line, &keyLength, &value, &valueLength);
            if (advance == 0)
                break;
            if (LineHasKey(line, names.beginning)) {
                beginning = value;
                beginningLength = valueLength;
            }
            if (LineHasKey(line, names.end)) {
                end = value;
                endLength = valueLength;
            }
            line += advance;
        }
        int32_t beginningCount = 0;
        if (beginning)
            MeasureDelimiters(beginning, beginningLength, shape, NULL, &beginningCount);
        if (end)
            MeasureDelimiters(end, endLength, shape, &shape->endEmpty, &shape->endCount);
    }
    // beginning and end point into the file's text, so the block is released only after both are
    // measured.
    GlobalFree(memory);
    return 0;
}

int NeverCloses(const CommentShape *shape, int32_t commentIndex)
{
    // A negative index counts as the first delimiter. The range test comes first and keeps
    // endEmpty from being read past its end; with no End value, every index never closes.
    int32_t i = commentIndex < 0 ? 0 : commentIndex;
    return i >= shape->endCount || shape->endEmpty[(size_t)i];
}
