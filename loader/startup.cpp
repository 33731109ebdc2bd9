/* Start-up at process attach: the five styles, then the description file
 * named after the module, copied into the lists of the syntax tables. Any
 * failure shows a message and refuses the attach, leaving nothing built. */
#include "startup.h"

#include <string.h>

#include "../engine/index.h"
#include "../engine/tables.h"
#include "../resources/strings.h"
#include "reader.h"

enum { SECTION_ROOM = 32, KEY_ROOM = 16 };

/* Where start-up is while it runs; nothing of it outlives start-up. */
struct Startup {
    HINSTANCE instance;
    const char *text;
    char path[GS_PATH_MAX];
    int32_t bucketUsed[256]; /* bytes before each bucket's closing NUL */
    int32_t bucketRoom[256];
};

static void ReleaseTables(void)
{
    SYSCALL(ListFree)(g_syntax.fileTypes);
    SYSCALL(ListFree)(g_syntax.commentBeginning);
    SYSCALL(ListFree)(g_syntax.commentEnd);
    for (char *bucket : g_syntax.keywords)
        SYSCALL(ListFree)(bucket);
    FreeIndex();
    memset(&g_syntax, 0, sizeof g_syntax);
}

/* Abandons a failed start-up; the counter stays, so it is not tried again. */
static BOOL Refuse(void)
{
    int32_t counter = g_syntax.startupCounter;
    ReleaseTables();
    g_syntax.startupCounter = counter;
    return FALSE;
}

static BOOL NoMemory(const Startup *run)
{
    ShowMessage(run->instance, NULL, NULL, IDS_NO_MEMORY, NULL, MB_ICONERROR);
    return Refuse();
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

/* Whether the line starts with the key name, 'A'-'Z' folded; the rest of the
 * line is not looked at. */
static bool LineHasKey(const char *line, const char *key)
{
    for (; *key; line++, key++)
        if (FoldByte((unsigned char)*line) != FoldByte((unsigned char)*key))
            return false;
    return true;
}

/* Calls visit for each entry line of the section found at offset. */
template <typename Visit>
static BOOL WalkSection(const char *line, Visit visit)
{
    for (;;) {
        int32_t keyLength;
        const char *value;
        int32_t valueLength;
        int32_t advance = ParseEntryLine(line, &keyLength, &value, &valueLength);
        if (advance == 0)
            return TRUE;
        if (!visit(line, keyLength, value, valueLength))
            return FALSE;
        line += advance;
    }
}

/* '*.c;*.h' gives 'c', 'h': every '*' and '.' dropped, ';' ends an entry. */
static char *BuildTypes(const char *value, int32_t length)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < length; i++)
        kept += value[i] != '*' && value[i] != '.';
    char *list = (char *)SYSCALL(ListAlloc)((size_t)kept + 2);
    if (list == NULL)
        return NULL;
    char *out = list;
    for (int32_t i = 0; i < length; i++)
        if (value[i] != '*' && value[i] != '.')
            *out++ = value[i] == ';' ? '\0' : value[i];
    out[0] = '\0';
    out[1] = '\0';
    return list;
}

static BOOL LoadFileTypes(Startup *run)
{
    char section[SECTION_ROOM];
    char key[KEY_ROOM];
    LoadStringA(run->instance, IDS_SECTION_FILETYPES, section, SECTION_ROOM);
    LoadStringA(run->instance, IDS_KEY_TYPES, key, KEY_ROOM);
    int32_t offset;
    if (FindSection(run->instance, NULL, NULL, section, 1, run->text, &offset) != 0)
        return Refuse();
    g_syntax.fileTypes = NULL;
    return WalkSection(run->text + offset, [&](const char *line, int32_t, const char *value,
                                               int32_t valueLength) {
        if (!LineHasKey(line, key))
            return TRUE;
        char *list = BuildTypes(value, valueLength);
        if (list == NULL)
            return NoMemory(run);
        SYSCALL(ListFree)(g_syntax.fileTypes); /* a later "Types" line replaces it */
        g_syntax.fileTypes = list;
        return TRUE;
    });
}

