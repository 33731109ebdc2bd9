/* The languages of the search path: found by their descriptions, chosen by
 * what those claim (read without loading any module), and only the one
 * used loaded, through the system's loader, as an editor loads it. */
#ifndef GENSYN_HOST_LANGUAGE_H
#define GENSYN_HOST_LANGUAGE_H

#include <stdint.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "../../include/gensyn.h"
#include "languages/line_ends.h"
#include "languages/description_file.h"
#include "os/host_os.h"
#include "os/paths.h"
#include "languages/search_path.h"

/* A loaded copy of the module. */
struct Language {
    char name[256];
    char modulePath[HOST_PATH_ROOM];      /* what the loader was given */
    char descriptionPath[HOST_PATH_ROOM]; /* the description as the user knows it */
    void *module;
    HostModuleFile file; /* open while loaded: what the loader was given */
    GetTokenProc getToken;
    GetLineTokensProc getLineTokens; /* null: GetToken a token at a time */
    StyleEntry *styles;
    int32_t styleCount;
    const char *fileTypes; /* the module's list, or null */
    LineEndKinds lineEnds; /* where its comments and strings end with a line */
};

/* One description found on the search path. */
struct LanguageEntry {
    std::string name;        /* NAME of NAME.INI */
    std::string description; /* folder/NAME.INI */
    std::string readyModule; /* folder/NAME plus the module suffix, when there */
    int folder;              /* index into the set's folders */
    int overriddenBy;        /* the entry of the same name earlier in the path, or -1 */
    int claimsRead;          /* 1 read, -1 could not be read */
    std::string claimsError;
    bool claimsSaid = false; /* claimsError said already */
    DescriptionClaims claims;
    std::shared_ptr<const Description> read; /* the description, read once */
    Language *loaded;
    int loadFailed; /* tried, said why, and it would not load */
};

/* A mistake in a folder of the path, said by 'languages' and 'check'. */
struct FolderNote {
    std::string path;
    std::string text;
};

struct LanguageSet {
    std::vector<SearchFolder> folders;
    std::vector<LanguageEntry> entries; /* in search order: by folder, then name */
    std::vector<FolderNote> notes;
    std::unordered_map<std::string, int> byName; /* folded name: its first entry */
    int claimsBuilt; /* every entry's claims read */
    std::string baseModule;
    int refused;    /* languages that would not load */
    int unreadable; /* folders of the path that could not be listed */
};

/* Scans the search path (the --modules folders given first). 0, or -1
 * after a message. */
int OpenLanguageSet(LanguageSet *set, const std::vector<std::string> &modulesOptions);
void CloseLanguageSet(LanguageSet *set);

/* Reads what every language claims, once, and says which descriptions
 * could not be read. */
void ReadAllClaims(LanguageSet *set);

/* The entry's description, read the first time it is asked for (at most
 * limit bytes) and kept; null when it could not be read, errno saying why. */
const Description *EntryDescription(LanguageEntry *entry, size_t limit);

/* The entry named name, 'A'-'Z' folded, else the one that claims name as a
 * file type, whole file name or interpreter; -1 when none. */
int FindLanguageEntry(LanguageSet *set, const char *name);

/* Up to three language names near name, for "did you mean". */
std::vector<std::string> NearLanguageNames(LanguageSet *set, const char *name);

/* The entry that claims the file: its whole name ([Detection] Names=), its
 * suffix or whole name (Types=), or the interpreter of a "#!" first line
 * in head ([Detection] Interpreters=). path may be null (standard input);
 * head may be null. -1 when none does. */
int EntryForFile(LanguageSet *set, const char *path, const char *head, size_t headLength);

/* Loads the entry's language; null after a message, said once. */
const Language *LoadEntry(LanguageSet *set, int index);

void UnloadLanguage(Language *language);

/* How a load ended. */
enum LoadOutcome {
    LOAD_DONE = 0,
    LOAD_FAILED,     /* said */
    LOAD_REFUSED,    /* the module declined the description at its start */
    LOAD_LOADER,     /* the system's loader would not */
    LOAD_UNREADABLE, /* the file could not be opened and read */
    LOAD_BAD_MODULE, /* its headers are not a loadable module's */
    LOAD_MISMATCH,   /* a copy whose bytes are not the module's */
};

/* A copy of the module base for the description text, made in the first
 * place (of module_cache.h, from firstPlace on) where the system loads
 * it, and loaded into language, as LoadEntry does (its line ends from
 * model, when given): LOAD_DONE, LOAD_REFUSED (unsaid), or LOAD_FAILED
 * after a message that names shownPath. */
int LoadModuleCopy(const char *base, const char *name, const char *text, size_t size,
                   const DescriptionModel *model, int firstPlace, const std::string &shownPath,
                   Language *language);

/* A test's stand-in for another process acting between two steps of a
 * load (a copy chosen, then its bytes checked); null in the tool. */
enum { LOAD_CHOSEN, LOAD_CHECKED };
extern void (*g_loadStandIn)(int step, const char *modulePath);

/* A language loaded from a description's text that is not on disk (one
 * being edited), through a temporary copy of the module; null after a
 * message (shown as shownPath). The caller unloads and deletes it. */
Language *LoadLanguageText(LanguageSet *set, const char *name, const char *shownPath,
                           const std::string &text);

/* The name of the interpreter a "#!" line runs ("#!/usr/bin/env python3"
 * gives "python3"), or "" when the head does not begin with "#!". */
std::string InterpreterOf(const char *head, size_t headLength);

/* The module next to the pack folder, for check. 0, or -1 after a message. */
int FindBaseModule(char *path, size_t room);

#endif
