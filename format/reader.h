/* Reading a description file: the whole file into memory, then sections and
 * lines found on the raw text by offset. Failures come back as the id of the
 * message that says them; showing it is the caller's. The model, and
 * through it start-up, the tool and its linter, read the format with these. */
#ifndef GENSYN_READER_H
#define GENSYN_READER_H

#include <stdint.h>

#include "../platform/platform.h"

/* What ends each entry of a comment list, and what parts the patterns of a
 * "Types" list. */
enum { DELIMITER_END = '|', TYPE_SEPARATOR = ';' };

/* The largest description read: larger files cannot be addressed by
 * 32-bit offsets with their final NUL. */
enum { DESCRIPTION_SIZE_LIMIT = 0x7FFFFFFE };

/* Reads path whole into zero-filled global memory one byte longer than the
 * file. 0 on success; -1 with *failure the message id (1 to 4) that says
 * why, and *memory null or still to be freed. */
int ReadWholeFile(LPCSTR path, HGLOBAL *memory, char **text, UINT *failure);

/* Finds the first "[name" header; *offset is the line after it (the end of
 * the text when there is none). 0 when found, else -1. */
int FindSection(LPCSTR name, const char *text, int32_t *offset);

/* Splits the line at line into key and value; returns the advance to the
 * next line, or 0 at the end of the text or of the section. */
int32_t ParseEntryLine(const char *line, int32_t *keyLength, const char **value,
                       int32_t *valueLength);

/* The length of the line at line without its break (LF, or CR LF); the
 * break's length goes to *breakLength, 0 at the end of the text. */
int32_t MeasureLine(const char *line, int32_t *breakLength);

/* Whether the line of length bytes heads section name: "[" and the name,
 * exactly; whatever follows the name is not looked at. */
bool IsSectionHeader(const char *line, int32_t length, const char *name, int32_t nameLength);

/* Whether the line begins with the key name, 'A'-'Z' folded; nothing after
 * the name is looked at, so "TypesOld=" and a line without "=" qualify. */
bool LineHasKey(const char *line, const char *key);

/* The bytes of a "Types" value that its file types keep (all but '*' and
 * '.'), copied to out unless it is null; returns how many there are. */
int32_t KeptTypeBytes(const char *value, int32_t length, char *out);

/* One line of a section, as ParseEntryLine splits it. */
struct EntryLine {
    const char *line;
    int32_t keyLength;
    const char *value; /* null when the line has no "=" */
    int32_t valueLength;
};

/* Calls visit(const EntryLine &) for each line of the section whose first
 * line is at first, empty and comment lines included, until visit returns
 * nonzero. Returns that, or 0 once the section has ended. */
template <typename Visit>
int WalkEntries(const char *first, Visit visit)
{
    EntryLine entry;
    entry.line = first;
    for (;;) {
        int32_t advance =
            ParseEntryLine(entry.line, &entry.keyLength, &entry.value, &entry.valueLength);
        if (advance == 0)
            return 0;
        int stop = visit(entry);
        if (stop != 0)
            return stop;
        entry.line += advance;
    }
}

/* Calls visit(const char *item, int32_t length, bool ended) for each item
 * of a value, items parted by mark: ended when a mark follows the item.
 * The bytes after the last mark come last, not ended (empty when the value
 * ends with mark). Stops at a nonzero return of visit and returns it. */
template <typename Visit>
int SplitValue(const char *value, int32_t length, char mark, Visit visit)
{
    int32_t start = 0;
    for (int32_t i = 0; i < length; i++) {
        if (value[i] != mark)
            continue;
        int stop = visit(value + start, i - start, true);
        if (stop != 0)
            return stop;
        start = i + 1;
    }
    return visit(value + start, length - start, false);
}

#endif
