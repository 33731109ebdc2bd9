/* gensyn html: files as one HTML page (or a fragment) through the HTML
 * formatter: its options, and every file opened and its language chosen
 * before the page's first byte. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "commands/commands.h"
#include "input/inputs.h"
#include "render/output.h"
#include "render/formatter.h"
#include "cli/report.h"
#include "render/themes.h"

// RunHtml gathers its options partly in an HtmlRun and partly straight in the Render's settings,
// then settles encoding, theme and languages before it opens the output. Every input is opened
// first, and page->files, page->languages and the inputs run parallel by index. WriteFiles then
// walks each input into the render's sink between BeginFile and EndFile. The output is closed with
// a flag that says whether all went well, which decides whether OUT is replaced. A failure before
// that point leaves the output unopened.
static const char k_help[] =
    "Usage: gensyn html [OPTION]... [FILE]...\n"
    "Write FILEs (standard input for - or no FILE), coloured with the language\n"
    "their name or first line calls for, as one HTML page.\n"
    "\n"
    "  -o, --output OUT    write to OUT instead of standard output; OUT is\n"
    "                      replaced only when everything succeeded\n"
    "  --title TEXT        the page's title (else the files' names)\n"
    "  --theme NAME        the colours; default: light, and dark for readers who\n"
    "                      prefer it; editor: the module's own\n"
    "  --list-themes       list the themes and stop\n"
    "  -n, --number        number the lines, each number a link to its line\n"
    "  --tabs N            tab stops every N columns (default 8), from the\n"
    "                      text's first column; the tabs stay in the text\n"
    "  --fragment          only the coloured text and its style sheet, no page\n"
    "  --inline-css        the styles in each element instead of classes\n"
    "  --css-only          write the style sheet of the theme and stop\n"
    "  --encoding NAME     the encoding the page declares, a name browsers know;\n"
    "                      the bytes are written as they are (default: UTF-8,\n"
    "                      a file that is not UTF-8 taken as code page 1252)\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       search DIR for descriptions first (may be repeated;\n"
    "                      'gensyn languages' shows the whole path)\n"
    "  --no-config         leave the configuration file unread\n"
    "  -h, --help          show this help\n"
    "\n"
    "Each style has a class 'gs-' and its name ('Selected text': gs-selected-text).\n"
    "\n"
    CONFIG_HELP
    "\n"
    "Exit status: 0 success, 1 a file could not be shown or writing failed (OUT\n"
    "is then left as it was), 2 a usage error.\n";

enum {
    OPT_OUTPUT = OPT_FIRST_OWN,
    OPT_FRAGMENT,
    OPT_INLINE,
    OPT_ENCODING,
    OPT_TITLE,
    OPT_THEME,
    OPT_NUMBER,
    OPT_CSS_ONLY,
    OPT_TABS,
    OPT_LIST_THEMES,
};

// RunShow passes this table as the one to skip in a shared configuration file, so it must be
// visible outside. A const array at file scope is private in C++ unless declared extern first,
// which commands.h does; that include has to stay. The NULL row ends the table.
const OptionDef g_htmlOptions[] = {
    {"output", 'o', VALUE_REQUIRED, OPT_OUTPUT},
    {"fragment", 0, VALUE_NONE, OPT_FRAGMENT},
    {"inline-css", 0, VALUE_NONE, OPT_INLINE},
    {"encoding", 0, VALUE_REQUIRED, OPT_ENCODING},
    {"title", 0, VALUE_REQUIRED, OPT_TITLE},
    {"theme", 0, VALUE_REQUIRED, OPT_THEME},
    {"number", 'n', VALUE_NONE, OPT_NUMBER},
    {"css-only", 0, VALUE_NONE, OPT_CSS_ONLY},
    {"tabs", 0, VALUE_REQUIRED, OPT_TABS},
    {"list-themes", 0, VALUE_NONE, OPT_LIST_THEMES},
    {NULL, 0, 0, 0},
};

// Holds the choices that are not page settings, plus a way to those that are. The strings are
// borrowed from the option values, not copied.
struct HtmlRun {
    const char *outputPath;
    const char *themeName;
    int cssOnly;
    int listThemes;
    RenderSettings *page;
};

static int HtmlOption(void *context, int id, const char *value)
{
    HtmlRun *run = (HtmlRun *)context;
    switch (id) {
    case OPT_OUTPUT:
        run->outputPath = value;
        break;
    case OPT_FRAGMENT:
        run->page->fragment = 1;
        break;
    case OPT_INLINE:
        run->page->inlineCss = 1;
        break;
    case OPT_ENCODING:
        run->page->encoding = value;
        break;
    case OPT_TITLE:
        run->page->title = value;
        break;
    case OPT_THEME:
        run->themeName = value;
        break;
    case OPT_NUMBER:
        run->page->number = 1;
        break;
    case OPT_CSS_ONLY:
        run->cssOnly = 1;
        break;
    case OPT_LIST_THEMES:
        run->listThemes = 1;
        break;
    case OPT_TABS: {
        long tabs;
        // A value outside 1 to 64, such as 100, makes the handler return -1 and stops the option
        // reading; within that range the cast to int below loses nothing.
        if (OptionNumber("html", "tabs", value, 1, 64, &tabs) != 0)
            return -1;
        run->page->tabs = (int)tabs;
        break;
    }
    }
    // Values simply replace earlier ones, so of two --title options the one read later stands.
    return 0;
}

static Output s_out;

static int WriteFiles(Render *render, std::vector<InputFile> *inputs)
{
    int status = EXIT_CLEAN;
    const RenderSettings *run = &render->settings;
    BeginDocument(render);
    for (size_t i = 0; i < run->files.size(); i++) {
        // BeginFile answers with the language to walk with, which need not be the one chosen for
        // the file, so the walk must use its result and not run->languages[i].
        const Language *walked = BeginFile(render, DisplayName(run->files[i]), run->languages[i],
                                           InputIsUtf8(&(*inputs)[i]));
        // A failed walk is only noted: EndFile still pairs with BeginFile and the remaining files
        // are still walked, but the status keeps the result from replacing OUT.
        if (WalkInputFile(&(*inputs)[i], walked, &render->sink) != 0)
            status = EXIT_PROBLEM;
        EndFile(render);
    }
    EndDocument(render);
    return status;
}

int RunHtml(int argc, char **argv)
{
    // Files and languages are appended to this static object and not cleared, so the function is
    // meant to run once in a process.
    static Render render;
    RenderSettings *page = &render.settings;
    page->encoding = NULL;
    HtmlRun run = {NULL, NULL, 0, 0, page};
    CommandOptions reading = {"html",
                              k_help,
                              TAKES_MODULES | TAKES_LANGUAGE | TAKES_OPERANDS | READS_CONFIG,
                              g_htmlOptions,
                              HtmlOption,
                              &run};
    CommonOptions common;
    int read = ReadOptionsAfterConfig(&reading, g_showOptions, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    if (run.listThemes)
        return ListThemes() == 0 ? EXIT_CLEAN : EXIT_PROBLEM;
    /* Named, the bytes are written as they are; else the page is UTF-8
     * and text that is not is taken as code page 1252, as the module does. */
    page->from1252 = page->encoding == NULL;
    // from1252 has to be worked out before this default hides whether a name was given. Without
    // --encoding it is 1 and the page says UTF-8; with '--encoding UTF-8' the page says the same
    // but from1252 is 0.
    if (page->encoding == NULL)
        page->encoding = "UTF-8";
    if (!IsPageEncoding(page->encoding)) {
        ReportUsage("html", "'%s' is not an encoding name browsers know", page->encoding);
        return EXIT_USAGE;
    }
    page->theme = NULL;
    // '--theme default' means the same as no --theme: the theme stays NULL, and the formatter has
    // to cope with that.
    if (run.themeName && strcmp(run.themeName, "default") != 0) {
        page->theme = ChooseTheme("html", run.themeName, 0);
        if (page->theme == NULL)
            return EXIT_USAGE;
    }
    for (int i = 0; i < common.operandCount; i++)
        page->files.push_back(common.operands[i]);
    // No FILE means standard input, except for --css-only, which needs no text and would otherwise
    // wait for some.
    if (page->files.empty() && !run.cssOnly)
        page->files.push_back("-");

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, common.modules, common.language) != 0)
        return choice.failed ? EXIT_PROBLEM : EXIT_USAGE;
    /* The style sheet comes first, so every file is opened and its language
     * chosen first; a file that cannot be read stops the page unwritten. */
    OutputIdentity target;
    // The output is identified before any input is opened, so each one can be compared with it:
    // 'gensyn html a.c -o a.c' is turned away before a.c could be replaced.
    IdentifyOutput(&target, run.outputPath);
    std::vector<InputFile> inputs(page->files.size());
    int status = EXIT_CLEAN, refusals = 0;
    size_t opened = 0;
    // opened counts the files that got all the way through the body. If the second of three cannot
    // be opened, it stays 1 and only inputs[0] is closed at the end.
    for (; opened < page->files.size(); opened++) {
        InputFile *file = &inputs[opened];
        if (OpenInputFile(file, page->files[opened]) != 0) {
            status = EXIT_PROBLEM;
            break;
        }
        if (RefuseOutputAsInput(file, &target) != 0) {
            // This file is open but not yet counted in opened, so the closing loop would miss it.
            CloseInputFile(file);
            status = EXIT_PROBLEM;
            break;
        }
        int refused;
        page->languages.push_back(ChooseForFile(&choice, file, &refused));
        // Kept apart from status on purpose: a refused language must not stop the page or have it
        // thrown away.
        if (refused)
            refusals = 1;
    }
    // A theme taken from the module has no colours of its own. With --css-only and no FILE, only
    // --language can supply them.
    if (run.cssOnly && page->theme && page->theme->fromModule && page->languages.empty()) {
        if (choice.named == NULL) {
            ReportUsage("html", "the editor theme takes its colours from a language: name one "
                                "with --language");
            // Only the choice needs closing here: languages is empty, so no input passed the loop
            // and none is open.
            CloseLanguageChoice(&choice);
            return EXIT_USAGE;
        }
        page->languages.push_back(choice.named);
    }
    // Opened only when every input was accepted; otherwise an existing OUT is not even touched.
    if (status == EXIT_CLEAN && OutputOpen(&s_out, run.outputPath) != 0) {
        ReportFile(run.outputPath, "%s", strerror(errno));
        status = EXIT_PROBLEM;
    }
    if (status == EXIT_CLEAN) {
        StartRender(&render, FORMAT_HTML, &s_out);
        if (run.cssOnly)
            WriteStyleSheet(&render);
        else
            status = WriteFiles(&render, &inputs);
        // The second argument says whether to keep what was written; with 0 the old OUT stays. The
        // close can fail by itself, for one when the last bytes do not fit on the disk.
        if (OutputClose(&s_out, status == EXIT_CLEAN) != 0) {
            if (run.outputPath)
                ReportFile(run.outputPath, "%s", strerror(errno));
            else
                Report("writing the output: %s", strerror(errno)); /* as every command says it */
            status = EXIT_PROBLEM;
        }
    }
    // Raised only after the output was closed as a success, so the page is kept and the exit code
    // still tells of the refusal.
    if (refusals && status == EXIT_CLEAN)
        status = EXIT_PROBLEM; /* the page is written, those files plain */
    for (size_t i = 0; i < opened; i++)
        CloseInputFile(&inputs[i]);
    CloseLanguageChoice(&choice);
    return status;
}
