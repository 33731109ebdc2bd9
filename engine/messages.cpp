/* The one way the module tells the user something: a string from its table,
 * with a path or name for each of its %s, in a message box. */
#include <string.h>

#include "messages.h"

enum {
    FORMAT_ROOM = 128,   /* a text with %s, as read from the table */
    PLAIN_ROOM = 256,    /* a text shown as it stands */
    SHOWN_ROOM = 256,    /* what a box holds */
    FORMATTED_ROOM = 1024 /* all wsprintfA ever writes */
};

void ShowMessage(HINSTANCE module, UINT id, LPCSTR arg, UINT icon)
{
    ShowMessage2(module, id, arg, NULL, icon);
}

void ShowMessage2(HINSTANCE module, UINT id, LPCSTR arg, LPCSTR arg2, UINT icon)
{
    char shown[SHOWN_ROOM];
    if (arg == NULL) {
        LoadStringA(module, id, shown, PLAIN_ROOM);
    } else {
        /* Format in full, then cut: a long path must never run past the box. */
        char format[FORMAT_ROOM];
        char formatted[FORMATTED_ROOM];
        LoadStringA(module, id, format, FORMAT_ROOM);
        wsprintfA(formatted, format, arg, arg2);
        size_t length = strlen(formatted);
        if (length > SHOWN_ROOM - 1)
            length = SHOWN_ROOM - 1;
        memcpy(shown, formatted, length);
        shown[length] = '\0';
    }
    SYSCALL(MessageBoxA)(NULL, shown, NULL, icon | MB_OK);
}
