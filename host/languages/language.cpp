/* Loading one language: its ready copy of the module, or a kept copy made
 * for its description; the module checked before the system's loader sees
 * it, and a description start-up would refuse told with its line, not
 * handed to the module. */
#include "languages/language.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "../../format/reader.h"
#include "languages/module_cache.h"
#include "os/host_os.h"
#include "cli/report.h"

static int Copy(char *to, size_t room, const std::string &from)
{
    if (from.size() + 1 > room)
        return -1;
    memcpy(to, from.c_str(), from.size() + 1);
    return 0;
}

void (*g_loadStandIn)(int step, const char *modulePath);

/* The module opened once and its bytes checked; the loader is handed that
 * same open file. */
static int LoadChecked(const std::string &path, int flags, const std::string *expected,
                       Language *language, std::string *why)
{
    /* A copy the tool made is compared whole; a module's own check needs
     * its headers alone, unless they go on further. */
    size_t head = expected ? 0 : MODULE_HEAD;
    int same;
    const char *problem;
    for (;;) {
        char *bytes;
        size_t have;
        uint64_t size;
        if (HostOpenModule(path.c_str(), flags, MODULE_SIZE_LIMIT, head, &language->file, &bytes,
                           &have, &size) != 0) {
            *why = errno == EFBIG ? "too large to be a module" : strerror(errno);
            return LOAD_UNREADABLE;
        }
        same = expected == NULL ||
               (size == expected->size() && memcmp(bytes, expected->data(), size) == 0);
        problem = HostModuleHeadersProblem((const unsigned char *)bytes, have, size);
        free(bytes);
        if (problem != HOST_HEADERS_FURTHER || head == 0)
            break;
        HostCloseModule(&language->file);
        head = 0;
    }
    if (!same || problem) {
        HostCloseModule(&language->file);
        *why = problem ? problem : "not the copy the tool made";
        return same ? LOAD_BAD_MODULE : LOAD_MISMATCH;
    }
    if (g_loadStandIn)
        g_loadStandIn(LOAD_CHECKED, path.c_str());
    HostClearLoaderError();
    language->module = HostLoadModule(language->file.loaderPath);
    if (language->module != NULL)
        return LOAD_DONE;
    char said[1024];
    int loader = HostLoaderError(said, sizeof said);
    if (!HostModuleStillAt(&language->file, path.c_str())) {
        /* The module finds its description beside where it lay. */
        HostCloseModule(&language->file);
        *why = "replaced while it was loaded";
        return LOAD_UNREADABLE;
    }
    /* The loader names what it was given: name the file instead. */
    const char *loaderPath = language->file.loaderPath;
    size_t length = strlen(loaderPath);
    *why = strncmp(said, loaderPath, length) == 0 ? path + (said + length) : std::string(said);
    HostCloseModule(&language->file);
    return loader ? LOAD_LOADER : LOAD_REFUSED;
}

/* modulePath: the copy to load; shownPath: the description the user
 * knows, whose model the module read too (a copy of the same bytes). */
static int LoadCopy(const std::string &name, const std::string &modulePath, int flags,
                    const std::string *expected, const std::string &shownPath,
                    const DescriptionModel *model, Language *language, std::string *why)
{
    language->module = NULL;
    language->file.handle = -1;
    language->getToken = NULL;
    language->getLineTokens = NULL;
    language->styles = NULL;
    language->styleCount = 0;
    language->fileTypes = NULL;
    language->lineEnds = LineEndKinds();
    if (Copy(language->name, sizeof language->name, name) != 0 ||
        Copy(language->modulePath, sizeof language->modulePath, modulePath) != 0 ||
        Copy(language->descriptionPath, sizeof language->descriptionPath, shownPath) != 0) {
        ReportFile(shownPath.c_str(), "name too long");
        return LOAD_FAILED;
    }
    int loaded = LoadChecked(modulePath, flags, expected, language, why);
    if (loaded != LOAD_DONE)
        return loaded;
    GetSyntaxProc getSyntax = (GetSyntaxProc)HostModuleSymbol(language->module, "GetSyntax");
    language->getToken = (GetTokenProc)HostModuleSymbol(language->module, "GetToken");
    if (getSyntax == NULL || language->getToken == NULL) {
        ReportFile(modulePath.c_str(), "not a syntax module: GetSyntax or GetToken missing");
        UnloadLanguage(language);
        return LOAD_FAILED;
    }
    language->getLineTokens = HostLineEntry(language->module);
    language->fileTypes = getSyntax(&language->styleCount, &language->styles);
    if (language->styleCount < 0 || language->styles == NULL)
        language->styleCount = 0;
    if (model)
        ReadLineEndKinds(model, &language->lineEnds);
    return LOAD_DONE;
}

/* Copies of base for the text, tried from the first place on until one
 * loads: a place whose copies the system will not load is said, with the
 * loader's words, and passed over for the rest of the run; a copy that
 * vanished or changed before it was opened is made again elsewhere. */
