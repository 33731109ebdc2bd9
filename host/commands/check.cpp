/* gensyn check: reads each description once, says where start-up would
 * refuse it and what the format silently does there that authors rarely
 * mean, and loads a copy of the module with it as an editor would. With no
 * file named, checks every description of the search path and the
 * mistakes in its folders. */
#include "commands/check.h"
#include "render/theme_file.h"

#include <algorithm>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "../../format/names.h"
#include "../../format/reader.h"
#include "lint/check_rules.h"
#include "cli/cli.h"
#include "commands/commands.h"
#include "languages/description_file.h"
#include "languages/language.h"
#include "languages/module_cache.h"
#include "os/paths.h"
#include "os/host_os.h"
#include "cli/report.h"
#include "cli/text.h"
#include "render/output.h"

// RunCheck sends each named description to CheckDescription, or with no file named lets
// CheckSearchPath send it every entry of the language set. CheckDescription reads the file into
// CheckResult, parses it with the built-in names and asks FindRefusal; only a text that passes is
// tried in a real copy of the module. The names that copy gives back serve a second parse, which
// the lint rules then judge. Messages wait in a list of Said and are reported in line order. Exit
// codes are joined by taking the larger, so 2 outranks 1 and 1 outranks 0.
static const char k_help[] =
    "Usage: gensyn check [OPTION]... [LANG.INI]...\n"
    "Read each description as the module reads it and say where the module\n"
    "would refuse it (FILE:LINE: error: TEXT) and what the format silently does\n"
    "there that authors rarely mean (FILE:LINE: warning: TEXT), on standard\n"
    "error; then load a copy of the module with it, as an editor would. A\n"
    "description with nothing to say is reported as 'FILE: no problems found'.\n"
    "A theme of one's own (NAME.theme) is checked as show reads it.\n"
    "With no file named, check every description of the search path (see\n"
    "'gensyn languages') and the mistakes in its folders.\n"
    "\n"
    "      --modules DIR  search DIR first, with no file named (may be repeated)\n"
    "  -q, --quiet        say nothing of clean descriptions\n"
    "  -h, --help         show this help\n"
    "\n"
    "Exit status: 0 clean, 1 a warning, an error, an unreadable file or a\n"
    "failed write, 2 a usage error or a file that is not a regular file.\n";

enum { OPT_QUIET = OPT_FIRST_OWN };

// The row with a NULL name ends the table, which is passed on without a count.
static const OptionDef k_options[] = {
    {"quiet", 'q', VALUE_NONE, OPT_QUIET},
    {NULL, 0, 0, 0},
};

// A message held back until refusals and findings are all known, so that they can be sorted
// together; kind points at a string literal, while the text is owned.
struct Said {
    int32_t line; /* 0: the file as a whole */
    const char *kind;
    std::string text;
};

/* On a system whose names have case only NAME.INI is found beside a module
 * or in a folder of the path. */
static void NameShape(const char *path, std::vector<Said> *said)
{
    const char *base = BaseName(path);
    // Silent where case folds, for an exact '.INI' and for names with another ending. With
    // case-sensitive names 'python.ini' fails the exact test but passes the folded one, so it is
    // told to become 'python.INI'.
    if (HOST_NAMES_FOLD_CASE || HasSuffix(base, DESCRIPTION_SUFFIX, 0) ||
        !HasSuffix(base, DESCRIPTION_SUFFIX, 1))
        return;
    said->push_back(Said{0, "warning",
                         "only names ending in '.INI' are read as descriptions, so this one "
                         "is never used: rename it to " +
                             std::string(base, strlen(base) - DESCRIPTION_SUFFIX_LENGTH) +
                             DESCRIPTION_SUFFIX});
}

/* Loads a copy of the module with the text, as an editor would; 0 when it
 * loads, with the names from its string table. */
