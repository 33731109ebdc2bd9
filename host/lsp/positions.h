/* Columns in the encoding the client counts in: bytes of UTF-8, UTF-16
 * code units (the protocol's default) or code points. The text is UTF-8;
 * a byte that is not part of valid UTF-8 counts as one character. */
#ifndef GENSYN_HOST_LSP_POSITIONS_H
#define GENSYN_HOST_LSP_POSITIONS_H

#include <stddef.h>
#include <stdint.h>

enum PositionEncoding { ENCODING_UTF8, ENCODING_UTF16, ENCODING_UTF32 };

/* The protocol's name of the encoding ("utf-16"), and back; -1 when none. */
const char *EncodingName(int encoding);
int EncodingNamed(const char *name);

/* The length of the character at text[at] in bytes (1 for a byte that
 * begins none), and in the encoding's units to *units. */
size_t CharacterAt(const char *text, size_t length, size_t at, int encoding, uint32_t *units);

/* Steps a column along a line: the byte offset and the units before it. */
struct ColumnCursor {
    size_t byte;
    uint32_t units;
};

/* Moves the cursor to the first character boundary at or after byte. */
void AdvanceToByte(const char *text, size_t length, int encoding, ColumnCursor *cursor,
                   size_t byte);

/* The byte offset of a column in units; a column past the end of the line
 * is its end, one inside a character that character's start. */
size_t ByteOfColumn(const char *text, size_t length, int encoding, uint32_t column);

#endif
