/* Opening the files named and choosing their languages. */
#include "inputs.h"

#include <errno.h>
#include <string.h>

#include "report.h"

int OpenLanguageChoice(LanguageChoice *choice, const char *modulesOption,
                       const char *languageOption)
{
    choice->languageOption = languageOption;
    choice->named = NULL;
    if (OpenLanguageSet(&choice->set, modulesOption) != 0)
        return -1;
    if (languageOption) {
        choice->named = LanguageByName(&choice->set, languageOption);
        if (choice->named == NULL) {
            CloseLanguageSet(&choice->set);
            return -1;
        }
    }
    return 0;
}

void CloseLanguageChoice(LanguageChoice *choice) { CloseLanguageSet(&choice->set); }

static int IsStandardInput(const char *path) { return path == NULL || strcmp(path, "-") == 0; }

const char *DisplayName(const char *path) { return IsStandardInput(path) ? k_standardInput : path; }

const Language *ChooseLanguage(LanguageChoice *choice, const char *path)
{
    if (choice->named)
        return choice->named;
    if (IsStandardInput(path))
        return NULL;
    return LanguageForFile(&choice->set, path);
}

void ReportUnclaimed(const char *path)
{
    if (IsStandardInput(path))
        ReportFile(k_standardInput, "no language named with --language; shown without colour");
    else
        ReportFile(path, "no language claims this file; shown without colour");
}

int WalkFile(const char *path, const Language *language, const WalkSink *sink)
{
    HostInput input;
    if (HostOpenInput(IsStandardInput(path) ? NULL : path, &input) != 0) {
        ReportFile(DisplayName(path), "%s", strerror(errno));
        return -1;
    }
    int result = WalkInput(language, input, sink);
    if (result != 0)
        ReportFile(DisplayName(path), "%s", strerror(errno));
    HostCloseInput(input);
    return result;
}
