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
#include "render/lines.h"
#include "commands/commands.h"
#include "input/inputs.h"
#include "render/output.h"
#include "render/pager.h"
#include "cli/report.h"
#include "render/themes.h"

// RunShow turns its options into render settings, mostly by whether standard output is a terminal,
// and then writes the files one after another. Each file is opened, checked, given a language and
// walked through a line filter into the render's sink, whose output goes to s_out and perhaps to a
// pager. A file that cannot be shown is passed over and only marks the exit code. The terminal and
// the output's identity are looked up before paging starts, and languages are released after the
// last walk.
static const char k_help[] =
    "Usage: gensyn show [OPTION]... [FILE]...\n"
    "Colour FILEs in the terminal (standard input for - or no FILE) with the\n"
    "language their name or first line calls for.\n"
    "\n"
    "  --color[=WHEN]      colour always, never or auto (the default): auto colours\n"
    "                      a terminal whose TERM is not dumb, unless NO_COLOR is set\n"
    "  --theme NAME        the colours (see --list-themes); else GENSYN_THEME;\n"
    "                      else dark or light as the terminal's background is\n"
    "                      (COLORFGBG, else the terminal is asked); else default\n"
    "  --list-themes       list the themes and stop\n"
    "  -n, --number        number the lines\n"
    "  --tabs N            expand tabs to every N columns, from the text's first\n"
    "                      column (default: 8 under -n, else leave them)\n"
    "  --paging WHEN       on a terminal, page output longer than the screen: auto\n"
    "                      (the default), always or never; the pager is\n"
    "                      GENSYN_PAGER, else PAGER, else 'less -R' (LESS=FRX\n"
    "                      when LESS is not set)\n"
    "  --binary=show       write a file holding NUL bytes to the terminal too\n"
    "  --raw-control-chars on a terminal, write control characters as they are\n"
    "                      (else they are shown as ^[ or <U+009B>; tab stays)\n"
    "  -r, --line-range A:B show only lines A to B (A:, :B and A too; may be\n"
    "                      repeated)\n"
    "  -H, --highlight-line A:B\n"
    "                      mark lines A to B (or A alone), reversed\n"
    "  -A, --show-all      make blanks, tabs, line ends and controls visible\n"
    "  --style LIST        what goes around the text, parted by commas: plain\n"
    "                      (nothing), header, numbers, grid, changes (git's\n"
    "                      markers: + added, ~ changed, a bar over removed), full\n"
    "                      (all); default: header (on a terminal); -n adds numbers\n"
    "  --wrap WHEN         on a terminal, wrap a long line with its rows under the\n"
    "                      text, not the numbers: auto (the default) or never\n"
    "  --verbose           say when no language claims a file\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       search DIR for descriptions first (may be repeated;\n"
    "                      'gensyn languages' shows the whole path)\n"
    "  --no-config         leave the configuration file unread\n"
    "  -h, --help          show this help\n"
    "\n"
    "24-bit colours where COLORTERM is truecolor or 24bit, 256 where TERM names\n"
    "256color, else the 16 of the terminal's palette. On a terminal each file\n"
    "gets a header; into a pipe the files follow each other as they are.\n"
    "\n"
    CONFIG_HELP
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
    OPT_LINE_RANGE,
    OPT_HIGHLIGHT,
    OPT_SHOW_ALL,
    OPT_STYLE,
    OPT_WRAP,
};

// RunHtml passes this table as the one to skip in a shared configuration file; the extern
// declaration in commands.h is what makes the const array visible there. The NULL row ends it.
const OptionDef g_showOptions[] = {
    {"theme", 0, VALUE_REQUIRED, OPT_THEME},
    {"list-themes", 0, VALUE_NONE, OPT_LIST_THEMES},
    {"number", 'n', VALUE_NONE, OPT_NUMBER},
    {"tabs", 0, VALUE_REQUIRED, OPT_TABS},
    {"paging", 0, VALUE_REQUIRED, OPT_PAGING},
    {"binary", 0, VALUE_REQUIRED, OPT_BINARY},
    {"raw-control-chars", 0, VALUE_NONE, OPT_RAW_CONTROL},
    {"verbose", 0, VALUE_NONE, OPT_VERBOSE},
    {"line-range", 'r', VALUE_REQUIRED, OPT_LINE_RANGE},
    {"highlight-line", 'H', VALUE_REQUIRED, OPT_HIGHLIGHT},
    {"show-all", 'A', VALUE_NONE, OPT_SHOW_ALL},
    {"style", 0, VALUE_REQUIRED, OPT_STYLE},
    {"wrap", 0, VALUE_REQUIRED, OPT_WRAP},
    {NULL, 0, 0, 0},
};

