/* Choosing the language of each file shown: --language when given, else
 * what the descriptions claim of the file's name and first line. Only the
 * languages chosen are loaded. */
#ifndef GENSYN_HOST_LANGUAGE_CHOICE_H
#define GENSYN_HOST_LANGUAGE_CHOICE_H

#include <stddef.h>
#include <string>
#include <vector>

#include "languages/language.h"

struct LanguageChoice {
    LanguageSet set;
    const Language *named; /* the --language one, loaded up front */
    int failed;            /* the last file's language would not load (said) */
};

/* languageOption names a language, 'A'-'Z' folded, or one of its file
 * types ("py", "h"). 0, or -1 after a message: a --modules folder that is
 * none or no such language (the nearest names said), both usage errors, or
 * a language that will not load (choice->failed set). */
int OpenLanguageChoice(LanguageChoice *choice, const std::vector<std::string> &modulesOptions,
                       const char *languageOption);
void CloseLanguageChoice(LanguageChoice *choice);

/* The language for the file (null path: standard input): by its whole
 * name, then its suffix, then the "#!" interpreter of head (the first
 * bytes of the input; null when not known). Null when none claims it, or
 * when the one that does would not load (choice->failed set, said once). */
const Language *ChooseLanguage(LanguageChoice *choice, const char *path, const char *head,
                               size_t headLength);

#endif
