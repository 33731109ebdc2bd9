/* gensyn languages: the languages of the modules folder and the file types
 * each claims, with a warning where two claim the same. */
#include <string.h>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "language.h"
#include "paths.h"
#include "report.h"

// Reads the options, opens the modules folder, loads its languages and prints one line for each
// with its file types. Claims gathered so far are compared with each new type, so a clash is
// reported while the later language is being printed. Bad arguments or an unusable folder end the
// command early with EXIT_TROUBLE, while a module that would not load still lets the others be
// listed and gives EXIT_PROBLEM.
static const char k_help[] =
    "Usage: gensyn languages [OPTION]...\n"
    "List the languages of the modules folder and the file types each claims.\n"
    "\n"
    "  --modules DIR  the folder of language modules (else GENSYN_MODULES, else\n"
    "                 the pack beside the tool)\n"
    "  -h, --help     show this help\n";

static const OptionDef k_options[] = {
    {"help", 'h', VALUE_NONE, OPT_HELP},
    {"modules", 0, VALUE_REQUIRED, OPT_MODULES},
    {NULL, 0, 0, 0},
};

// Both pointers are borrowed: type points into the list held by the language's module, so a claim
// is good only until CloseLanguageSet.
struct Claim {
    const char *type;
    const Language *language;
};

int RunLanguages(int argc, char **argv)
{
    ArgCursor cursor;
    ArgStart(&cursor, "languages", argc, argv);
    const char *modules = NULL;
    for (;;) {
        const char *value;
        int id = ArgNext(&cursor, k_options, &value);
        if (id == ARG_END)
            break;
        if (id == ARG_ERROR)
            return EXIT_TROUBLE;
        if (id == ARG_OPERAND) {
            ReportUsage("languages", "unexpected argument '%s'", value);
            return EXIT_TROUBLE;
        }
        if (id == OPT_HELP) {
            fputs(k_help, stdout);
            return EXIT_CLEAN;
        }
        if (id == OPT_MODULES)
            modules = value;
    }
    LanguageSet set;
    if (OpenLanguageSet(&set, modules) != 0)
        return EXIT_TROUBLE;
    LoadAllLanguages(&set);

    std::vector<Claim> claims;
    for (const Language *language : set.loaded) {
        printf("%-12s", language->name);
        const char *type = language->fileTypes;
        if (type == NULL || *type == '\0')
            printf(" (no file types)");
        for (; type && *type; type += strlen(type) + 1) {
            // Spaces separate the types on the line, so a type that contains a space or tab is
            // quoted.
            printf(strchr(type, ' ') || strchr(type, '\t') ? " '%s'" : " %s", type);
            // LanguageForFile searches the set in this same name order, so of two claimants the
            // earlier is used. A type repeated within one language's own list gives no warning.
            for (const Claim &claim : claims)
                if (SameFolded(claim.type, type) && claim.language != language)
                    Report("warning: file type '%s' is claimed by %s and %s; %s is used", type,
                           claim.language->name, language->name, claim.language->name);
            claims.push_back(Claim{type, language});
        }
        printf("\n");
    }
    fflush(stdout);
    int status = set.refused ? EXIT_PROBLEM : EXIT_CLEAN;
    CloseLanguageSet(&set);
    return status;
}
