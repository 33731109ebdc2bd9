/* gensyn show: files coloured for the terminal under a theme, every line
 * ending with its attributes reset; on a terminal with a header per file,
 * control bytes made visible and long output paged. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "os/host_os.h"
#include "cli/cli.h"
#include "render/formatter.h"
#include "commands/commands.h"
#include "input/inputs.h"
#include "render/output.h"
#include "render/pager.h"
#include "cli/report.h"
#include "render/themes.h"

static const char k_help[] =
    "Usage: gensyn show [OPTION]... [FILE]...\n"
    "Colour FILEs in the terminal (standard input for - or no FILE) with the\n"
    "language their name or first line calls for.\n"
    "\n"
    "  --color[=WHEN]      colour always, never or auto (the default): auto colours\n"
    "                      a terminal whose TERM is not dumb, unless NO_COLOR is set\n"
    "  --theme NAME        the colours (else GENSYN_THEME, else default); see\n"
    "                      --list-themes\n"
    "  --list-themes       list the themes and stop\n"
    "  -n, --number        number the lines\n"
    "  --tabs N            expand tabs to every N columns (default: leave them)\n"
    "  --paging WHEN       on a terminal, page output longer than the screen: auto\n"
    "                      (the default), always or never; the pager is\n"
    "                      GENSYN_PAGER, else PAGER, else 'less -R' (LESS=FRX\n"
    "                      when LESS is not set)\n"
    "  --binary=show       write a file holding NUL bytes to the terminal too\n"
    "  --raw-control-chars on a terminal, write control characters as they are\n"
    "                      (else they are shown as ^[ or <U+009B>; tab stays)\n"
    "  --verbose           say when no language claims a file\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       search DIR for descriptions first (may be repeated;\n"
    "                      'gensyn languages' shows the whole path)\n"
    "  -h, --help          show this help\n"
    "\n"
    "24-bit colours where COLORTERM is truecolor or 24bit, 256 where TERM names\n"
    "256color, else the 16 of the terminal's palette. On a terminal each file\n"
    "gets a header; into a pipe the files follow each other as they are.\n"
    "\n"
    "Exit status: 0 success, 1 a file could not be shown (missing, binary, a\n"
    "language refused) or writing failed, 2 a usage error.\n";

enum {
    OPT_THEME = OPT_FIRST_OWN,
    OPT_LIST_THEMES,
    OPT_NUMBER,
    OPT_TABS,
    OPT_PAGING,
    OPT_BINARY,
    OPT_RAW_CONTROL,
    OPT_VERBOSE,
};

static const OptionDef k_options[] = {
    {"theme", 0, VALUE_REQUIRED, OPT_THEME},
    {"list-themes", 0, VALUE_NONE, OPT_LIST_THEMES},
    {"number", 'n', VALUE_NONE, OPT_NUMBER},
    {"tabs", 0, VALUE_REQUIRED, OPT_TABS},
    {"paging", 0, VALUE_REQUIRED, OPT_PAGING},
    {"binary", 0, VALUE_REQUIRED, OPT_BINARY},
    {"raw-control-chars", 0, VALUE_NONE, OPT_RAW_CONTROL},
    {"verbose", 0, VALUE_NONE, OPT_VERBOSE},
    {NULL, 0, 0, 0},
};

struct ShowOptions {
    const char *theme;
    int listThemes;
    int number;
    long tabs;
    PagingWhen paging;
    int showBinary;
    int rawControl;
    int verbose;
};

static int ShowOption(void *context, int id, const char *value)
{
    ShowOptions *options = (ShowOptions *)context;
    switch (id) {
    case OPT_THEME:
        options->theme = value;
        return 0;
    case OPT_LIST_THEMES:
        options->listThemes = 1;
        return 0;
    case OPT_NUMBER:
        options->number = 1;
        return 0;
    case OPT_TABS:
        return OptionNumber("show", "tabs", value, 1, 64, &options->tabs);
    case OPT_PAGING:
        return ReadPagingWhen("show", value, &options->paging);
    case OPT_BINARY:
        if (strcmp(value, "show") != 0 && strcmp(value, "no") != 0) {
            ReportUsage("show", "'--binary' takes show or no, not '%s'", value);
            return -1;
        }
        options->showBinary = strcmp(value, "show") == 0;
        return 0;
    case OPT_RAW_CONTROL:
        options->rawControl = 1;
        return 0;
    case OPT_VERBOSE:
        options->verbose = 1;
        return 0;
    }
    return -1;
}

static void ListThemes(void)
{
    for (int i = 0; const Theme *theme = ThemeAt(i); i++)
        printf("%-8s %s\n", theme->name, theme->summary);
}

static const Theme *ChosenTheme(const char *name)
{
    if (name == NULL) {
        const char *variable = getenv("GENSYN_THEME");
        name = variable && variable[0] ? variable : "default";
    }
    const Theme *theme = FindTheme(name);
    if (theme == NULL)
        ReportUsage("show", "no theme '%s'; see 'gensyn show --list-themes'", name);
    return theme;
}

static Output s_out;

int RunShow(int argc, char **argv)
{
    ShowOptions options = {NULL, 0, 0, 0, PAGING_AUTO, 0, 0, 0};
    CommandOptions reading = {"show",          k_help,    TAKES_MODULES | TAKES_LANGUAGE |
                                                           TAKES_COLOR | READS_STANDARD_INPUT,
                              k_options,       ShowOption, &options};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    if (options.listThemes) {
        ListThemes();
        return FinishStandardOutput() == 0 ? EXIT_CLEAN : EXIT_PROBLEM;
    }
    const Theme *theme = ChosenTheme(options.theme);
    if (theme == NULL)
        return EXIT_USAGE;

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, common.modules, common.language) != 0)
        return choice.failed ? EXIT_PROBLEM : EXIT_USAGE;
    int terminal = HostIsTerminal(1);
    OutputIdentity target;
    IdentifyOutput(&target, NULL);
    Pager pager;
    StartPaging(&pager, &s_out, terminal ? options.paging : PAGING_NEVER);

    static Render render;
    RenderSettings *settings = &render.settings;
    settings->theme = theme;
    settings->number = options.number;
    settings->tabs = (int)options.tabs;
    settings->colour = WantsColour(common.colour);
    settings->depth = TerminalDepth();
    settings->headers = terminal;
    settings->visibleControls = terminal && common.colour != COLOUR_NEVER && !options.rawControl;
    StartRender(&render, FORMAT_TERMINAL, &s_out);
    BeginDocument(&render);
    WalkSink paged = PagedSink(&pager, &render.sink);

    int status = EXIT_CLEAN;
    for (int i = 0; i < common.operandCount; i++) {
        const char *path = common.operands[i];
        InputFile file;
        if (OpenInputFile(&file, path) != 0) {
            status = EXIT_PROBLEM;
            continue;
        }
        if (RefuseOutputAsInput(&file, &target) != 0) {
            status = EXIT_PROBLEM;
            CloseInputFile(&file);
            continue;
        }
        if (terminal && !options.showBinary && InputIsBinary(&file)) {
            ReportFile(DisplayName(path), "binary file, not shown");
            status = EXIT_PROBLEM;
            CloseInputFile(&file);
            continue;
        }
        int refused;
        const Language *language = ChooseForFile(&choice, &file, &refused);
        if (refused)
            status = EXIT_PROBLEM;
        else if (language == NULL && options.verbose)
            ReportUnclaimed(path);
        const Language *walked = BeginFile(&render, DisplayName(path), language);
        if (WalkInputFile(&file, walked, &paged) != 0)
            status = EXIT_PROBLEM;
        EndFile(&render);
        CloseInputFile(&file);
    }
    EndDocument(&render);
    if (EndPaging(&pager, &s_out) != 0) {
        Report("writing the output: %s", strerror(errno));
        status = EXIT_PROBLEM;
    }
    CloseLanguageChoice(&choice);
    return status;
}
