/* The description file reader: the file read whole, sections found by their
 * header, lines split into key and value, values into their items. Offsets
 * into the text; nothing is copied. The first NUL ends the text. */
#include "reader.h"

#include <string.h>

#include "../resources/string_table.h"
#include "bytes.h"

// Loads a description file into one zero-ended block and then reads it by scanning that text from
// an offset. ReadWholeFile comes first; FindSection steps over lines to the one after a header,
// and ParseEntryLine goes on from there, its return value leading to the next line until it is 0.
// Both rest on MeasureLine, whose length and break add up to the next line's start. Headers and
// keys match by prefix: nothing past the name asked for is checked.
static bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

int32_t MeasureLine(const char *line, int32_t *breakLength)
{
    int32_t n = 0;
    while (line[n] != '\n' && line[n] != '\0')
        n++;
    if (line[n] == '\0') {
        *breakLength = 0;
        return n;
    }
    // A CR joins the break only right before an LF: "ab\r\n" gives length 2 and break 2, while a
    // lone CR stays in the line.
    if (n > 0 && line[n - 1] == '\r') {
        *breakLength = 2;
        return n - 1;
    }
    *breakLength = 1;
    return n;
}

/* Closes the file and says why the read failed. */
static int Failed(HANDLE file, UINT id, UINT *failure)
{
    SYSCALL(CloseHandle)(file);
    *failure = id;
    return -1;
}

int ReadWholeFile(LPCSTR path, HGLOBAL *memory, char **text, UINT *failure)
{
    HANDLE file = SYSCALL(CreateFileA)(path, GENERIC_READ, FILE_SHARE_READ, NULL,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *failure = IDS_ERROR_OPENING;
        return -1;
    }
    HFILE seekable = (HFILE)(INT_PTR)file;
    LONG here = SYSCALL(_llseek)(seekable, 0, FILE_CURRENT);
    // The end's offset is the size; the position then goes back to where it was, or ReadFile would
    // start at the end and get nothing.
    LONG size = here == HFILE_ERROR ? HFILE_ERROR : SYSCALL(_llseek)(seekable, 0, FILE_END);
    /* Past 2 GB some systems answer the low half of the size, negative. */
    if (size == HFILE_ERROR || size < 0 || size > DESCRIPTION_SIZE_LIMIT ||
        SYSCALL(_llseek)(seekable, here, FILE_BEGIN) == HFILE_ERROR)
        return Failed(file, IDS_ERROR_READING, failure);

    *memory = SYSCALL(GlobalAlloc)(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)size + 1);
    if (*memory == NULL)
        return Failed(file, IDS_NO_MEMORY, failure);
    *text = (char *)SYSCALL(GlobalLock)(*memory);
    if (*text == NULL) {
        SYSCALL(GlobalFree)(*memory);
        *memory = NULL; /* so that no caller frees it again */
        return Failed(file, IDS_NO_LOCK, failure);
    }

    DWORD got = 0;
    // A short read fails too. The block stays allocated and locked then, for the caller to free
    // through *memory.
    if (!SYSCALL(ReadFile)(file, *text, (DWORD)size, &got, NULL) || got != (DWORD)size)
        return Failed(file, IDS_ERROR_READING, failure);
    SYSCALL(CloseHandle)(file);
    return 0;
}

int FindSection(LPCSTR name, const char *text, int32_t *offset)
{
    int32_t nameLength = lstrlenA(name);
    int32_t at = 0;
    *offset = 0;
    while (text[at] != '\0') {
        int32_t breakLength;
        int32_t length = MeasureLine(text + at, &breakLength);
        if (IsSectionHeader(text + at, length, name, nameLength)) {
            *offset = at + length + breakLength;
            return 0;
        }
        // Not zero inside the loop, since a line without text still has a break, so the scan moves
        // on.
        at += length + breakLength;
    }
    *offset = at;
    return -1;
}

int32_t ParseEntryLine(const char *line, int32_t *keyLength, const char **value,
                       int32_t *valueLength)
{
    if (line[0] == '\0' || line[0] == '[')
        return 0;
    *keyLength = 0;
    *value = NULL;
    *valueLength = 0;
    int32_t breakLength;
    int32_t length = MeasureLine(line, &breakLength);
    int32_t advance = length + breakLength;
    if (length == 0 || line[0] == ';')
        return advance;

    const char *equals = (const char *)memchr(line, '=', (size_t)length);
    if (equals == NULL) {
        *keyLength = length;
        return advance;
    }
    int32_t key = (int32_t)(equals - line);
    while (key > 0 && IsBlankByte(line[key - 1]))
        key--;
    *keyLength = key;
    // Blanks and further "=" signs go too: "Key = = x" gives key length 3 and value "x".
    int32_t start = key;
    while (start < length && (line[start] == '=' || IsBlankByte(line[start])))
        start++;
    *value = line + start;
    *valueLength = length - start;
    return advance;
}

bool IsSectionHeader(const char *line, int32_t length, const char *name, int32_t nameLength)
{
    // The length test comes first so that memcmp stays inside the line.
    return line[0] == '[' && length - 1 >= nameLength &&
           memcmp(line + 1, name, (size_t)nameLength) == 0;
}

bool LineHasKey(const char *line, const char *key)
{
    for (; *key; line++, key++)
        if (FoldByte((unsigned char)*line) != FoldByte((unsigned char)*key))
            return false;
    return true;
}

int32_t KeptTypeBytes(const char *value, int32_t length, char *out)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < length; i++) {
        if (value[i] == '*' || value[i] == '.')
            continue;
        // A null out makes this a counting pass: "*.c;*.h" keeps "c;h", so 3.
        if (out)
            out[kept] = value[i];
        kept++;
    }
    return kept;
}
