/* The module's entry point on Windows. The C runtime's own entry point
 * (DllMainCRTStartup) stays the image's entry: it sets up the runtime, then
 * calls DllMain, and on a refused attach it tears the runtime down again.
 * Every notification goes on to the module's start-up, which decides what
 * to do with it; a 0 there makes LoadLibraryA fail. */
#include "startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return LoadSyntaxDescription(instance, reason, reserved);
}
