/* Conversions between byte offsets and the client's columns. */
#include "lsp/positions.h"

#include <string.h>

// Converts between byte offsets in a line of UTF-8 and columns in the client's encoding.
// CharacterAt measures one character in bytes and in units; AdvanceToByte and ByteOfColumn walk
// the line with it, one towards a byte, the other towards a column, and skip the walk for UTF-8,
// where both counts are equal. The enum's value is the index into k_names, so the two must keep
// the same order.
static const char *const k_names[] = {"utf-8", "utf-16", "utf-32"};

const char *EncodingName(int encoding) { return k_names[encoding]; }

int EncodingNamed(const char *name)
{
    for (int i = 0; i < 3; i++)
        if (strcmp(name, k_names[i]) == 0)
            return i;
    return -1;
}

// U+1F600, four bytes long, counts 4 units in UTF-8, 2 in UTF-16 (a surrogate pair) and 1 in
// UTF-32.
size_t CharacterAt(const char *text, size_t length, size_t at, int encoding, uint32_t *units)
{
    unsigned char lead = (unsigned char)text[at];
    size_t size = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0   ? 3
                               : lead >= 0xF0 && lead < 0xF5   ? 4
                                                               : 0;
    if (size > 1) {
        if (at + size > length)
            size = 0;
        for (size_t i = 1; size && i < size; i++)
            if (((unsigned char)text[at + i] & 0xC0) != 0x80)
                size = 0;
        /* Overlong forms, surrogates and code points past U+10FFFF. */
        unsigned char second = size ? (unsigned char)text[at + 1] : 0;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            size = 0;
    }
    // Counting a bad byte as one character keeps the result at 1 or more, so the loops that step
    // by it come to an end.
    if (size == 0) {
        *units = 1;
        return 1;
    }
    *units = encoding == ENCODING_UTF8 ? (uint32_t)size
             : encoding == ENCODING_UTF16 && size == 4 ? 2
                                                       : 1;
    return size;
}

void AdvanceToByte(const char *text, size_t length, int encoding, ColumnCursor *cursor,
                   size_t byte)
{
    if (encoding == ENCODING_UTF8) {
        // The byte must not lie before the cursor, or the unsigned difference wraps.
        cursor->units += (uint32_t)(byte - cursor->byte);
        cursor->byte = byte;
        return;
    }
    while (cursor->byte < byte && cursor->byte < length) {
        uint32_t units;
        cursor->byte += CharacterAt(text, length, cursor->byte, encoding, &units);
        cursor->units += units;
    }
}

size_t ByteOfColumn(const char *text, size_t length, int encoding, uint32_t column)
{
    if (encoding == ENCODING_UTF8)
        return column < length ? column : length;
    size_t at = 0;
    uint32_t counted = 0;
    while (at < length) {
        uint32_t units;
        size_t size = CharacterAt(text, length, at, encoding, &units);
        // In UTF-16, with "a" followed by U+1F600, column 2 stops here: 1 + 2 is more than 2, so
        // the result is byte 1.
        if (counted + units > column)
            break;
        counted += units;
        at += size;
    }
    return at;
}