static int TryModule(const char *path, const CheckResult *result, DescriptionNames *names,
                     int *troubled)
{
    *troubled = 0;
    char baseModule[HOST_PATH_ROOM];
    // The two ways to fail are kept apart by troubled: 1 means the trial itself could not be made,
    // so nothing is known of the description; -1 with troubled at 0 means the module turned the
    // text down.
    if (FindBaseModule(baseModule, sizeof baseModule) != 0) {
        *troubled = 1;
        return -1;
    }
    char stem[256];
    // The copy needs some name even when the path gives no usable stem.
    if (StemOf(path, stem, sizeof stem) != 0 || stem[0] == '\0')
        strcpy(stem, "description");
    // Output still in the buffer goes out before another module's code is loaded into this
    // process.
    fflush(stdout);
    Language trial;
    int loaded = LoadModuleCopy(baseModule, stem, result->text.data(), result->text.size(),
                                NULL, COPY_TEMPORARY, path, &trial);
    if (loaded == LOAD_DONE) {
        // The names come out of the loaded module's string table, so they must be read before the
        // copy is unloaded.
        LoadDescriptionNames((HINSTANCE)trial.module, names);
        UnloadLanguage(&trial);
    }
    // Runs after a failed load as well, so a refused description leaves its temporary copy to be
    // released too.
    ReleaseTemporaryCopies();
    *troubled = loaded == LOAD_FAILED;
    return loaded == LOAD_DONE ? 0 : -1;
}

void CheckDescription(const char *path, int flags, CheckResult *result)
{
    // Every field is set afresh, so a caller may hand in a CheckResult used before.
    result->status = EXIT_CLEAN;
    result->refused = 0;
    result->text.clear();
    int kind = HostKindOf(path);
    if (kind == HOST_MISSING) {
        // The errno shown here is the one HostKindOf left; a call put between the two could
        // overwrite it.
        ReportFile(path, "%s", strerror(errno));
        result->status = EXIT_PROBLEM;
        return;
    }
    char *bytes = NULL;
    size_t size = 0;
    // The read is tried only for a regular file. bytes is owned here once it succeeds and is freed
    // right after the copy into result->text.
    if (kind != HOST_REGULAR ||
        HostReadRegular(path, DESCRIPTION_SIZE_LIMIT, &bytes, &size) != 0) {
        // The file may have changed since HostKindOf looked, so the read can still find something
        // other than a regular file (ENODEV, EISDIR). That counts as a usage error like the first
        // test, while a failed read of a regular file exits 1. When kind already says no, errno is
        // not looked at.
        int notFile = kind != HOST_REGULAR || errno == ENODEV || errno == EISDIR;
        ReportFile(path, "%s",
                   notFile ? (kind == HOST_FOLDER ? "not a regular file (a folder)"
                                                  : "not a regular file")
                   : errno == EFBIG ? "larger than the module can read (2 GiB)"
                                    : strerror(errno));
        result->status = notFile ? EXIT_USAGE : EXIT_PROBLEM;
        return;
    }
    result->text.assign(bytes, size);
    free(bytes);

    std::vector<Said> said;
    if (!(flags & CHECK_FOR_ADD))
        NameShape(path, &said);
    DescriptionNames names;
    BuiltInDescriptionNames(&names);
    DescriptionModel model;
    // This first parse, with the built-in names, serves only to find a refusal; the findings come
    // from the second one.
    ParseDescription(result->text.c_str(), &names, &model);
    Refusal refusal;
    // A text already known to be refused is not tried in the module: names then stays the built-in
    // set, and the second parse uses it.
    if (FindRefusal(&model, &refusal)) {
        result->refused = 1;
        said.push_back(Said{refusal.line, "error", refusal.text});
    } else {
        int troubled;
        if (TryModule(path, result, &names, &troubled) != 0) {
            // A trial that could not be made is no verdict on the text, so refused stays 0 while
            // the status still tells of the problem.
            if (troubled) {
                result->status = EXIT_PROBLEM;
                return;
            }
            result->refused = 1;
            said.push_back(Said{0, "error", "the module refused this description"});
        }
    }
    /* The copy's own names are the ones its start-up read the text with. */
    ParseDescription(result->text.c_str(), &names, &model);
    std::vector<Finding> findings;
    // The byte count is passed beside the model because the parse was given a plain C string,
    // which carries no length.
    FindProblems(&model, result->text.size(), &findings);
    for (Finding &finding : findings)
        said.push_back(Said{finding.line, "warning", finding.text});
    std::stable_sort(said.begin(), said.end(),
                     [](const Said &a, const Said &b) { return a.line < b.line; });
    for (const Said &one : said)
        ReportAt(path, one.line, one.kind, "%s", one.text.c_str());
    if (said.empty() && !(flags & CHECK_QUIET))
        PrintOut("%s: no problems found\n", Visible(path).c_str());
    // A warning alone is enough for exit code 1; only an empty list counts as clean.
    result->status = said.empty() ? EXIT_CLEAN : EXIT_PROBLEM;
}

