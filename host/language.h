/* One copy of the module, loaded as an editor loads it, and the languages
 * of a modules folder: loaded on demand, chosen by name or by file name. */
#ifndef GENSYN_HOST_LANGUAGE_H
#define GENSYN_HOST_LANGUAGE_H

#include <stdint.h>
#include <string>
#include <vector>

#include "../include/gensyn.h"
#include "../platform/platform.h"
#include "description.h"
#include "paths.h"

struct Language {
    char name[256];
    char modulePath[HOST_PATH_ROOM];
    char descriptionPath[HOST_PATH_ROOM];
    HMODULE module;
    GetTokenProc getToken;
    StyleEntry *styles;
    int32_t styleCount;
    const char *fileTypes; /* the module's list, or null */
    CommentShape comments;
};

/* Loads folder/name plus the module suffix; 0, or -1 after a message (the
 * module's own when it refuses its description). */
int LoadLanguage(const char *folder, const char *name, Language *language);
void UnloadLanguage(Language *language);

/* Whether the file-type list claims the file: its extension, or its whole
 * name when it has none, 'A'-'Z' folded. */
int ClaimsFile(const Language *language, const char *fileName);

struct LanguageSet {
    char folder[HOST_PATH_ROOM];
    std::vector<Language *> loaded; /* in name order once all are loaded */
    int allLoaded;
    int refused; /* copies that would not load */
};

/* The modules folder: the option's, else GENSYN_MODULES, else the pack
 * beside the tool. 0, or -1 after a message. */
int OpenLanguageSet(LanguageSet *set, const char *modulesOption);
void CloseLanguageSet(LanguageSet *set);

/* The names of the folder's languages (modules with a description beside
 * them), sorted. 0, or -1 after a message. */
int ListLanguageNames(const char *folder, std::vector<std::string> *names);

/* Null after a message when there is no such language or it will not load. */
const Language *LanguageByName(LanguageSet *set, const char *name);
/* Loads every language of the folder; null when none claims the file. */
const Language *LanguageForFile(LanguageSet *set, const char *fileName);
/* Loads every language of the folder. */
void LoadAllLanguages(LanguageSet *set);

/* The module next to the pack folder ("gensyn" and the module suffix in
 * its parent), for check. 0, or -1 after a message. */
int FindBaseModule(char *path, size_t room);

#endif
