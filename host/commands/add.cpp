/* gensyn add: checks a description and installs it into the user's folder
 * of languages, where every command finds it; refuses, with the check's
 * findings, one the module would not load. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>

#include "commands/check.h"
#include "cli/cli.h"
#include "commands/commands.h"
#include "os/paths.h"
#include "os/host_os.h"
#include "cli/report.h"
#include "render/output.h"
#include "languages/search_path.h"

static const char k_help[] =
    "Usage: gensyn add [OPTION]... LANG.INI...\n"
    "Check each description (see 'gensyn check') and install it as LANG.INI in\n"
    "your folder of languages, where it overrides the pack's language of the\n"
    "same name. A description the module would not load is not installed.\n"
    "No copy of the module is needed: the tool keeps its own.\n"
    "\n"
    "  -q, --quiet  say nothing of clean descriptions\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 every description installed, 1 one was refused or could\n"
    "not be written, 2 a usage error or a file that is not a regular file.\n";

enum { OPT_QUIET = OPT_FIRST_OWN };

static const OptionDef k_options[] = {
    {"quiet", 'q', VALUE_NONE, OPT_QUIET},
    {NULL, 0, 0, 0},
};

/* Written beside its place and renamed into it: a reader never sees half. */
static int Install(const char *path, const std::string &folder, const std::string &text,
                   std::string *installed)
{
    char stem[256];
    char target[HOST_PATH_ROOM], work[HOST_PATH_ROOM];
    if (StemOf(path, stem, sizeof stem) != 0 || stem[0] == '\0' ||
        JoinPath(target, sizeof target, folder.c_str(), stem, ".INI") != 0) {
        ReportFile(path, "cannot name a language after this file");
        return -1;
    }
    if (HostMakeFolders(folder.c_str()) != 0) {
        ReportFile(folder.c_str(), "%s", strerror(errno));
        return -1;
    }
    char scratch[HOST_PATH_ROOM];
    if (HostMakeUniqueFolder(folder.c_str(), scratch, sizeof scratch) != 0 ||
        JoinPath(work, sizeof work, scratch, stem, ".INI") != 0) {
        ReportFile(folder.c_str(), "%s", strerror(errno));
        return -1;
    }
    int result = 0;
    if (HostWriteNewFile(work, text.data(), text.size()) != 0 || HostReplaceFile(work, target) != 0) {
        ReportFile(target, "%s", strerror(errno));
        HostRemoveFile(work);
        result = -1;
    }
    HostRemoveFolder(scratch);
    *installed = target;
    return result;
}

int RunAdd(int argc, char **argv)
{
    int quiet = 0;
    CommandOptions reading = {"add", k_help, TAKES_OPERANDS, k_options, SetFlagOption, &quiet};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_TROUBLE;
    if (common.operandCount == 0) {
        ReportUsage("add", "name a description file");
        return EXIT_TROUBLE;
    }
    std::string folder;
    if (UserLanguagesFolder(&folder) != 0) {
        Report("no folder for your languages: set HOME or XDG_DATA_HOME");
        return EXIT_PROBLEM;
    }
    int status = EXIT_CLEAN;
    for (int i = 0; i < common.operandCount; i++) {
        const char *file = common.operands[i];
        CheckResult result;
        CheckDescription(file, CHECK_QUIET | CHECK_FOR_ADD, &result);
        if (result.status == EXIT_TROUBLE || (result.status != EXIT_CLEAN && result.text.empty())) {
            status = result.status > status ? result.status : status;
            continue;
        }
        if (result.refused) {
            ReportFile(file, "not added: the module would not load it");
            status = status > EXIT_PROBLEM ? status : EXIT_PROBLEM;
            continue;
        }
        std::string installed;
        if (Install(file, folder, result.text, &installed) != 0) {
            status = status > EXIT_PROBLEM ? status : EXIT_PROBLEM;
            continue;
        }
        if (!quiet)
            printf("%s: added as %s\n", file, installed.c_str());
    }
    if (FinishStandardOutput() != 0)
        status = status > EXIT_PROBLEM ? status : EXIT_PROBLEM;
    return status;
}
