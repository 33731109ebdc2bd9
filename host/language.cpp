/* Loading copies of the module through the system's loader, and finding
 * the modules folder and its languages. */
#include "language.h"

#include <algorithm>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "platform/host_os.h"
#include "report.h"

/* Where the pack lies, seen from the tool's own folder: in the build tree,
 * and after installation. */
static const char *const k_packPlaces[] = {GENSYN_BUILD_PACK, GENSYN_INSTALLED_PACK};

// The name, module and comment shape are reset first, so a failure at any step leaves a null
// module. Both failures after the module has loaded go through UnloadLanguage, so the caller has
// only the struct itself to free.
int LoadLanguage(const char *folder, const char *name, Language *language)
{
    memset(language->name, 0, sizeof language->name);
    language->module = NULL;
    language->comments = CommentShape();
    // The longest name that fits is 255 characters plus its terminator. This test comes before the
    // strcpy below, which checks nothing itself.
    if (strlen(name) >= sizeof language->name ||
        JoinPath(language->modulePath, sizeof language->modulePath, folder, name,
                 HOST_MODULE_SUFFIX) != 0 ||
        JoinPath(language->descriptionPath, sizeof language->descriptionPath, folder, name,
                 ".INI") != 0) {
        ReportFile(name, "name too long");
        return -1;
    }
    strcpy(language->name, name);
    language->module = LoadLibraryA(language->modulePath);
    if (language->module == NULL) {
        ReportFile(language->modulePath, "the module did not load");
        return -1;
    }
    // The step through void (*)(void) keeps compilers from warning about a cast between unlike
    // function types.
    GetSyntaxProc getSyntax =
        (GetSyntaxProc)(void (*)(void))GetProcAddress(language->module, "GetSyntax");
    language->getToken =
        (GetTokenProc)(void (*)(void))GetProcAddress(language->module, "GetToken");
    if (getSyntax == NULL || language->getToken == NULL) {
        ReportFile(language->modulePath, "not a syntax module: GetSyntax or GetToken missing");
        UnloadLanguage(language);
        return -1;
    }
    language->fileTypes = getSyntax(&language->styleCount, &language->styles);
    // A negative count or a null table becomes zero styles, so a loop bounded by styleCount never
    // reads styles.
    if (language->styleCount < 0 || language->styles == NULL)
        language->styleCount = 0;
    if (ReadCommentShape(language->module, language->descriptionPath, &language->comments) != 0) {
        UnloadLanguage(language);
        return -1;
    }
    return 0;
}

void UnloadLanguage(Language *language)
{
    if (language->module)
        FreeLibrary(language->module);
    language->module = NULL;
}

// Only the text after the last dot counts: "a.tar.gz" is looked up as "gz", ".profile" as
// "profile" and "Makefile" whole. A name ending in a dot gives an empty subject, which matches
// nothing because an empty entry ends the list.
int ClaimsFile(const Language *language, const char *fileName)
{
    const char *base = BaseName(fileName);
    const char *dot = strrchr(base, '.');
    const char *subject = dot ? dot + 1 : base;
    // The list is a run of terminated strings closed by an empty one: "c\0h\0\0" visits "c", then
    // "h", then stops. A null list claims nothing.
    for (const char *type = language->fileTypes; type && *type; type += strlen(type) + 1)
        if (SameFolded(type, subject))
            return 1;
    return 0;
}

// An unset or empty GENSYN_MODULES counts as no choice. A folder that was chosen but cannot be
// used is an error and does not fall back to the pack, so a mistyped path is noticed.
int OpenLanguageSet(LanguageSet *set, const char *modulesOption)
{
    set->allLoaded = 0;
    set->refused = 0;
    set->loaded.clear();
    const char *chosen = modulesOption;
    if (chosen == NULL) {
        const char *variable = getenv("GENSYN_MODULES");
        if (variable && variable[0])
            chosen = variable;
    }
    if (chosen) {
        if (strlen(chosen) + 1 > sizeof set->folder) {
            ReportFile(chosen, "name too long");
            return -1;
        }
        if (!HostIsFolder(chosen)) {
            ReportFile(chosen, "not a folder of language modules");
            return -1;
        }
        strcpy(set->folder, chosen);
        return 0;
    }
    char program[HOST_PATH_ROOM];
    if (HostProgramFolder(program, sizeof program) != 0) {
        Report("cannot find the tool's own folder: %s", strerror(errno));
        return -1;
    }
    for (const char *place : k_packPlaces) {
        if (JoinPath(set->folder, sizeof set->folder, program, place, NULL) == 0 &&
            HostIsFolder(set->folder))
            return 0;
    }
    Report("no language pack beside the tool in %s; name a folder with --modules or "
           "GENSYN_MODULES",
           program);
    return -1;
}

// The set owns its languages, so every pointer got from LanguageByName or LanguageForFile is dead
// after this.
void CloseLanguageSet(LanguageSet *set)
{
    for (Language *language : set->loaded) {
        UnloadLanguage(language);
        delete language;
    }
    set->loaded.clear();
}

