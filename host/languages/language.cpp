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

/* modulePath: what the loader is given; shownPath: the description the
 * user knows, whose model the module read too (a copy of the same bytes). */
static int LoadCopy(const std::string &name, const std::string &modulePath,
                    const std::string &shownPath, const DescriptionModel *model,
                    Language *language)
{
    language->module = NULL;
    language->getToken = NULL;
    language->getLineTokens = NULL;
    language->styles = NULL;
    language->styleCount = 0;
    language->fileTypes = NULL;
    language->comments = CommentShape();
    if (Copy(language->name, sizeof language->name, name) != 0 ||
        Copy(language->modulePath, sizeof language->modulePath, modulePath) != 0 ||
        Copy(language->descriptionPath, sizeof language->descriptionPath, shownPath) != 0) {
        ReportFile(shownPath.c_str(), "name too long");
        return -1;
    }
    const char *reason;
    if (HostCheckModule(modulePath.c_str(), &reason) != 0) {
        ReportFile(modulePath.c_str(), "%s; the %s language is not available", reason,
                   name.c_str());
        return -1;
    }
    language->module = LoadLibraryA(modulePath.c_str());
    if (language->module == NULL) {
        ReportFile(shownPath.c_str(), "the module refused this description");
        return -1;
    }
    GetSyntaxProc getSyntax =
        (GetSyntaxProc)(void (*)(void))GetProcAddress(language->module, "GetSyntax");
    language->getToken =
        (GetTokenProc)(void (*)(void))GetProcAddress(language->module, "GetToken");
    if (getSyntax == NULL || language->getToken == NULL) {
        ReportFile(modulePath.c_str(), "not a syntax module: GetSyntax or GetToken missing");
        UnloadLanguage(language);
        return -1;
    }
    language->getLineTokens = HostLineEntry(language->module);
    language->fileTypes = getSyntax(&language->styleCount, &language->styles);
    if (language->styleCount < 0 || language->styles == NULL)
        language->styleCount = 0;
    ReadCommentShape(model, &language->comments);
    return 0;
}

void UnloadLanguage(Language *language)
{
    if (language->module)
        FreeLibrary(language->module);
    language->module = NULL;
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
    std::string base;
    if (!entry->readyModule.empty() && !HostIsLink(entry->readyModule.c_str()))
        return LoadCopy(entry->name, entry->readyModule, entry->description, &description->model,
                        language);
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
    if (HostCheckModule(base.c_str(), &reason) != 0) {
        ReportFile(base.c_str(), "%s; the %s language is not available", reason,
                   entry->name.c_str());
        return -1;
    }
    std::string module, error;
    int made = CachedModuleCopy(base.c_str(), entry->name.c_str(), text, size, &module, &error);
    if (made != 0) {
        ReportFile(entry->description.c_str(), "cannot make a copy of the module: %s",
                   error.c_str());
        return -1;
    }
    return LoadCopy(entry->name, module, entry->description, &description->model, language);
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
    std::string module, error;
    if (TemporaryModuleCopy(set->baseModule.c_str(), name, text.data(), text.size(), &module,
                            &error) != 0) {
        ReportFile(shownPath, "cannot make a copy of the module: %s", error.c_str());
        return NULL;
    }
    Language *language = new Language;
    if (LoadCopy(name, module, shownPath, &description->model, language) != 0) {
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
