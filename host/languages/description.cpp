/* The host's reading of a description file: the same reader, names and key
 * test as the module's start-up. */
#include "languages/description.h"

#include <string.h>

#include "../../include/gensyn.h"
#include "../../loader/reader.h"

/* Every "|" ends one delimiter. */
static void MeasureDelimiters(const char *value, int32_t length, CommentShape *shape,
                              std::vector<unsigned char> *empty)
{
    SplitValue(value, length, DELIMITER_END, [&](const char *, int32_t entry, bool ended) {
        if (!ended)
            return 0;
        if (entry > shape->longestDelimiter)
            shape->longestDelimiter = entry;
        if (empty)
            empty->push_back(entry == 0);
        return 0;
    });
}

/* Per entry of a Multiline value: whether it is "yes". */
static void ReadMultiline(const char *value, int32_t length, const char *yes,
                          std::vector<unsigned char> *multiline)
{
    int32_t yesLength = (int32_t)strlen(yes);
    SplitValue(value, length, DELIMITER_END, [&](const char *entry, int32_t n, bool ended) {
        if (ended)
            multiline->push_back(n == yesLength && LineHasKey(entry, yes));
        return 0;
    });
}

/* The last line of each key in a section: as in the module, a later line
 * of a key replaces an earlier. */
static void LastLines(HINSTANCE module, const char *text, const char *section,
                      const char *const *keys, EntryLine *lines, int count)
{
    for (int k = 0; k < count; k++)
        lines[k] = EntryLine{};
    int32_t offset;
    if (FindSection(module, NULL, NULL, section, 0, text, &offset) != 0)
        return;
    WalkEntries(text + offset, [&](const EntryLine &entry) {
        for (int k = 0; k < count; k++)
            if (LineHasKey(entry.line, keys[k]))
                lines[k] = entry;
        return 0;
    });
}

/* The [Strings] lines that matter to the host, as the module reads them. */
static void ReadStrings(HINSTANCE module, const char *text, const DescriptionNames &names,
                        CommentShape *shape)
{
    const char *const keys[] = {names.beginning, names.end, names.multiline};
    EntryLine lines[3];
    LastLines(module, text, names.strings, keys, lines, 3);
    MeasureDelimiters(lines[0].value, lines[0].valueLength, shape, NULL);
    MeasureDelimiters(lines[1].value, lines[1].valueLength, shape, NULL);
    ReadMultiline(lines[2].value, lines[2].valueLength, names.yes, &shape->multiline);
}

int ReadCommentShape(HINSTANCE module, const char *path, CommentShape *shape)
{
    shape->endEmpty.clear();
    shape->longestDelimiter = 0;
    shape->multiline.clear();

    HGLOBAL memory = NULL;
    char *text = NULL;
    if (ReadWholeFile(module, NULL, NULL, path, &memory, &text) != 0) {
        if (memory)
            GlobalFree(memory);
        return -1;
    }
    DescriptionNames names;
    LoadDescriptionNames(module, &names);
    const char *const keys[] = {names.beginning, names.end};
    EntryLine lines[2];
    LastLines(module, text, names.comments, keys, lines, 2);
    MeasureDelimiters(lines[0].value, lines[0].valueLength, shape, NULL);
    MeasureDelimiters(lines[1].value, lines[1].valueLength, shape, &shape->endEmpty);
    ReadStrings(module, text, names, shape);
    GlobalFree(memory);
    return 0;
}

int NeverCloses(const CommentShape *shape, int32_t commentIndex)
{
    /* A nested comment's depth stands above its kind. */
    int32_t i = commentIndex < 0 ? 0 : commentIndex & LEX_KIND_MASK;
    return (size_t)i >= shape->endEmpty.size() || shape->endEmpty[(size_t)i];
}

int SpansLines(const CommentShape *shape, int32_t kind)
{
    size_t i = kind < 0 ? 0 : (size_t)kind;
    return i < shape->multiline.size() && shape->multiline[i];
}
