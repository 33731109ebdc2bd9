/* The fuzzers' description file and message sink. The folder is made once per
 * process and removed at exit. */
#include "fuzz_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../engine/tables.h"
#include "../engine/startup.h"
#include "../tests/system_call_overrides.h"

// Puts fuzz input where the loader will look for it, then runs the loader's attach and detach on
// it while message boxes go to a counter instead. The paths, the count and the last text are
// shared by the whole process, so an input has to be written before it is attached. Each write
// resets the count but leaves the last text in place. Detaching ends the cycle by checking that
// the tables are empty again.
static char s_folder[256];
static char s_module[300];
static char s_description[300];
static int s_shown;
static char s_last[256];

void FuzzFail(const char *file, int line, const char *condition)
{
    fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    abort();
}

static void CountMessage(const char *text, const char *, UINT type, void *)
{
    s_shown++;
    /* A box holds at most 255 characters, whatever the path or file. */
    FUZZ_CHECK(text != NULL && strlen(text) <= 255);
    // The length check above makes this copy fit: 255 characters and the NUL fill s_last exactly.
    strcpy(s_last, text);
    FUZZ_CHECK((type & 0xF0u) == MB_ICONERROR || (type & 0xF0u) == MB_ICONINFORMATION);
}

static void RemoveFolder(void)
{
    // The file goes first, since rmdir removes only an empty folder.
    unlink(s_description);
    rmdir(s_folder);
}

static int MakeFolder(void)
{
    // A name already set means the folder exists, so RemoveFolder is also registered only once.
    if (s_folder[0])
        return 0;
    const char *tmp = getenv("TMPDIR");
    snprintf(s_folder, sizeof s_folder, "%s/gensyn-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (mkdtemp(s_folder) == NULL) {
        // Clearing the name lets the next call try again.
        s_folder[0] = '\0';
        return -1;
    }
    snprintf(s_module, sizeof s_module, "%s/fuzz.so", s_folder);
    snprintf(s_description, sizeof s_description, "%s/fuzz.INI", s_folder);
    atexit(RemoveFolder);
    return 0;
}

int FuzzWriteDescription(const uint8_t *data, size_t size)
{
    if (MakeFolder() != 0)
        return -1;
    FILE *file = fopen(s_description, "wb");
    if (file == NULL)
        return -1;
    size_t written = size ? fwrite(data, 1, size, file) : 0;
    // Buffered bytes may reach the disk only in fclose, so its result counts as much as the count
    // from fwrite.
    if (fclose(file) != 0 || written != size)
        return -1;
    SetModulePath(s_module);
    SetMessageSink(CountMessage, NULL);
    s_shown = 0;
    return 0;
}

int FuzzMessagesShown(void) { return s_shown; }

const char *FuzzLastMessage(void) { return s_last; }

int FuzzAttach(void) { return LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL) ? 1 : 0; }

void FuzzDetach(void)
{
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    FUZZ_CHECK(g_syntax.startupCounter == 0 && g_syntax.fileTypes == NULL &&
               g_syntax.commentBeginning == NULL && g_syntax.commentEnd == NULL &&
               g_syntax.stringBeginning == NULL && g_syntax.stringEnd == NULL &&
               g_syntax.stringEscape == NULL && !g_syntax.caseSensitive &&
               !g_syntax.splitPunctuation);
    for (const char *bucket : g_syntax.keywords)
        FUZZ_CHECK(bucket == NULL);
}
