/* The host's reading of a description's delimiters, from its model. */
#include "languages/line_ends.h"

#include "../../include/gensyn.h"

/* Every "|" ends one delimiter. */
static void MeasureDelimiters(const DescriptionModel *model, DescriptionKey key,
                              LineEndKinds *shape, std::vector<unsigned char> *empty)
{
    ListItems(model, key, [&](const char *, int32_t entry, bool ended) {
        if (!ended)
            return 0;
        if (entry > shape->longestDelimiter)
            shape->longestDelimiter = entry;
        if (empty)
            empty->push_back(entry == 0);
        return 0;
    });
}

void ReadLineEndKinds(const DescriptionModel *model, LineEndKinds *shape)
{
    shape->endEmpty.clear();
    shape->longestDelimiter = 0;
    shape->multiline.clear();
    MeasureDelimiters(model, KEY_COMMENT_BEGINNING, shape, NULL);
    MeasureDelimiters(model, KEY_COMMENT_END, shape, &shape->endEmpty);
    MeasureDelimiters(model, KEY_STRING_BEGINNING, shape, NULL);
    MeasureDelimiters(model, KEY_STRING_END, shape, NULL);
    /* Per entry of a Multiline value: whether it is "yes". */
    ListItems(model, KEY_STRING_MULTILINE, [&](const char *entry, int32_t n, bool ended) {
        if (ended)
            shape->multiline.push_back(IsYesValue(entry, n, model->names->yes));
        return 0;
    });
}

int NeverCloses(const LineEndKinds *shape, int32_t commentIndex)
{
    /* A nested comment's depth stands above its kind. */
    int32_t i = commentIndex < 0 ? 0 : commentIndex & LEX_KIND_MASK;
    return (size_t)i >= shape->endEmpty.size() || shape->endEmpty[(size_t)i];
}

int SpansLines(const LineEndKinds *shape, int32_t kind)
{
    /* Where inside the string the text is stands above its kind. */
    size_t i = kind < 0 ? 0 : (size_t)(kind & LEX_KIND_MASK);
    return i < shape->multiline.size() && shape->multiline[i];
}

void EndOfLine(const LineEndKinds *shape, int32_t *state, int32_t commentIndex)
{
    if (*state == LEX_COMMENT_CONTINUED)
        *state = LEX_IN_COMMENT;
    else if (*state == LEX_STRING_CONTINUED)
        *state = LEX_IN_STRING;
    else if (*state == LEX_IN_COMMENT && NeverCloses(shape, commentIndex))
        *state = 0;
    else if (*state == LEX_IN_STRING && !SpansLines(shape, commentIndex))
        *state = 0;
}
