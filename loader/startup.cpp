/* Start-up at process attach: the five styles, then the description file
 * named after the module, copied into the lists of the syntax tables. Any
 * failure shows a message and refuses the attach, leaving nothing built. */
#include "startup.h"

#include <string.h>

#include "../engine/index.h"
#include "../engine/tables.h"
#include "../resources/strings.h"
#include "extension.h"
#include "lists.h"
#include "names.h"
#include "reader.h"

/* Where start-up is while it runs; nothing of it outlives start-up. */
struct Startup {
    HINSTANCE instance;
    const char *text;
    char path[GS_PATH_MAX];
    DescriptionNames names;
    int32_t bucketUsed[256]; /* bytes before each bucket's closing NUL */
    int32_t bucketRoom[256];
};

static void ReleaseTables(void)
{
    SYSCALL(ListFree)(g_syntax.fileTypes);
    SYSCALL(ListFree)(g_syntax.commentBeginning);
    SYSCALL(ListFree)(g_syntax.commentEnd);
    ReleaseExtension();
    for (char *bucket : g_syntax.keywords)
        SYSCALL(ListFree)(bucket);
    FreeIndex();
    memset(&g_syntax, 0, sizeof g_syntax);
}

/* Each step below shows its own message and gives -1 on failure; Start then
 * abandons whatever was built. */
static int NoMemory(const Startup *run)
{
    ShowMessage(run->instance, NULL, NULL, IDS_NO_MEMORY, NULL, MB_ICONERROR);
    return -1;
}

int DescriptionPath(char *path, DWORD room)
{
    int32_t length = lstrlenA(path);
    int32_t name = 0;
    for (int32_t i = 0; i < length; i++)
        if (path[i] == GS_PATH_SEPARATOR)
            name = i + 1;
    if (name == 0 && GS_HAS_DRIVE_PREFIX && length >= 2 && path[1] == ':')
        name = 2;
    int32_t dot = length;
    for (int32_t i = name; i < length; i++)
        if (path[i] == '.')
            dot = i;
    if ((DWORD)dot + sizeof ".INI" > room)
        return -1;
    lstrcpyA(path + dot, ".INI");
    return 0;
}

/* '*.c;*.h' gives 'c', 'h': every '*' and '.' dropped, ';' ends an entry. */
static char *BuildTypes(const char *value, int32_t length)
{
    int32_t kept = KeptTypeBytes(value, length, NULL);
    char *list = (char *)SYSCALL(ListAlloc)((size_t)kept + 2);
    if (list == NULL)
        return NULL;
    KeptTypeBytes(value, length, list);
    for (int32_t i = 0; i < kept; i++)
        if (list[i] == TYPE_SEPARATOR)
            list[i] = '\0';
    list[kept] = '\0';
    list[kept + 1] = '\0';
    return list;
}

static int LoadFileTypes(Startup *run)
{
    int32_t offset;
    if (FindSection(run->instance, NULL, NULL, run->names.fileTypes, 1, run->text, &offset) != 0)
        return -1;
    g_syntax.fileTypes = NULL;
    return WalkEntries(run->text + offset, [run](const EntryLine &entry) {
        if (!LineHasKey(entry.line, run->names.types))
            return 0;
        char *list = BuildTypes(entry.value, entry.valueLength);
        if (list == NULL)
            return NoMemory(run);
        SYSCALL(ListFree)(g_syntax.fileTypes); /* a later "Types" line replaces it */
        g_syntax.fileTypes = list;
        return 0;
    });
}

// A value such as "/*|(*|" gives "/*", "(*" and the closing empty string;
// it must end with '|'. *list is replaced only on success.
static int BuildDelimiters(Startup *run, const EntryLine &entry, UINT badId, char **list,
                           int32_t *count)
{
    int32_t entries;
    char *copy = CopyBarList(entry.value, entry.valueLength, &entries);
    if (copy == NULL)
        return NoMemory(run);
    if (!EndsWithBar(entry.value, entry.valueLength)) {
        SYSCALL(ListFree)(copy);
        ShowMessage(run->instance, NULL, NULL, badId, run->path, MB_ICONERROR);
        return -1;
    }
    SYSCALL(ListFree)(*list);
    *list = copy;
    if (count)
        *count = entries;
    return 0;
}

/* Nested, the second part's key under [Comments]: refused with its name. */
static int BuildNested(Startup *run, const EntryLine &entry)
{
    int32_t entries;
    char *copy = CopyBarList(entry.value, entry.valueLength, &entries);
    if (copy == NULL)
        return NoMemory(run);
    if (!EndsWithBar(entry.value, entry.valueLength)) {
        SYSCALL(ListFree)(copy);
        ShowMessage2(run->instance, NULL, NULL, IDS_BAD_COMMENT_LIST, run->names.nested,
                     run->path, MB_ICONERROR);
        return -1;
    }
    SYSCALL(ListFree)(g_syntax.commentNested);
    g_syntax.commentNested = copy;
    g_syntax.commentNestedCount = entries;
    return 0;
}