// RunShow fills this by position, so a field added or moved here must be matched in that
// initialiser.
struct ShowOptions {
    const char *theme;
    int listThemes;
    int number;
    // 0 means not given, which is free because the option takes 1 to 64. RunShow then uses 8 with
    // line numbers or --show-all, and else 0, which leaves tabs alone.
    long tabs;
    PagingWhen paging;
    int showBinary;
    int rawControl;
    int verbose;
    std::vector<LineRange> ranges, marked;
    int showAll;
    int style; /* STYLE_PARTS bits, or -1 for the default */
    int wrap;
};

// Bits, so that parts of a --style list can be joined with |.
enum { PART_HEADER = 1, PART_NUMBERS = 2, PART_GRID = 4, PART_CHANGES = 8 };

/* "header,numbers": 0, or -1 after a usage message. */
static int ReadStyle(const char *value, int *parts)
{
    static const struct {
        const char *name;
        int parts;
    } names[] = {{"plain", 0},
                 {"header", PART_HEADER},
                 {"numbers", PART_NUMBERS},
                 {"grid", PART_GRID},
                 {"changes", PART_CHANGES},
                 {"full", PART_HEADER | PART_NUMBERS | PART_GRID | PART_CHANGES}};
    *parts = 0;
    // Each round takes the text up to the next comma. 'header,grid' first matches 6 characters and
    // sets 1, then steps 7 on and adds 4, giving 5. 'plain' adds nothing, so 'plain,grid' equals
    // 'grid'. An empty item, as in 'header,' or an empty value, matches no name and is an error.
    for (const char *at = value;;) {
        size_t length = strcspn(at, ",");
        int known = 0;
        // The lengths are compared first, so that 'head' or 'headers' is not taken for 'header'.
        for (const auto &name : names)
            if (strlen(name.name) == length && strncmp(at, name.name, length) == 0) {
                *parts |= name.parts;
                known = 1;
            }
        if (!known) {
            ReportUsage("show", "'--style' takes plain, header, numbers, grid, changes or full, parted "
                                "by commas, not '%s'",
                        value);
            return -1;
        }
        if (at[length] == '\0')
            return 0;
        at += length + 1;
    }
}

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
        // 'no' is accepted so that an earlier 'show' can be taken back.
        options->showBinary = strcmp(value, "show") == 0;
        return 0;
    case OPT_RAW_CONTROL:
        options->rawControl = 1;
        return 0;
    case OPT_VERBOSE:
        options->verbose = 1;
        return 0;
    case OPT_LINE_RANGE:
    case OPT_HIGHLIGHT: {
        LineRange range;
        // The two options share one syntax and differ only in the name used for messages and the
        // list that grows. Repeats add up here, where most other options replace the earlier
        // value.
        if (ReadLineRange("show", id == OPT_LINE_RANGE ? "line-range" : "highlight-line", value,
                          &range) != 0)
            return -1;
        (id == OPT_LINE_RANGE ? options->ranges : options->marked).push_back(range);
        return 0;
    }
    case OPT_SHOW_ALL:
        options->showAll = 1;
        return 0;
    case OPT_STYLE:
        return ReadStyle(value, &options->style);
    case OPT_WRAP:
        if (strcmp(value, "auto") != 0 && strcmp(value, "never") != 0) {
            ReportUsage("show", "'--wrap' takes auto or never, not '%s'", value);
            return -1;
        }
        // A later 'auto' can undo an earlier 'never'.
        options->wrap = strcmp(value, "auto") == 0;
        return 0;
    }
    return -1;
}

static Output s_out;