// A value such as "/*|(*|" gives "/*", "(*" and the closing empty string;
// it must end with '|'. *list is replaced only on success.
static BOOL BuildDelimiters(Startup *run, const char *value, int32_t length, UINT badId,
                            char **list, int32_t *count)
{
    char *copy = (char *)SYSCALL(ListAlloc)((size_t)length + 1);
    if (copy == NULL)
        return NoMemory(run);
    if (length > 0)
        memcpy(copy, value, (size_t)length);
    copy[length] = '\0';
    if (length == 0 || copy[length - 1] != '|') {
        SYSCALL(ListFree)(copy);
        ShowMessage(run->instance, NULL, NULL, badId, run->path, MB_ICONERROR);
        return Refuse();
    }
    int32_t bars = 0;
    for (int32_t i = 0; i < length; i++) {
        if (copy[i] == '|') {
            copy[i] = '\0';
            bars++;
        }
    }
    SYSCALL(ListFree)(*list);
    *list = copy;
    if (count)
        *count = bars;
    return TRUE;
}

static BOOL LoadComments(Startup *run)
{
    char section[SECTION_ROOM];
    char beginning[KEY_ROOM];
    char end[KEY_ROOM];
    LoadStringA(run->instance, IDS_SECTION_COMMENTS, section, SECTION_ROOM);
    LoadStringA(run->instance, IDS_KEY_BEGINNING, beginning, KEY_ROOM);
    LoadStringA(run->instance, IDS_KEY_END, end, KEY_ROOM);
    g_syntax.commentBeginning = NULL;
    g_syntax.commentEnd = NULL;
    g_syntax.commentEndCount = 0;
    int32_t offset;
    if (FindSection(run->instance, NULL, NULL, section, 0, run->text, &offset) != 0)
        return TRUE;
    return WalkSection(run->text + offset, [&](const char *line, int32_t, const char *value,
                                               int32_t valueLength) {
        if (LineHasKey(line, beginning) &&
            !BuildDelimiters(run, value, valueLength, IDS_BAD_BEGINNING,
                             &g_syntax.commentBeginning, NULL))
            return FALSE;
        if (LineHasKey(line, end) &&
            !BuildDelimiters(run, value, valueLength, IDS_BAD_END, &g_syntax.commentEnd,
                             &g_syntax.commentEndCount))
            return FALSE;
        return TRUE;
    });
}

/* Appends a keyword to its bucket. The bucket's end is kept while start-up
 * runs and its room doubles, so a long bucket loads in linear time. */
static BOOL AddKeyword(Startup *run, const char *keyword, int32_t length)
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
    return TRUE;
}

/* Gives each bucket exactly the room its keywords need. */
static BOOL TrimBuckets(Startup *run)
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
    return TRUE;
}

static BOOL LoadKeywords(Startup *run)
{
    char section[KEY_ROOM];
    LoadStringA(run->instance, IDS_SECTION_KEYWORDS, section, KEY_ROOM);
    memset(g_syntax.keywords, 0, sizeof g_syntax.keywords);
    int32_t offset;
    if (FindSection(run->instance, NULL, NULL, section, 0, run->text, &offset) != 0)
        return TRUE;
    if (!WalkSection(run->text + offset, [&](const char *line, int32_t keyLength, const char *,
                                             int32_t) {
            return keyLength == 0 || AddKeyword(run, line, keyLength);
        }))
        return FALSE;
    return TrimBuckets(run);
}

/* Last, once the lists no longer move. */
static BOOL LoadIndex(Startup *run)
{
    if (BuildIndex() != 0)
        return NoMemory(run);
    return TRUE;
}

static BOOL Start(HINSTANCE instance)
{
    Startup run;
    memset(&run, 0, sizeof run);
    run.instance = instance;
    AddDefaultStyles(instance);
    InitCharClasses();

    DWORD got = SYSCALL(GetModuleFileNameA)(instance, run.path, sizeof run.path);
    run.path[sizeof run.path - 1] = '\0';
    if (got == 0 || got >= sizeof run.path || DescriptionPath(run.path, sizeof run.path) != 0) {
        ShowMessage(instance, NULL, NULL, IDS_ERROR_OPENING, run.path, MB_ICONERROR);
        return Refuse();
    }

    HGLOBAL memory = NULL;
    char *text = NULL;
    if (ReadWholeFile(instance, NULL, NULL, run.path, &memory, &text) != 0) {
        if (memory)
            SYSCALL(GlobalFree)(memory);
        return Refuse();
    }
    run.text = text;
    BOOL loaded =
        LoadFileTypes(&run) && LoadComments(&run) && LoadKeywords(&run) && LoadIndex(&run);
    /* Everything the tokenizer needs has been copied out of the text. */
    SYSCALL(GlobalFree)(memory);
    return loaded;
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
