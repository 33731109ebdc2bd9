/* Start-up at process attach: the five styles, then the description file
 * named after the module, parsed into its model and copied into the lists
 * of the syntax tables. Any failure shows a message and refuses the attach,
 * leaving nothing built. */
#include "startup.h"

#include <string.h>

#include "../format/model.h"
#include "../format/names.h"
#include "../resources/string_table.h"
#include "index.h"
#include "lists.h"
#include "messages.h"
#include "startup_extension.h"
#include "tables.h"

/* Where start-up is while it runs; nothing of it outlives start-up. */
struct Startup {
    HINSTANCE instance;
    char path[GS_PATH_MAX];
    DescriptionNames names;
    DescriptionModel model;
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
    ShowMessage(run->instance, IDS_NO_MEMORY, NULL, MB_ICONERROR);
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
    if ((DWORD)dot + sizeof DESCRIPTION_SUFFIX > room)
        return -1;
    lstrcpyA(path + dot, DESCRIPTION_SUFFIX);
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

/* Only the last "Types" line counts; none leaves the list null. */
static int LoadFileTypes(Startup *run)
{
    g_syntax.fileTypes = NULL;
    const KeyPlace &types = run->model.keys[KEY_TYPES];
    if (types.line == 0)
        return 0;
    g_syntax.fileTypes = BuildTypes(run->model.text + types.value.offset, types.value.length);
    return g_syntax.fileTypes ? 0 : NoMemory(run);
}

static int LoadComments(Startup *run)
{
    g_syntax.commentEndCount = 0;
    if (CopyKeyList(&run->model, KEY_COMMENT_BEGINNING, &g_syntax.commentBeginning, NULL) != 0 ||
        CopyKeyList(&run->model, KEY_COMMENT_END, &g_syntax.commentEnd,
                    &g_syntax.commentEndCount) != 0)
        return NoMemory(run);
    return 0;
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
    int result = 0;
    WalkSection(&run->model, SECTION_KEYWORDS, [run, &result](const EntryLine &entry, int32_t) {
        if (result == 0 && entry.keyLength > 0)
            result = AddKeyword(run, entry.line, entry.keyLength);
    });
    return result == 0 ? TrimBuckets(run) : -1;
}

static int LoadExtensionSections(Startup *run)
{
    return LoadExtension(run->instance, &run->model) == 0 ? 0 : NoMemory(run);
}

static int LoadIndex(Startup *run) { return BuildIndex() == 0 ? 0 : NoMemory(run); }

/* The sections in the order they are read; the index last, once the lists
 * no longer move. */
static int (*const k_steps[])(Startup *run) = {LoadFileTypes, LoadComments, LoadKeywords,
                                                LoadExtensionSections, LoadIndex};

/* The description beside the module, read whole into *memory and parsed;
 * a refusal is shown as its message. */
static int ReadDescription(Startup *run, HGLOBAL *memory)
{
    DWORD got = SYSCALL(GetModuleFileNameA)(run->instance, run->path, sizeof run->path);
    run->path[sizeof run->path - 1] = '\0';
    if (got == 0 || got >= sizeof run->path || DescriptionPath(run->path, sizeof run->path) != 0) {
        ShowMessage(run->instance, IDS_ERROR_OPENING, run->path, MB_ICONERROR);
        return -1;
    }
    char *text = NULL;
    UINT failure;
    if (ReadWholeFile(run->path, memory, &text, &failure) != 0) {
        bool named = failure == IDS_ERROR_OPENING || failure == IDS_ERROR_READING;
        ShowMessage(run->instance, failure, named ? run->path : NULL, MB_ICONERROR);
        return -1;
    }
    if (ParseDescription(text, &run->names, &run->model) == 0)
        return 0;
    const DescriptionRefusal &refusal = run->model.refusal;
    if (refusal.key == KEY_NONE)
        ShowMessage(run->instance, refusal.id, SectionName(&run->names, refusal.section),
                    MB_ICONINFORMATION);
    else if (refusal.id == IDS_BAD_STRING_LIST || refusal.id == IDS_BAD_COMMENT_LIST ||
             refusal.id == IDS_BAD_OPTION_LIST)
        ShowMessage2(run->instance, refusal.id, KeyName(&run->names, refusal.key), run->path,
                     MB_ICONERROR);
    else
        ShowMessage(run->instance, refusal.id, run->path, MB_ICONERROR);
    return -1;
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