struct NameCollector {
    const char *folder;
    std::vector<std::string> *names;
};

static void CollectLanguage(const char *entry, void *context)
{
    NameCollector *collector = (NameCollector *)context;
    size_t length = strlen(entry), suffix = strlen(HOST_MODULE_SUFFIX);
    // The length test comes first, so that entry + length - suffix cannot point before the entry.
    // It also refuses an entry that is nothing but the suffix, which would give an empty name.
    if (length <= suffix || !SameFolded(entry + length - suffix, HOST_MODULE_SUFFIX))
        return;
    std::string name(entry, length - suffix);
    char description[HOST_PATH_ROOM];
    // A module without a description file, or whose description path is too long, is left out
    // without a message.
    if (JoinPath(description, sizeof description, collector->folder, name.c_str(), ".INI") ==
            0 &&
        HostIsFile(description))
        collector->names->push_back(name);
}

int ListLanguageNames(const char *folder, std::vector<std::string> *names)
{
    names->clear();
    NameCollector collector = {folder, names};
    if (HostListFolder(folder, CollectLanguage, &collector) != 0) {
        ReportFile(folder, "%s", strerror(errno));
        return -1;
    }
    std::sort(names->begin(), names->end());
    return 0;
}

static Language *FindLoaded(LanguageSet *set, const char *name)
{
    for (Language *language : set->loaded)
        if (strcmp(language->name, name) == 0)
            return language;
    return NULL;
}

// Only a language that loaded enters the set, which then owns it. One that failed is deleted here
// and counted in refused.
static Language *LoadInto(LanguageSet *set, const char *name)
{
    Language *language = new Language;
    if (LoadLanguage(set->folder, name, language) != 0) {
        delete language;
        set->refused++;
        return NULL;
    }
    set->loaded.push_back(language);
    return language;
}

// The flag is set before the listing, so a failed listing is reported once and not tried again.
// Languages already loaded by name are kept rather than loaded a second time.
void LoadAllLanguages(LanguageSet *set)
{
    if (set->allLoaded)
        return;
    set->allLoaded = 1;
    std::vector<std::string> names;
    if (ListLanguageNames(set->folder, &names) != 0)
        return;
    for (const std::string &name : names)
        if (FindLoaded(set, name.c_str()) == NULL)
            LoadInto(set, name.c_str());
    // This order decides which language wins a file type claimed twice. Only the pointers move, so
    // those handed out earlier stay valid.
    std::sort(set->loaded.begin(), set->loaded.end(), [](const Language *a, const Language *b) {
        return strcmp(a->name, b->name) < 0;
    });
}

const Language *LanguageByName(LanguageSet *set, const char *name)
{
    if (Language *known = FindLoaded(set, name))
        return known;
    std::vector<std::string> names;
    if (ListLanguageNames(set->folder, &names) != 0)
        return NULL;
    // Two passes let an exact spelling win over a folded one: with "PASCAL" and "pascal" in the
    // folder, "pascal" finds itself, while "Pascal" takes "PASCAL", the first in sorted order.
    // match points into names, which must stay unchanged until the load.
    const std::string *match = NULL;
    for (const std::string &candidate : names)
        if (candidate == name)
            match = &candidate;
    for (const std::string &candidate : names)
        if (match == NULL && SameFolded(candidate.c_str(), name))
            match = &candidate;
    if (match == NULL) {
        ReportFile(name, "no such language in %s (see 'gensyn languages')", set->folder);
        return NULL;
    }
    // The first lookup used the caller's spelling; the folder's spelling may differ in case and be
    // loaded already.
    if (Language *known = FindLoaded(set, match->c_str()))
        return known;
    return LoadInto(set, match->c_str());
}

// The first claimant in name order wins. Null comes back without a message of its own, so the
// caller decides what to say.
const Language *LanguageForFile(LanguageSet *set, const char *fileName)
{
    LoadAllLanguages(set);
    for (const Language *language : set->loaded)
        if (ClaimsFile(language, fileName))
            return language;
    return NULL;
}

// The search starts from the tool's own folder and ignores --modules and GENSYN_MODULES. A pack
// folder without the module beside it does not end the search; the next place is tried.
int FindBaseModule(char *path, size_t room)
{
    char program[HOST_PATH_ROOM];
    if (HostProgramFolder(program, sizeof program) != 0) {
        Report("cannot find the tool's own folder: %s", strerror(errno));
        return -1;
    }
    for (const char *place : k_packPlaces) {
        char pack[HOST_PATH_ROOM];
        if (JoinPath(pack, sizeof pack, program, place, NULL) != 0 || !HostIsFolder(pack))
            continue;
        if (JoinPath(path, room, pack, "../gensyn", HOST_MODULE_SUFFIX) == 0 && HostIsFile(path))
            return 0;
    }
    Report("cannot find the module gensyn%s beside the language pack of the tool in %s",
           HOST_MODULE_SUFFIX, program);
    return -1;
}
