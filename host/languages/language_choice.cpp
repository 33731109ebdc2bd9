/* The language of each file. */
#include "languages/language_choice.h"

#include <string.h>

#include "os/host_os.h"
#include "cli/report.h"

// Settles the language of each file from one opened set. A language named by option is looked up
// and loaded once at opening and then answers for each file; without one, each file is matched
// against the languages' claims and the match is loaded then. A failed look-up or load closes the
// set before opening returns -1.
static void ReportUnknown(LanguageSet *set, const char *name)
{
    std::vector<std::string> nearby = NearLanguageNames(set, name);
    std::string hint;
    // Three names give "; did you mean 'a', 'b' or 'c'?", the last quote coming after the loop.
    for (size_t i = 0; i < nearby.size(); i++)
        hint += (i == 0 ? "; did you mean '" : i + 1 == nearby.size() ? "' or '" : "', '") + nearby[i];
    if (!nearby.empty())
        hint += "'?";
    ReportFile(name, "no such language%s (see 'gensyn languages')", hint.c_str());
}

int OpenLanguageChoice(LanguageChoice *choice, const std::vector<std::string> &modulesOptions,
                       const char *languageOption)
{
    choice->named = NULL;
    choice->failed = 0;
    if (OpenLanguageSet(&choice->set, modulesOptions) != 0)
        return -1;
    if (languageOption == NULL)
        return 0;
    int index = FindLanguageEntry(&choice->set, languageOption);
    if (index < 0) {
        ReportUnknown(&choice->set, languageOption);
        // Closed after the report, which still walks the set's entries.
        CloseLanguageSet(&choice->set);
        return -1;
    }
    choice->named = LoadEntry(&choice->set, index);
    if (choice->named == NULL) {
        choice->failed = 1;
        CloseLanguageSet(&choice->set);
        return -1;
    }
    return 0;
}

void CloseLanguageChoice(LanguageChoice *choice) { CloseLanguageSet(&choice->set); }

const Language *ChooseLanguage(LanguageChoice *choice, const char *path, const char *head,
                               size_t headLength)
{
    choice->failed = 0;
    if (choice->named)
        return choice->named;
    // "-" is treated like a null path, leaving only head to choose by.
    const char *name = path && strcmp(path, "-") != 0 ? path : NULL;
    int index = EntryForFile(&choice->set, name, head, headLength);
    if (index < 0)
        return NULL;
    const Language *language = LoadEntry(&choice->set, index);
    choice->failed = language == NULL;
    return language;
}
