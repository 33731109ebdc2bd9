/* Strings, the string table, formatting, message boxes and the ANSI character
 * classification, as the module expects them of Windows. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "../../resources/strings.h"
#include "../cp1252_alnum.h"
#include "fault.h"

int lstrlenA(LPCSTR text) { return text ? (int)strlen(text) : 0; }

LPSTR lstrcpyA(LPSTR to, LPCSTR from) { return strcpy(to, from); }

BOOL IsCharAlphaNumericA(char ch) { return k_cp1252Alnum[(unsigned char)ch]; }

struct StringEntry {
    UINT id;
    const char *text;
};

static const StringEntry s_strings[] = {
#define GENSYN_STRING_ENTRY(name, id, text) {id, text},
    GENSYN_STRINGS(GENSYN_STRING_ENTRY)
#undef GENSYN_STRING_ENTRY
};

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    (void)instance;
    if (buffer == NULL || bufferMax <= 0)
        return 0;
    for (const StringEntry &entry : s_strings) {
        if (entry.id != id)
            continue;
        size_t length = strlen(entry.text);
        if (length > (size_t)bufferMax - 1)
            length = (size_t)bufferMax - 1;
        memcpy(buffer, entry.text, length);
        buffer[length] = '\0';
        return (int)length;
    }
    buffer[0] = '\0';
    return 0;
}

/* Windows' own limit: a 1024-byte buffer, the NUL included. */
enum { WSPRINTF_MAX = 1023 };

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int out = 0;
    for (const char *f = format; *f && out < WSPRINTF_MAX; f++) {
        char number[16];
        const char *piece = number;
        if (*f != '%' || f[1] == '\0') {
            buffer[out++] = *f;
            continue;
        }
        switch (*++f) {
        case 's':
            piece = va_arg(args, const char *);
            if (piece == NULL)
                piece = "(null)";
            break;
        case 'd':
        case 'i':
            snprintf(number, sizeof number, "%d", va_arg(args, int));
            break;
        case 'u':
            snprintf(number, sizeof number, "%u", va_arg(args, unsigned));
            break;
        default:
            number[0] = *f;
            number[1] = '\0';
            break;
        }
        while (*piece && out < WSPRINTF_MAX)
            buffer[out++] = *piece++;
    }
    va_end(args);
    buffer[out] = '\0';
    return out;
}

static MessageSink s_sink;
static void *s_sinkContext;

void PlatformSetMessageSink(MessageSink sink, void *context)
{
    s_sink = sink;
    s_sinkContext = context;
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
    if (s_sink) {
        s_sink(text, caption, type, s_sinkContext);
        return IDOK;
    }
    if (caption)
        fprintf(stderr, "%s: %s: %s\n", caption, IconWord(type), text ? text : "");
    else
        fprintf(stderr, "%s: %s\n", IconWord(type), text ? text : "");
    fflush(stderr);
    return IDOK;
}
