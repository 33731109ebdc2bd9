/* Fuzzes the reader's primitives on arbitrary bytes: every line split with
 * ParseEntryLine, and sections found with FindSection and walked, on a copy
 * that ends in the NUL the whole-file reader adds. */
#include <stdlib.h>
#include <string.h>

#include "../format/reader.h"
#include "fuzz_support.h"

struct Line {
    int32_t length;  /* without the break */
    int32_t advance; /* to the next line */
};

/* The line at text + at, measured independently of the reader. */
static Line MeasureAt(const char *text, int32_t at, int32_t end)
{
    const char *feed = (const char *)memchr(text + at, '\n', (size_t)(end - at));
    if (feed == NULL)
        return {end - at, end - at};
    int32_t length = (int32_t)(feed - (text + at));
    int32_t advance = length + 1;
    if (length > 0 && text[at + length - 1] == '\r')
        length--;
    return {length, advance};
}

/* Splits the line at offset at and checks the split against the line. */
static int32_t CheckEntry(const char *text, int32_t at, int32_t end)
{
    const char *line = text + at;
    const char *untouched = "untouched";
    int32_t key = -7, valueLength = -7;
    const char *value = untouched;
    int32_t advance = ParseEntryLine(line, &key, &value, &valueLength);
    if (at == end || line[0] == '[') {
        FUZZ_CHECK(advance == 0);
        FUZZ_CHECK(key == -7 && value == untouched && valueLength == -7);
        return 0;
    }
    Line expected = MeasureAt(text, at, end);
    FUZZ_CHECK(advance == expected.advance);
    const char *lineEnd = line + expected.length;
    if (expected.length == 0 || line[0] == ';') {
        FUZZ_CHECK(key == 0 && value == NULL && valueLength == 0);
        return advance;
    }
    const char *equals = (const char *)memchr(line, '=', (size_t)expected.length);
    if (equals == NULL) {
        FUZZ_CHECK(key == expected.length && value == NULL && valueLength == 0);
        return advance;
    }
    FUZZ_CHECK(key >= 0 && line + key <= equals);
    FUZZ_CHECK(value != NULL && value > equals && value <= lineEnd);
    FUZZ_CHECK(valueLength >= 0 && value + valueLength == lineEnd);
    return advance;
}

/* Whether the line at offset at is a header for name. */
static bool IsHeader(const char *text, int32_t at, int32_t end, const char *name)
{
    size_t n = strlen(name);
    Line line = MeasureAt(text, at, end);
    return text[at] == '[' && (size_t)line.length >= n + 1 && memcmp(text + at + 1, name, n) == 0;
}

static void CheckSection(const char *text, int32_t end, const char *name)
{
    int32_t offset = -1;
    int found = FindSection(name, text, &offset);
    int32_t header = -1;
    for (int32_t at = 0; at < end && header < 0; at += MeasureAt(text, at, end).advance)
        if (IsHeader(text, at, end, name))
            header = at;
    if (header < 0) {
        FUZZ_CHECK(found == -1 && offset == end);
        return;
    }
    FUZZ_CHECK(found == 0 && offset == header + MeasureAt(text, header, end).advance);
    for (int32_t at = offset, steps = 0;; steps++) {
        FUZZ_CHECK(at <= end && steps <= end);
        int32_t advance = CheckEntry(text, at, end);
        if (advance == 0)
            break;
        at += advance;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0x100000)
        return 0;
    char *text = (char *)malloc(size + 1);
    if (size)
        memcpy(text, data, size);
    text[size] = '\0';
    int32_t end = (int32_t)strlen(text);

    for (int32_t at = 0; at < end; at += MeasureAt(text, at, end).advance)
        CheckEntry(text, at, end);
    CheckEntry(text, end, end);

    /* The usual names, the empty name, and one taken from the text itself. */
    char own[32];
    const char *from = text[0] == '[' ? text + 1 : text;
    size_t ownLength = strcspn(from, "]\r\n");
    if (ownLength > sizeof own - 1)
        ownLength = sizeof own - 1;
    memcpy(own, from, ownLength);
    own[ownLength] = '\0';
    const char *names[] = {"FileTypes", "Comments", "Keywords", "", own};
    for (const char *name : names)
        CheckSection(text, end, name);
    free(text);
    return 0;
}