int RunShow(int argc, char **argv)
{
    // Style -1 means no --style was given, as 0 already stands for 'plain'; wrapping starts
    // switched on.
    ShowOptions options = {NULL, 0, 0, 0, PAGING_AUTO, 0, 0, 0, {}, {}, 0, -1, 1};
    // The file loop below adds no '-' of its own, unlike html, so it depends on
    // READS_STANDARD_INPUT to supply standard input when no FILE is named.
    CommandOptions reading = {"show",
                              k_help,
                              TAKES_MODULES | TAKES_LANGUAGE | TAKES_COLOR |
                                  READS_STANDARD_INPUT | READS_CONFIG,
                              g_showOptions,
                              ShowOption,
                              &options};
    CommonOptions common;
    int read = ReadOptionsAfterConfig(&reading, g_htmlOptions, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    if (options.listThemes)
        return ListThemes() == 0 ? EXIT_CLEAN : EXIT_PROBLEM;
    int colour = WantsColour(common.colour);
    // The last argument is true only when colours will really go to a terminal, so its background
    // matters only then.
    const Theme *theme = ChooseTheme("show", options.theme, colour && HostIsTerminal(1));
    if (theme == NULL)
        return EXIT_USAGE;

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, common.modules, common.language) != 0)
        return choice.failed ? EXIT_PROBLEM : EXIT_USAGE;
    // Fixed before paging starts, so every later decision is about the output the user gave and
    // not about a pipe to the pager.
    int terminal = HostIsTerminal(1);
    OutputIdentity target;
    // Taken before StartPaging for the same reason: inputs must be compared with the real standard
    // output, as in 'gensyn show a.c >> a.c'.
    IdentifyOutput(&target, NULL);
    Pager pager;
    // Into a file or pipe nothing is paged, whatever --paging says.
    StartPaging(&pager, &s_out, terminal ? options.paging : PAGING_NEVER);

    static Render render;
    RenderSettings *settings = &render.settings;
    settings->theme = theme;
    // The default gives way to a style that was named, while -n adds to either: '--style plain -n'
    // is 0 | 2, so numbers and no header.
    int parts = options.style >= 0 ? options.style : PART_HEADER;
    if (options.number)
        parts |= PART_NUMBERS;
    settings->number = (parts & PART_NUMBERS) != 0;
    /* The terminal's own stops would count the gutter. */
    settings->tabs = options.tabs                          ? (int)options.tabs
                     : settings->number || options.showAll ? 8
                                                           : 0;
    settings->colour = colour;
    settings->depth = TerminalDepth();
    // A grid brings the header with it: '--style grid' alone turns on both. Headers, grid and
    // wrapping need a terminal; numbers and change marks also go into a pipe.
    settings->headers = terminal && (parts & (PART_HEADER | PART_GRID));
    settings->grid = terminal && (parts & PART_GRID);
    settings->showAll = options.showAll;
    settings->wrap = terminal && options.wrap;
    settings->changes = (parts & PART_CHANGES) != 0;
    settings->marked = options.marked;
    int rows;
    // rows is only there because the call wants it. An unknown or zero width becomes 80 columns.
    if (HostTerminalSize(1, &rows, &settings->columns) != 0 || settings->columns <= 0)
        settings->columns = 80;
    // Text is converted only for a terminal that takes UTF-8; into a pipe the bytes stay as they
    // are.
    settings->from1252 = terminal && TerminalIsUtf8();
    // The option itself is tested and not the outcome in colour: only an explicit 'never' switches
    // this off, and colours left out under 'auto' do not.
    settings->visibleControls = terminal && common.colour != COLOUR_NEVER && !options.rawControl;
    StartRender(&render, FORMAT_TERMINAL, &s_out);
    BeginDocument(&render);

    int status = EXIT_CLEAN;
    for (int i = 0; i < common.operandCount; i++) {
        const char *path = common.operands[i];
        InputFile file;
        // Unlike html, which writes one page or none, a bad file here costs only itself and the
        // next ones are still shown.
        if (OpenInputFile(&file, path) != 0) {
            status = EXIT_PROBLEM;
            continue;
        }
        if (RefuseOutputAsInput(&file, &target) != 0) {
            status = EXIT_PROBLEM;
            CloseInputFile(&file);
            continue;
        }
        // Tested before BeginFile, so a binary file leaves no empty header behind. Into a pipe it
        // is written like any other file.
        if (terminal && !options.showBinary && InputIsBinary(&file)) {
            ReportFile(DisplayName(path), "binary file, not shown");
            status = EXIT_PROBLEM;
            CloseInputFile(&file);
            continue;
        }
        int refused;
        const Language *language = ChooseForFile(&choice, &file, &refused);
        // A refused language only marks the exit code; the file is still written. The --verbose
        // note is for files no language claims, so a refusal does not set it off.
        if (refused)
            status = EXIT_PROBLEM;
        else if (language == NULL && options.verbose)
            ReportUnclaimed(path);
        // The changes must be in the render before BeginFile and the walk, which draw this file's
        // lines.
        if (settings->changes)
            ReadFileChanges(path, &render.fileChanges);
        const Language *walked =
            BeginFile(&render, DisplayName(path), language, InputIsUtf8(&file));
        static LineFilter filter;
        // The filter stands between the walk and render.sink and passes on the lines asked for. It
        // is set up anew for each file and holds the address of the painter's line, so the two
        // share it. It must outlive the walk, as the sink refers to it.
        WalkSink sink = FilteredSink(&filter, &options.ranges, &render.painter.line, &render.sink);
        if (WalkInputFile(&file, walked, &sink) != 0)
            status = EXIT_PROBLEM;
        EndFile(&render);
        CloseInputFile(&file);
    }
    // The document has to end before EndPaging closes s_out, since the formatter may still write.
    // An error in writing is reported only there, once for all files.
    EndDocument(&render);
    if (EndPaging(&pager, &s_out) != 0) {
        Report("writing the output: %s", strerror(errno));
        status = EXIT_PROBLEM;
    }
    // Comes last because the languages used by the walks belong to the choice.
    CloseLanguageChoice(&choice);
    return status;
}