static int LoadComments(Startup *run)
{
    g_syntax.commentBeginning = NULL;
    g_syntax.commentEnd = NULL;
    g_syntax.commentEndCount = 0;
    int32_t offset;
    if (FindSection(run->instance, NULL, NULL, run->names.comments, 0, run->text, &offset) != 0)
        return 0;
    return WalkEntries(run->text + offset, [run](const EntryLine &entry) {
        if (LineHasKey(entry.line, run->names.beginning) &&
            BuildDelimiters(run, entry, IDS_BAD_BEGINNING, &g_syntax.commentBeginning, NULL) != 0)
            return -1;
        if (LineHasKey(entry.line, run->names.end) &&
            BuildDelimiters(run, entry, IDS_BAD_END, &g_syntax.commentEnd,
                            &g_syntax.commentEndCount) != 0)
            return -1;
        if (LineHasKey(entry.line, run->names.nested) &&
            BuildNested(run, entry) != 0)
            return -1;
        return 0;
    });
}

/* Appends a keyword to its bucket. The bucket's end is kept while start-up
 * runs and its room doubles, so a long bucket loads in linear time. */
static int AddKeyword(Startup *run, const char *keyword, int32_t length)
{
    int b = KeywordBucket((unsigned char)keyword[0]);
    int32_t used = run->bucketUsed[b];
    int64_t need = (int64_t)used + length + 2;
    if (need > run->bucketRoom[b]) {
        int64_t room = g_syntax.keywords[b] ? (int64_t)run->bucketRoom[b] * 2 : need;
        if (room < need)
            room = need;
        if (room > INT32_MAX)
            return NoMemory(run);
        char *grown = (char *)SYSCALL(ListRealloc)(g_syntax.keywords[b], (size_t)room);
        if (grown == NULL)
            return NoMemory(run);
        g_syntax.keywords[b] = grown;
        run->bucketRoom[b] = (int32_t)room;
    }
    char *at = g_syntax.keywords[b] + used;
    memcpy(at, keyword, (size_t)length);
    at[length] = '\0';
    at[length + 1] = '\0';
    run->bucketUsed[b] = used + length + 1;
    return 0;
}

/* Gives each bucket exactly the room its keywords need. */
static int TrimBuckets(Startup *run)
{
    for (int b = 0; b < 256; b++) {
        int32_t need = run->bucketUsed[b] + 1;
        if (g_syntax.keywords[b] == NULL || need == run->bucketRoom[b])
            continue;
        char *trimmed = (char *)SYSCALL(ListRealloc)(g_syntax.keywords[b], (size_t)need);
        if (trimmed == NULL)
            return NoMemory(run);
        g_syntax.keywords[b] = trimmed;
        run->bucketRoom[b] = need;
    }
    return 0;
}

static int LoadKeywords(Startup *run)
{
    memset(g_syntax.keywords, 0, sizeof g_syntax.keywords);
    int32_t offset;
    if (FindSection(run->instance, NULL, NULL, run->names.keywords, 0, run->text, &offset) != 0)
        return 0;
    if (WalkEntries(run->text + offset, [run](const EntryLine &entry) {
            return entry.keyLength == 0 ? 0 : AddKeyword(run, entry.line, entry.keyLength);
        }) != 0)
        return -1;
    return TrimBuckets(run);
}

static int LoadExtensionSections(Startup *run)
{
    return LoadExtension(run->instance, run->text, run->path, &run->names);
}

static int LoadIndex(Startup *run) { return BuildIndex() == 0 ? 0 : NoMemory(run); }

/* The sections in the order they are read; the index last, once the lists
 * no longer move. */
static int (*const k_steps[])(Startup *run) = {LoadFileTypes, LoadComments, LoadKeywords,
                                                LoadExtensionSections, LoadIndex};

/* The description beside the module, read whole into *memory. */
static int ReadDescription(Startup *run, HGLOBAL *memory)
{
    DWORD got = SYSCALL(GetModuleFileNameA)(run->instance, run->path, sizeof run->path);
    run->path[sizeof run->path - 1] = '\0';
    if (got == 0 || got >= sizeof run->path || DescriptionPath(run->path, sizeof run->path) != 0) {
        ShowMessage(run->instance, NULL, NULL, IDS_ERROR_OPENING, run->path, MB_ICONERROR);
        return -1;
    }
    char *text = NULL;
    if (ReadWholeFile(run->instance, NULL, NULL, run->path, memory, &text) != 0)
        return -1;
    run->text = text;
    return 0;
}

static BOOL Start(HINSTANCE instance)
{
    Startup run;
    memset(&run, 0, sizeof run);
    run.instance = instance;
    AddDefaultStyles(instance);
    InitCharClasses();
    LoadDescriptionNames(instance, &run.names);

    HGLOBAL memory = NULL;
    int result = ReadDescription(&run, &memory);
    for (size_t i = 0; result == 0 && i < sizeof k_steps / sizeof k_steps[0]; i++)
        result = k_steps[i](&run);
    /* Everything the tokenizer needs has been copied out of the text. */
    if (memory)
        SYSCALL(GlobalFree)(memory);
    if (result == 0)
        return TRUE;
    /* Abandoned; the counter stays, so it is not tried again. */
    int32_t counter = g_syntax.startupCounter;
    ReleaseTables();
    g_syntax.startupCounter = counter;
    return FALSE;
}

extern "C" BOOL GENSYN_CALL LoadSyntaxDescription(HINSTANCE instance, DWORD reason,
                                                  LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_DETACH) {
        /* The host's C library may outlive us: give back what we took, and
         * start afresh if the system attaches this copy again. */
        ReleaseTables();
        return TRUE;
    }
    if (g_syntax.startupCounter != 0 || reason != DLL_PROCESS_ATTACH)
        return TRUE;
    g_syntax.startupCounter++;
    return Start(instance);
}
