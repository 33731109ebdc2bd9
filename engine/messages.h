/* The module's message boxes: start-up's only way to say why it refused. */
#ifndef GENSYN_MESSAGES_H
#define GENSYN_MESSAGES_H

#include "../platform/platform.h"

/* Shows string id (with arg for its %s, when arg is not null), at most 255
 * characters, in a message box of no caption and no owner: start-up runs
 * inside the loader, with no window of its own. */
void ShowMessage(HINSTANCE module, UINT id, LPCSTR arg, UINT icon);

/* The same for a string with two %s: arg, then arg2. */
void ShowMessage2(HINSTANCE module, UINT id, LPCSTR arg, LPCSTR arg2, UINT icon);

#endif
