/* Strings, the string table, formatting, message boxes and the ANSI character
 * classification, as the module expects them of Windows. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "../../resources/string_table.h"
#include "../cp1252_alnum.h"
#include "winapi.h"

// Text is measured, copied, looked up by id and formatted into buffers the caller owns, and a
// message box becomes one line on stderr. Nothing is kept between calls. LoadStringA and wsprintfA
// cut what does not fit and still close with a NUL, while lstrcpyA hands its arguments straight to
// strcpy, so there the caller must provide the room.
int lstrlenA(LPCSTR text) { return text ? (int)strlen(text) : 0; }

LPSTR lstrcpyA(LPSTR to, LPCSTR from) { return strcpy(to, from); }

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed: '\xE9'
// reads entry 233.
BOOL IsCharAlphaNumericA(char ch) { return k_cp1252Alnum[(unsigned char)ch]; }

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    (void)instance;
    if (buffer == NULL || bufferMax <= 0)
        return 0;
    const char *text = StringTableText(id);
    size_t length = text ? strlen(text) : 0;
    // With bufferMax 8, "Selected text" is cut to "Selecte" and 7 is returned. bufferMax is at
    // least 1 here, so the subtraction cannot wrap.
    if (length > (size_t)bufferMax - 1)
        length = (size_t)bufferMax - 1;
    memcpy(buffer, text ? text : "", length);
    buffer[length] = '\0';
    return (int)length;
}

/* Windows' own limit: a 1024-byte buffer, the NUL included. */
enum { WSPRINTF_MAX = 1023 };

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int out = 0;
    for (const char *f = format; *f && out < WSPRINTF_MAX; f++) {
        /* Only the module's own conversion; any other '%' stands as it is. */
        if (f[0] != '%' || f[1] != 's') {
            buffer[out++] = *f;
            continue;
        }
        // Steps onto the 's'; the loop's own f++ then passes it.
        f++;
        const char *piece = va_arg(args, const char *);
        if (piece == NULL)
            piece = "(null)";
        while (*piece && out < WSPRINTF_MAX)
            buffer[out++] = *piece++;
    }
    va_end(args);
    buffer[out] = '\0';
    return out;
}

static const char *IconWord(UINT type)
{
    switch (type & 0xF0u) {
    case MB_ICONERROR:
        return "error";
    case MB_ICONINFORMATION:
        return "information";
    case 0x30u:
        return "warning";
    default:
        return "message";
    }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    (void)owner;
    if (caption)
        fprintf(stderr, "%s: %s: %s\n", caption, IconWord(type), text ? text : "");
    else
        fprintf(stderr, "%s: %s\n", IconWord(type), text ? text : "");
    fflush(stderr);
    return IDOK;
}