int LoadModuleCopy(const char *base, const char *name, const char *text, size_t size,
                   const DescriptionModel *model, int firstPlace, const std::string &shownPath,
                   Language *language)
{
    std::string lastError = "no folder to put one in";
    for (int place = firstPlace;; place++) {
        std::string module, folder, error, why;
        int made = ModuleCopyIn(place, base, name, text, size, &module, &folder, &error);
        if (made == COPY_NO_PLACE)
            break;
        if (made != 0) {
            if (made < 0)
                lastError = error;
            continue;
        }
        if (g_loadStandIn)
            g_loadStandIn(LOAD_CHOSEN, module.c_str());
        int loaded = LoadCopy(name, module, HOST_OPEN_PRIVATE, &CopiedModuleBytes(), shownPath,
                              model, language, &why);
        switch (loaded) {
        case LOAD_DONE:
        case LOAD_FAILED:
        case LOAD_REFUSED:
            return loaded;
        case LOAD_LOADER:
            ReportAt(folder.c_str(), 0, "warning",
                     "the system will not load a module from this folder (%s); trying another",
                     why.c_str());
            CopyPlaceFailed(place);
            lastError = "the system would load it from no folder: " + why;
            break;
        case LOAD_MISMATCH:
            if (place == COPY_CACHED)
                DropModuleCopy(module);
            break;
        default: /* gone before it was opened */
            lastError = why;
            break;
        }
    }
    ReportFile(shownPath.c_str(), "cannot make a copy of the module: %s", lastError.c_str());
    return LOAD_FAILED;
}

void UnloadLanguage(Language *language)
{
    if (language->module)
        HostFreeModule(language->module);
    language->module = NULL;
    HostCloseModule(&language->file);
}

static int LoadInto(LanguageSet *set, LanguageEntry *entry, Language *language)
{
    const Description *description = EntryDescription(entry, DESCRIPTION_SIZE_LIMIT);
    if (description == NULL) {
        ReportFile(entry->description.c_str(), "%s",
                   errno == EFBIG ? "larger than the module can read" : strerror(errno));
        return -1;
    }
    const char *text = description->text.data();
    size_t size = description->text.size();
    Refusal refusal;
    if (FindRefusal(&description->model, &refusal)) {
        ReportAt(entry->description.c_str(), refusal.line, "error", "%s", refusal.text.c_str());
        return -1;
    }
    /* A ready copy that is a link would read the description beside its
     * target: make a copy for this description instead. */
    std::string base, why;
    int loaded;
    if (!entry->readyModule.empty() && !HostIsLink(entry->readyModule.c_str())) {
        loaded = LoadCopy(entry->name, entry->readyModule, 0, NULL, entry->description,
                          &description->model, language, &why);
        if (loaded == LOAD_UNREADABLE || loaded == LOAD_BAD_MODULE)
            ReportFile(entry->readyModule.c_str(), "%s; the %s language is not available",
                       why.c_str(), entry->name.c_str());
        else if (loaded == LOAD_LOADER)
            ReportFile(entry->readyModule.c_str(), "the system will not load it: %s",
                       why.c_str());
    } else {
        if (!entry->readyModule.empty()) {
            char resolved[HOST_PATH_ROOM];
            if (HostResolvePath(entry->readyModule.c_str(), resolved, sizeof resolved) != 0) {
                ReportFile(entry->readyModule.c_str(), "%s", strerror(errno));
                return -1;
            }
            base = resolved;
        } else {
            if (set->baseModule.empty() && LocateBaseModule(&set->baseModule) != 0)
                return -1;
            base = set->baseModule;
        }
        const char *reason;
        if (CheckBaseModule(base.c_str(), &reason) != 0) {
            ReportFile(base.c_str(), "%s; the %s language is not available", reason,
                       entry->name.c_str());
            return -1;
        }
        loaded = LoadModuleCopy(base.c_str(), entry->name.c_str(), text, size,
                                &description->model, COPY_CACHED, entry->description, language);
    }
    if (loaded == LOAD_REFUSED)
        ReportFile(entry->description.c_str(), "the module refused this description");
    return loaded == LOAD_DONE ? 0 : -1;
}

const Language *LoadEntry(LanguageSet *set, int index)
{
    LanguageEntry *entry = &set->entries[(size_t)index];
    if (entry->loaded)
        return entry->loaded;
    if (entry->loadFailed)
        return NULL;
    Language *language = new Language;
    if (LoadInto(set, entry, language) != 0) {
        delete language;
        entry->loadFailed = 1;
        set->refused++;
        return NULL;
    }
    entry->loaded = language;
    return language;
}

Language *LoadLanguageText(LanguageSet *set, const char *name, const char *shownPath,
                           const std::string &text)
{
    DescriptionNames names;
    BuiltInDescriptionNames(&names);
    std::shared_ptr<const Description> description =
        ParseDescriptionText(text.data(), text.size(), &names);
    Refusal refusal;
    if (FindRefusal(&description->model, &refusal)) {
        ReportAt(shownPath, refusal.line, "error", "%s", refusal.text.c_str());
        return NULL;
    }
    if (set->baseModule.empty() && LocateBaseModule(&set->baseModule) != 0)
        return NULL;
    Language *language = new Language;
    int loaded = LoadModuleCopy(set->baseModule.c_str(), name, text.data(), text.size(),
                                &description->model, COPY_TEMPORARY, shownPath, language);
    if (loaded == LOAD_REFUSED)
        ReportFile(shownPath, "the module refused this description");
    if (loaded != LOAD_DONE) {
        delete language;
        return NULL;
    }
    return language;
}

int FindBaseModule(char *path, size_t room)
{
    std::string found;
    if (LocateBaseModule(&found) != 0)
        return -1;
    if (Copy(path, room, found) != 0) {
        Report("%s: name too long", found.c_str());
        return -1;
    }
    return 0;
}