/* Every description of the search path, and the mistakes in its folders. */
static int CheckSearchPath(const std::vector<std::string> &modules, int quiet)
{
    LanguageSet set;
    if (OpenLanguageSet(&set, modules) != 0)
        return EXIT_USAGE;
    int status = set.unreadable ? EXIT_PROBLEM : EXIT_CLEAN;
    for (const FolderNote &note : set.notes) {
        ReportAt(note.path.c_str(), 0, "warning", "%s", note.text.c_str());
        status = EXIT_PROBLEM;
    }
    // Overridden entries are checked like the others, since nothing here looks at overriddenBy.
    for (const LanguageEntry &entry : set.entries) {
        CheckResult result;
        CheckDescription(entry.description.c_str(), quiet ? CHECK_QUIET : 0, &result);
        status = std::max(status, result.status);
        const char *reason;
        // The order of the tests matters: reason is read only after HostCheckModule has failed. A
        // ready module that is a link is passed over.
        if (!entry.readyModule.empty() && !HostIsLink(entry.readyModule.c_str()) &&
            HostCheckModule(entry.readyModule.c_str(), &reason) != 0) {
            ReportAt(entry.readyModule.c_str(), 0, "error", "%s; the %s language is not available",
                     reason, entry.name.c_str());
            // std::max needs both arguments of one type, hence the cast to int.
            status = std::max(status, (int)EXIT_PROBLEM);
        }
    }
    CloseLanguageSet(&set);
    return status;
}

int RunCheck(int argc, char **argv)
{
    int quiet = 0;
    CommandOptions reading = {"check",   k_help,      TAKES_MODULES | TAKES_OPERANDS,
                              k_options, SetFlagOption, &quiet};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    int status = EXIT_CLEAN;
    if (common.operandCount == 0)
        status = CheckSearchPath(common.modules, quiet);
    for (int i = 0; i < common.operandCount; i++) {
        const char *file = common.operands[i];
        size_t length = strlen(file);
        // The name must be longer than the suffix: a file called just '.theme' has no name before
        // it and is checked as a description.
        if (length > THEME_SUFFIX_LENGTH &&
            strcmp(file + length - THEME_SUFFIX_LENGTH, k_themeSuffix) == 0) {
            /* A theme of one's own, checked as it is read: refused whole. */
            Theme theme;
            int mistakes = ReadThemeFile(file, &theme);
            if (mistakes == 0 && !quiet)
                PrintOut("%s: no problems found\n", Visible(file).c_str());
            if (mistakes != 0)
                status = std::max(status, (int)EXIT_PROBLEM);
            continue;
        }
        CheckResult result;
        CheckDescription(file, quiet ? CHECK_QUIET : 0, &result);
        status = std::max(status, result.status);
    }
    // The lines for clean files may still sit in a buffer, so a failed write can show up only
    // here; it raises 0 to 1 and leaves a 2 alone.
    if (FinishStandardOutput() != 0)
        status = std::max(status, (int)EXIT_PROBLEM);
    return status;
}
