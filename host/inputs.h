/* What show, html and tokens share: their common options and, for each file
 * named, its language and its walk. */
#ifndef GENSYN_HOST_INPUTS_H
#define GENSYN_HOST_INPUTS_H

#include "language.h"
#include "walk.h"

/* Choice of language: --language, else the file's name. */
struct LanguageChoice {
    LanguageSet set;
    const char *languageOption;
    const Language *named; /* the --language one, loaded up front */
};

/* 0, or -1 after a message (no modules folder, no such language). */
int OpenLanguageChoice(LanguageChoice *choice, const char *modulesOption,
                       const char *languageOption);
void CloseLanguageChoice(LanguageChoice *choice);

/* The language for the file (null path: standard input), or null when none
 * claims it. */
const Language *ChooseLanguage(LanguageChoice *choice, const char *path);

/* The note for a file shown without colour because no language claims it. */
void ReportUnclaimed(const char *path);

/* How a file is shown in messages. */
const char *DisplayName(const char *path);

/* Opens the file (null or "-": standard input) and walks it; 0, or -1 after
 * a message. */
int WalkFile(const char *path, const Language *language, const WalkSink *sink);

#endif
