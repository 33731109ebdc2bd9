/* gensyn check: loads a copy of the module with the description, as an
 * editor would, then warns about what the description silently does. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <vector>

#include "../loader/names.h"
#include "../loader/reader.h"
#include "platform/host_os.h"
#include "check_rules.h"
#include "cli.h"
#include "commands.h"
#include "description.h"
#include "language.h"
#include "paths.h"
#include "report.h"

// Tries each description in a throwaway copy of the module and turns what happens into messages
// and an exit status. RunCheck reads the options, finds the base module once and hands each file
// to CheckOne, which has PrepareTrial lay out a temporary folder, loads the copy, reads the
// description's names and text through it, and clears the folder before the rules look for
// problems. A Trial's three paths are what ties the making of the folder to its removal.
static const char k_help[] =
    "Usage: gensyn check [OPTION]... LANG.INI...\n"
    "Load a copy of the module with each description, as an editor would, and\n"
    "warn about what the description format silently does there that authors\n"
    "rarely mean. Warnings go to standard error as FILE:LINE: warning: TEXT.\n"
    "\n"
    "  -h, --help  show this help\n"
    "\n"
    "Exit status: 0 clean, 1 a warning or the module refused the description,\n"
    "2 a usage or input/output error.\n";

// ArgNext walks the table until a null name, so the last entry must stay.
static const OptionDef k_options[] = {
    {"help", 'h', VALUE_NONE, OPT_HELP},
    {NULL, 0, 0, 0},
};

/* A temporary folder holding the copy and its description. */
struct Trial {
    char folder[HOST_PATH_ROOM];
    char module[HOST_PATH_ROOM];
    char description[HOST_PATH_ROOM];
};

// The files go first, since systems remove only an empty folder. Failures are ignored.
static void ClearTrial(const Trial *trial)
{
    HostRemoveFile(trial->module);
    HostRemoveFile(trial->description);
    HostRemoveFolder(trial->folder);
}

/* 0, or -1 after a message. */
static int PrepareTrial(const char *path, const char *baseModule, Trial *trial)
{
    // The stem names both files: for a stem of C, the folder gets C with the module suffix and
    // C.INI.
    char stem[256];
    if (StemOf(path, stem, sizeof stem) != 0 || stem[0] == '\0') {
        ReportFile(path, "cannot name a module after this file");
        return -1;
    }
    if (HostMakeTempFolder(trial->folder, sizeof trial->folder) != 0) {
        Report("cannot make a temporary folder: %s", strerror(errno));
        return -1;
    }
    // Emptied before the joins, because a failed first join skips the second and ClearTrial then
    // still reads both paths.
    trial->module[0] = trial->description[0] = '\0';
    if (JoinPath(trial->module, sizeof trial->module, trial->folder, stem, HOST_MODULE_SUFFIX) != 0 ||
        JoinPath(trial->description, sizeof trial->description, trial->folder, stem, ".INI") != 0) {
        ReportFile(path, "name too long");
        ClearTrial(trial);
        return -1;
    }
    // Here and below the message comes before ClearTrial, whose own calls could change errno.
    if (HostCopyFile(baseModule, trial->module) != 0) {
        ReportFile(baseModule, "%s", strerror(errno));
        ClearTrial(trial);
        return -1;
    }
    if (HostCopyFile(path, trial->description) != 0) {
        ReportFile(path, "%s", strerror(errno));
        ClearTrial(trial);
        return -1;
    }
    return 0;
}

// The size in bytes, or -1 when the file cannot be opened or measured.
static long FileSize(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (file == NULL)
        return -1;
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    fclose(file);
    return size;
}

/* Exit code for one description. */
static int CheckOne(const char *path, const char *baseModule)
{
    long size = FileSize(path);
    if (size < 0) {
        ReportFile(path, "%s", strerror(errno));
        return EXIT_TROUBLE;
    }
    // On some systems fopen opens a folder for reading, so a size alone does not prove a regular
    // file.
    if (!HostIsFile(path)) {
        ReportFile(path, "%s", HostIsFolder(path) ? "is a folder" : "not a regular file");
        return EXIT_TROUBLE;
    }
    Trial trial;
    if (PrepareTrial(path, baseModule, &trial) != 0)
        return EXIT_TROUBLE;
    // Buffered output goes out before the module's start-up code runs, which keeps the order of
    // what is printed.
    fflush(stdout);
    HMODULE module = LoadLibraryA(trial.module);
    if (module == NULL) {
        ReportFile(path, "the module refused this description");
        ClearTrial(&trial);
        return EXIT_PROBLEM;
    }
    DescriptionNames names;
    LoadDescriptionNames(module, &names);
    HGLOBAL memory = NULL;
    char *text = NULL;
    int read = ReadWholeFile(module, NULL, NULL, trial.description, &memory, &text);
    // Freed only after both reads that need the module, and before ClearTrial, because Windows
    // does not delete the file of a loaded module.
    FreeLibrary(module);
    ClearTrial(&trial);
    if (read != 0) {
        // A failed read may still have left a block to free.
        if (memory)
            GlobalFree(memory);
        return EXIT_TROUBLE;
    }
    std::vector<Finding> findings;
    FindProblems(text, (size_t)size, &names, &findings);
    // The text lies in this block, so it is freed only after the rules have run.
    GlobalFree(memory);
    for (const Finding &finding : findings)
        fprintf(stderr, "%s:%d: warning: %s\n", path, (int)finding.line, finding.text.c_str());
    return findings.empty() ? EXIT_CLEAN : EXIT_PROBLEM;
}

int RunCheck(int argc, char **argv)
{
    ArgCursor cursor;
    ArgStart(&cursor, "check", argc, argv);
    std::vector<const char *> files;
    for (;;) {
        const char *value;
        int id = ArgNext(&cursor, k_options, &value);
        if (id == ARG_END)
            break;
        if (id == ARG_ERROR)
            return EXIT_TROUBLE;
        if (id == ARG_OPERAND)
            files.push_back(value);
        else if (id == OPT_HELP) {
            fputs(k_help, stdout);
            return EXIT_CLEAN;
        }
    }
    if (files.empty()) {
        ReportUsage("check", "name a description file");
        return EXIT_TROUBLE;
    }
    char baseModule[HOST_PATH_ROOM];
    if (FindBaseModule(baseModule, sizeof baseModule) != 0)
        return EXIT_TROUBLE;
    int status = EXIT_CLEAN;
    for (const char *file : files) {
        int one = CheckOne(file, baseModule);
        // The worst status wins and later files are still checked: 0, 2, 1 gives 2.
        if (one > status)
            status = one;
    }
    return status;
}
