/* gensyn add: checks a description and installs it into the user's folder
 * of languages, where every command finds it; refuses, with the check's
 * findings, one the module would not load. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "commands/check.h"
#include "../../format/names.h"
#include "cli/cli.h"
#include "commands/commands.h"
#include "os/paths.h"
#include "os/host_os.h"
#include "cli/report.h"
#include "cli/text.h"
#include "languages/module_cache.h"
#include "render/output.h"
#include "languages/search_path.h"

// Checks each named description and puts the accepted ones into the user's folder of languages.
// RunAdd reads the options, finds the folder and takes the files one by one: CheckDescription
// yields a verdict and the text, and Install writes that text under the file's stem. One file's
// failure does not stop the rest; the exit status keeps the worst result met. Install looks for
// clashes and identical content before it creates anything temporary, then writes and renames.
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

// The values from 0 up index k_done in RunAdd, so the two must keep the same order.
enum InstallOutcome { INSTALL_FAILED = -1, INSTALL_ADDED, INSTALL_REPLACED, INSTALL_UNCHANGED };

struct Names {
    std::vector<std::string> list;
};

static void CollectName(const char *name, void *context)
{
    ((Names *)context)->list.push_back(name);
}

/* A description of a name that differs from stem only in case: one of the
 * two would never be used. */
static std::string CaseTwin(const std::string &folder, const char *stem)
{
    Names names;
    HostListFolder(folder.c_str(), CollectName, &names);
    std::string wanted = std::string(stem) + DESCRIPTION_SUFFIX;
    // An exact match is no twin but the file to be replaced. With "Foo" installed, adding "foo"
    // finds a twin; adding "Foo" does not.
    for (const std::string &name : names.list)
        if (name != wanted && SameFolded(name.c_str(), wanted.c_str()))
            return name;
    return std::string();
}

/* Written in a folder of its own beside its place and renamed over that
 * place itself: a reader never sees half, and a link there is replaced,
 * never written through. */
static int Install(const char *path, const std::string &folder, const std::string &text,
                   std::string *installed)
{
    char stem[256];
    char target[HOST_PATH_ROOM], work[HOST_PATH_ROOM];
    if (StemOf(path, stem, sizeof stem) != 0 || stem[0] == '\0' ||
        JoinPath(target, sizeof target, folder.c_str(), stem, DESCRIPTION_SUFFIX) != 0) {
        ReportFile(path, "cannot name a language after this file");
        return INSTALL_FAILED;
    }
    *installed = target;
    // Comes before the search for a twin, which lists this folder.
    if (HostMakeFolders(folder.c_str()) != 0) {
        ReportFile(folder.c_str(), "%s", strerror(errno));
        return INSTALL_FAILED;
    }
    std::string twin = CaseTwin(folder, stem);
    char there[HOST_PATH_ROOM];
    if (!twin.empty() && JoinPath(there, sizeof there, folder.c_str(), twin.c_str(), NULL) == 0) {
        ReportFile(path, "not added: %s is there, a name that differs only in case, and one of "
                         "the two would never be used; remove it first",
                   there);
        return INSTALL_FAILED;
    }
    int outcome = INSTALL_ADDED;
    HostFacts facts;
    if (HostFactsOf(target, &facts) == 0) {
        char *bytes;
        size_t size;
        // Whatever is at the target counts as replaced until a regular file there proves to hold
        // the same bytes. Sizes are compared first, so memcmp stays within both buffers.
        outcome = INSTALL_REPLACED;
        if (facts.kind == HOST_REGULAR && HostReadRegular(target, text.size(), &bytes, &size) == 0) {
            if (size == text.size() && memcmp(bytes, text.data(), size) == 0)
                outcome = INSTALL_UNCHANGED;
            free(bytes);
        }
        // Leaves before the scratch folder is made, so adding an identical description writes
        // nothing.
        if (outcome == INSTALL_UNCHANGED)
            return outcome;
    }
    char scratch[HOST_PATH_ROOM];
    if (HostMakeUniqueFolder(folder.c_str(), scratch, sizeof scratch) != 0 ||
        JoinPath(work, sizeof work, scratch, stem, DESCRIPTION_SUFFIX) != 0) {
        ReportFile(folder.c_str(), "%s", strerror(errno));
        return INSTALL_FAILED;
    }
    HostRemoveOnStop(scratch);
    HostRemoveOnStop(work);
    RemoveLeftovers(folder);
    // The rename runs only after a complete write, so a failed write leaves the installed
    // description as it was.
    if (HostWriteNewFile(work, text.data(), text.size()) != 0 || HostRenameFile(work, target) != 0) {
        // Must precede HostRemoveFile, which could change errno.
        ReportFile(target, "%s", strerror(errno));
        HostRemoveFile(work);
        outcome = INSTALL_FAILED;
    }
    // By now the scratch folder no longer holds the work file: the rename moved it out, or the
    // failure branch removed it.
    HostRemoveFolder(scratch);
    HostForgetOnStop(work);
    HostForgetOnStop(scratch);
    return outcome;
}

int RunAdd(int argc, char **argv)
{
    int quiet = 0;
    CommandOptions reading = {"add", k_help, TAKES_OPERANDS, k_options, SetFlagOption, &quiet};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    if (common.operandCount == 0) {
        ReportUsage("add", "name a description file");
        return EXIT_USAGE;
    }
    std::string folder;
    if (UserLanguagesFolder(&folder) != 0) {
        Report("no folder for your languages: set HOME or XDG_DATA_HOME");
        return EXIT_PROBLEM;
    }
    // Only ever rises: results of 1, 2 and 0 for three files end in 2.
    int status = EXIT_CLEAN;
    for (int i = 0; i < common.operandCount; i++) {
        const char *file = common.operands[i];
        CheckResult result;
        CheckDescription(file, CHECK_QUIET | CHECK_FOR_ADD, &result);
        // Nothing to install: the file was unusable or no text came back. A check that found
        // problems but returned text, and did not refuse it, goes on to be installed and leaves
        // the status alone.
        if (result.status == EXIT_USAGE || (result.status != EXIT_CLEAN && result.text.empty())) {
            status = result.status > status ? result.status : status;
            continue;
        }
        if (result.refused) {
            ReportFile(file, "not added: the module would not load it");
            status = status > EXIT_PROBLEM ? status : EXIT_PROBLEM;
            continue;
        }
        std::string installed;
        // Installs the text the check returned, so the file is not read a second time here. Two
        // operands with the same stem share one target, and the later one replaces the earlier if
        // their texts differ.
        int outcome = Install(file, folder, result.text, &installed);
        if (outcome == INSTALL_FAILED) {
            status = status > EXIT_PROBLEM ? status : EXIT_PROBLEM;
            continue;
        }
        // INSTALL_FAILED, which is -1, has already left the loop's body, so the index is 0 to 2.
        static const char *const k_done[] = {"added as", "replaced", "already installed as"};
        if (!quiet)
            PrintOut("%s: %s %s\n", Visible(file).c_str(), k_done[outcome],
                   Visible(installed.c_str()).c_str());
    }
    // Runs whatever the status, while main flushes only after a clean one: lines printed for
    // installed files are checked even when another file failed.
    if (FinishStandardOutput() != 0)
        status = status > EXIT_PROBLEM ? status : EXIT_PROBLEM;
    return status;
}
