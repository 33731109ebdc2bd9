/* The legend, and the relative encoding. */
#include "lsp/semantic_tokens.h"

#include <charconv>

// Maps style numbers to the protocol's token types and writes a document's tokens as its flat list
// of numbers. TokenOfStyle gives a style's type and modifiers, TokenLegend tells the client their
// names, EncodeTokens builds the list, DiffTokens compares two lists and AppendTokenNumbers writes
// one as JSON. The TYPE_ values are indexes into k_types and the MOD_ values are bits by position
// in k_modifiers, so each enum must change together with its array.
enum { TYPE_COMMENT, TYPE_KEYWORD, TYPE_STRING, TYPE_NUMBER, TYPE_TYPE, TYPE_FUNCTION,
       TYPE_VARIABLE, TYPE_MACRO };
static const char *const k_types[] = {"comment", "keyword", "string", "number",
                                      "type",    "function", "variable", "macro"};
enum { MOD_READONLY = 1, MOD_DEFAULT_LIBRARY = 2 };
static const char *const k_modifiers[] = {"readonly", "defaultLibrary"};

/* By style index; a type of -1 gives no token. */
struct StyleToken {
    int type;
    uint16_t modifiers;
};
// The row's index is the style number, so rows must not be reordered.
static const StyleToken k_styleTokens[] = {
    {-1, 0},                              /* selected text */
    {-1, 0},                              /* Space */
    {TYPE_COMMENT, 0},                    /* Comment */
    {TYPE_KEYWORD, 0},                    /* Keyword */
    {-1, 0},                              /* Other */
    {TYPE_STRING, 0},                     /* String */
    {TYPE_NUMBER, 0},                     /* Number */
    {TYPE_TYPE, 0},                       /* Type */
    {TYPE_VARIABLE, MOD_READONLY},        /* Constant */
    {TYPE_FUNCTION, MOD_DEFAULT_LIBRARY}, /* Builtin */
    {TYPE_MACRO, 0},                      /* Preprocessor */
    {TYPE_FUNCTION, 0},                   /* Function */
};

int TokenOfStyle(const Language *language, int32_t style, uint16_t *type, uint16_t *modifiers)
{
    /* A module with fewer styles never reports the later ones; one that
     * does is answered with nothing rather than a style it has not. */
    if (style < 0 || style >= language->styleCount ||
        style >= (int32_t)(sizeof k_styleTokens / sizeof k_styleTokens[0]) ||
        k_styleTokens[style].type < 0)
        return 0;
    *type = (uint16_t)k_styleTokens[style].type;
    *modifiers = k_styleTokens[style].modifiers;
    return 1;
}

Json TokenLegend(void)
{
    return Json{{"tokenTypes", k_types}, {"tokenModifiers", k_modifiers}};
}

void EncodeTokens(const Document *document, size_t first, size_t end,
                  std::vector<uint32_t> *data)
{
    data->clear();
    uint32_t lastLine = 0, lastStart = 0;
    // An end past the last line is cut here; RangeTokens relies on it.
    for (size_t i = first; i < end && i < document->lines.size(); i++)
        for (const LineToken &token : document->lines[i].tokens) {
            uint32_t line = (uint32_t)i;
            data->push_back(line - lastLine);
            data->push_back(line == lastLine ? token.start - lastStart : token.start);
            data->push_back(token.length);
            data->push_back(token.type);
            data->push_back(token.modifiers);
            lastLine = line;
            lastStart = token.start;
        }
}

int DiffTokens(const std::vector<uint32_t> &before, const std::vector<uint32_t> &after,
               TokensEdit *edit)
{
    size_t shorter = before.size() < after.size() ? before.size() : after.size();
    size_t head = 0;
    while (head < shorter && before[head] == after[head])
        head++;
    if (head == before.size() && head == after.size())
        return 0;
    // The common part may stop inside a token: 7 equal numbers become 5, so the edit begins at a
    // whole token.
    head -= head % 5;
    size_t tail = 0;
    // The tail may use only what the head left of the shorter list, so they cannot overlap. When
    // one token becomes the same token twice, head is 5, tail stays 0, and the edit inserts five
    // numbers at 5.
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        tail++;
    tail -= tail % 5;
    edit->start = (uint32_t)head;
    edit->deleteCount = (uint32_t)(before.size() - head - tail);
    edit->data.assign(after.begin() + (long)head, after.end() - (long)tail);
    return 1;
}

void AppendTokenNumbers(std::string *out, const uint32_t *numbers, size_t count)
{
    // A 32-bit number has at most 10 digits, so to_chars cannot run out of room and its error is
    // not checked.
    char digits[16];
    out->reserve(out->size() + count * 3 + 2);
    *out += '[';
    for (size_t i = 0; i < count; i++) {
        if (i > 0)
            *out += ',';
        char *end = std::to_chars(digits, digits + sizeof digits, numbers[i]).ptr;
        out->append(digits, (size_t)(end - digits));
    }
    *out += ']';
}
