/* Reading a description file: the whole file into memory, then sections and
 * lines found on the raw text by offset. Failures are shown as messages. */
#ifndef GENSYN_READER_H
#define GENSYN_READER_H

#include <stdint.h>

#include "../platform/platform.h"

/* Reads path whole into zero-filled global memory one byte longer than the
 * file. 0 on success; -1 after a message (ids 1 to 4). */
int ReadWholeFile(HINSTANCE module, LPCSTR caption, HWND owner, LPCSTR path, HGLOBAL *memory,
                  char **text);

/* Finds the first "[name" header; *offset is the line after it. 0 when
 * found; -1 otherwise, with message 5 when report is nonzero. */
int FindSection(HINSTANCE module, LPCSTR caption, HWND owner, LPCSTR name, int report,
                const char *text, int32_t *offset);

/* Splits the line at line into key and value; returns the advance to the
 * next line, or 0 at the end of the text or of the section. */
int32_t ParseEntryLine(const char *line, int32_t *keyLength, const char **value,
                       int32_t *valueLength);

/* Shows string id (with arg for its %s, when arg is not null), at most 255
 * characters, in a message box. */
void ShowMessage(HINSTANCE module, LPCSTR caption, HWND owner, UINT id, LPCSTR arg, UINT icon);

#endif
