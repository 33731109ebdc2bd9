/* gensyn html: files as one HTML page (or a fragment), a span per run of
 * one style, with CSS classes named after the styles or inline CSS, in the
 * colours of a theme. The bytes pass through escaped, control bytes as
 * their pictures; the page names their encoding. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "render/colours.h"
#include "commands/commands.h"
#include "input/inputs.h"
#include "render/output.h"
#include "render/paint.h"
#include "cli/report.h"
#include "render/themes.h"

static const char k_help[] =
    "Usage: gensyn html [OPTION]... [FILE]...\n"
    "Write FILEs (standard input for - or no FILE), coloured with the language\n"
    "their name or first line calls for, as one HTML page.\n"
    "\n"
    "  -o, --output OUT    write to OUT instead of standard output; OUT is\n"
    "                      replaced only when everything succeeded\n"
    "  --title TEXT        the page's title (else the files' names)\n"
    "  --theme NAME        light, dark, editor (the module's own colours) or\n"
    "                      default: light, and dark for readers who prefer it\n"
    "  -n, --number        number the lines, each number a link to its line\n"
    "  --fragment          only the coloured text and its style sheet, no page\n"
    "  --inline-css        the styles in each element instead of classes\n"
    "  --css-only          write the style sheet of the theme and stop\n"
    "  --encoding NAME     the encoding the page declares (default UTF-8), a\n"
    "                      name browsers know; the bytes are written as they are\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       search DIR for descriptions first (may be repeated;\n"
    "                      'gensyn languages' shows the whole path)\n"
    "  -h, --help          show this help\n"
    "\n"
    "Each style has a class 'gs-' and its name ('Selected text': gs-selected-text).\n"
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
};

static const OptionDef k_options[] = {
    {"output", 'o', VALUE_REQUIRED, OPT_OUTPUT},
    {"fragment", 0, VALUE_NONE, OPT_FRAGMENT},
    {"inline-css", 0, VALUE_NONE, OPT_INLINE},
    {"encoding", 0, VALUE_REQUIRED, OPT_ENCODING},
    {"title", 0, VALUE_REQUIRED, OPT_TITLE},
    {"theme", 0, VALUE_REQUIRED, OPT_THEME},
    {"number", 'n', VALUE_NONE, OPT_NUMBER},
    {"css-only", 0, VALUE_NONE, OPT_CSS_ONLY},
    {NULL, 0, 0, 0},
};

struct HtmlRun {
    const char *outputPath;
    const char *encoding;
    const char *title;
    const char *themeName;
    const Theme *theme; /* null: light, with dark for those who prefer it */
    int fragment;
    int inlineCss;
    int number;
    int cssOnly;
    std::vector<const char *> files;
    std::vector<const Language *> languages;
};

static int HtmlOption(void *context, int id, const char *value)
{
    HtmlRun *run = (HtmlRun *)context;
    switch (id) {
    case OPT_OUTPUT:
        run->outputPath = value;
        break;
    case OPT_FRAGMENT:
        run->fragment = 1;
        break;
    case OPT_INLINE:
        run->inlineCss = 1;
        break;
    case OPT_ENCODING:
        run->encoding = value;
        break;
    case OPT_TITLE:
        run->title = value;
        break;
    case OPT_THEME:
        run->themeName = value;
        break;
    case OPT_NUMBER:
        run->number = 1;
        break;
    case OPT_CSS_ONLY:
        run->cssOnly = 1;
        break;
    }
    return 0;
}

static void WriteEscaped(Output *out, const char *text, size_t length)
{
    size_t plain = 0;
    for (size_t i = 0; i < length; i++) {
        const char *entity;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        default:
            continue;
        }
        OutputWrite(out, text + plain, i - plain);
        OutputText(out, entity);
        plain = i + 1;
    }
    OutputWrite(out, text + plain, length - plain);
}

static void WriteEscapedText(Output *out, const char *text) { WriteEscaped(out, text, strlen(text)); }

/* 'Selected text' gives 'selected-text': ASCII letters and digits lower-cased,
 * every other run one '-'. */
static std::string Slug(const char *name, size_t room)
{
    std::string slug;
    for (size_t i = 0; i < room && name[i]; i++) {
        unsigned char c = (unsigned char)name[i];
        if (c >= 'A' && c <= 'Z')
            c = (unsigned char)(c + 'a' - 'A');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            slug += (char)c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

/* The style names of the module's table, for a style sheet without files. */
static const char *const k_styleNames[THEME_STYLES] = {"Selected text", "Space", "Comment",
                                                       "Keyword",       "Other", "String"};

/* The class of each style; two styles never share one. */
static std::vector<std::string> StyleClasses(const Language *language)
{
    std::vector<std::string> classes;
    int32_t count = language ? language->styleCount : THEME_STYLES;
    if (count > MAX_PAINTED_STYLES)
        count = MAX_PAINTED_STYLES;
    for (int32_t i = 0; i < count; i++) {
        std::string slug = language ? Slug(language->styles[i].name, sizeof language->styles[i].name)
                                    : Slug(k_styleNames[i], 32);
        if (slug.empty())
            slug = "style-" + std::to_string(i);
        std::string name = "gs-" + slug;
        for (int32_t j = 0; j < i; j++)
            if (classes[(size_t)j] == name)
                name += "-" + std::to_string(i);
        classes.push_back(name);
    }
    return classes;
}

static std::string HexColour(Rgb rgb)
{
    char text[8];
    snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

static std::string LookCss(const ThemeLook *look, const StyleEntry *entry)
{
    std::string css;
    if (look->coloured)
        css += "color:" + HexColour(look->colour) + ";";
    if (look->hasBackground)
        css += "background-color:" + HexColour(look->background) + ";";
    if (entry) { /* the module's own weight, which may be any */
        if (entry->weight > 0 && entry->weight != 400)
            css += "font-weight:" + std::to_string(entry->weight > 1000 ? 1000 : entry->weight) + ";";
    } else if (look->bold)
        css += "font-weight:700;";
    if (look->italic)
        css += "font-style:italic;";
    int strike = entry && entry->strikeOut;
    if (look->underline || strike) {
        css += "text-decoration:";
        css += look->underline ? " underline" : "";
        css += strike ? " line-through" : "";
        css += ";";
    }
    return css;
}

/* The look of each style under the theme, as CSS; empty for one never
 * drawn (a token is never in the Selected text style; plain blanks take
 * the style around them). */
static std::vector<std::string> StyleSheetOf(const Theme *theme, const Language *language,
                                             std::string *selection)
{
    std::vector<std::string> css;
    int32_t count = (int32_t)StyleClasses(language).size();
    selection->clear();
    for (int32_t i = 0; i < count; i++) {
        const StyleEntry *entry = language && theme->fromModule ? &language->styles[i] : NULL;
        ThemeLook look;
        LookOf(theme, i, entry, &look);
        std::string rule = LookCss(&look, entry);
        int onBlanks = look.hasBackground || look.underline || (entry && entry->strikeOut);
        if (i == STYLE_SELECTED_TEXT) {
            *selection = rule;
            rule.clear();
        } else if (i == STYLE_SPACE && !onBlanks)
            rule.clear();
        css.push_back(rule);
    }
    return css;
}

static std::string LanguageClass(const Language *language)
{
    std::string slug = Slug(language->name, sizeof language->name);
    return "gs-lang-" + (slug.empty() ? std::string("x") : slug);
}

static const char k_fonts[] = "ui-monospace,SFMono-Regular,Menlo,Consolas,'Liberation Mono',"
                              "'DejaVu Sans Mono',monospace";

static std::string BlockCss(const Theme *theme)
{
    return std::string("font-family:") + k_fonts +
           ";font-size:0.875em;line-height:1.45;overflow-x:auto;padding:0.75em 1em;"
           "border-radius:6px;color:" +
           HexColour(theme->foreground) + ";background-color:" + HexColour(theme->background) + ";";
}

/* The rules of one language's styles, scoped to its text: for the module's
 * own colours, which differ between languages, by language. */
/* The rules of one language's styles, scoped to its text for the module's
 * own colours, which differ between languages; a rule already written (by
 * a language before) is not written again. */
static void WriteStyleRules(Output *out, const Theme *theme, const Language *language,
                            std::vector<std::string> *written)
{
    std::string scope = theme->fromModule && language ? "pre." + LanguageClass(language)
                                                      : std::string("pre.gs-code");
    std::vector<std::string> classes = StyleClasses(language);
    std::string selection;
    std::vector<std::string> css = StyleSheetOf(theme, language, &selection);
    std::vector<std::string> rules;
    for (size_t i = 0; i < classes.size(); i++)
        if (!css[i].empty())
            rules.push_back(scope + " ." + classes[i] + " {" + css[i] + "}\n");
    if (!selection.empty())
        rules.push_back(scope + " ::selection {" + selection + "}\n");
    for (const std::string &rule : rules) {
        int seen = 0;
        for (const std::string &w : *written)
            seen |= w == rule;
        if (!seen) {
            OutputText(out, rule.c_str());
            written->push_back(rule);
        }
    }
}

static void WriteThemeRules(Output *out, const HtmlRun *run, const Theme *theme)
{
    OutputText(out, ("pre.gs-code {" + BlockCss(theme) + "}\n").c_str());
    if (run->number)
        OutputText(out, "pre.gs-code .gs-ln {text-decoration:none;color:inherit;opacity:0.6;"
                        "user-select:none}\n"
                        "pre.gs-code .gs-ln::before {content:attr(data-line);display:inline-block;"
                        "min-width:3ch;margin-right:2ch;text-align:right}\n");
    std::vector<std::string> written;
    for (const Language *language : run->languages)
        if (language)
            WriteStyleRules(out, theme, language, &written);
    if (run->languages.empty())
        WriteStyleRules(out, theme, NULL, &written);
}

static void WriteStyleSheet(Output *out, const HtmlRun *run)
{
    if (!run->fragment && !run->cssOnly) {
        const Theme *page = run->theme ? run->theme : FindTheme("light");
        OutputText(out, ("body {margin:2em;color:" + HexColour(page->foreground) +
                         ";background-color:" + HexColour(page->background) + "}\n")
                            .c_str());
        if (run->theme == NULL)
            OutputText(out, ("@media (prefers-color-scheme: dark) {body {color:" +
                             HexColour(DarkTheme()->foreground) + ";background-color:" +
                             HexColour(DarkTheme()->background) + "}}\n")
                                .c_str());
    }
    WriteThemeRules(out, run, run->theme ? run->theme : FindTheme("light"));
    if (run->theme == NULL) {
        OutputText(out, "@media (prefers-color-scheme: dark) {\n");
        WriteThemeRules(out, run, DarkTheme());
        OutputText(out, "}\n");
    }
}

static void PrepareHtml(Painter *painter, const Language *language, const HtmlRun *run)
{
    if (language == NULL) {
        ResetPainter(painter, 0);
        return;
    }
    const Theme *theme = run->theme ? run->theme : FindTheme("light");
    std::vector<std::string> classes = StyleClasses(language);
    std::string selection;
    std::vector<std::string> css = StyleSheetOf(theme, language, &selection);
    ResetPainter(painter, (int32_t)classes.size());
    for (size_t i = 0; i < classes.size(); i++) {
        if (css[i].empty())
            continue;
        std::string open = run->inlineCss ? "<span style=\"" + css[i] + "\">"
                                          : "<span class=\"" + classes[i] + "\">";
        ThemeLook look;
        LookOf(theme, (int32_t)i, &language->styles[i], &look);
        SetPaintStyle(painter, (int32_t)i, open,
                      look.hasBackground || look.underline ||
                          (theme->fromModule && language->styles[i].strikeOut));
    }
}

/* Labels of the encodings browsers know, folded to lower case: the page's
 * bytes stay as they are, so only encodings that keep ASCII. */
static const char *const k_encodings[] = {
    "utf-8",       "utf8",         "unicode-1-1-utf-8", "us-ascii",     "ascii",
    "iso-8859-1",  "latin1",       "l1",                "iso-8859-2",   "latin2",
    "iso-8859-3",  "iso-8859-4",   "iso-8859-5",        "iso-8859-6",   "iso-8859-7",
    "iso-8859-8",  "iso-8859-10",  "iso-8859-13",       "iso-8859-14",  "iso-8859-15",
    "latin9",      "iso-8859-16",  "windows-874",       "windows-1250", "windows-1251",
    "windows-1252", "windows-1253", "windows-1254",     "windows-1255", "windows-1256",
    "windows-1257", "windows-1258", "cp1250",           "cp1251",       "cp1252",
    "koi8-r",      "koi8-u",       "macintosh",         "ibm866",       "gbk",
    "gb18030",     "gb2312",       "big5",              "euc-jp",       "shift_jis",
    "sjis",        "euc-kr",
};

static int IsEncodingName(const char *name)
{
    char folded[32];
    size_t length = strlen(name);
    if (length == 0 || length >= sizeof folded)
        return 0;
    for (size_t i = 0; i <= length; i++)
        folded[i] = name[i] >= 'A' && name[i] <= 'Z' ? (char)(name[i] + 'a' - 'A') : name[i];
    for (const char *known : k_encodings)
        if (strcmp(folded, known) == 0)
            return 1;
    return 0;
}

static void WriteHead(Output *out, const HtmlRun *run)
{
    if (!run->fragment) {
        OutputText(out, "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"");
        OutputText(out, run->encoding);
        OutputText(out, "\">\n<meta name=\"viewport\" content=\"width=device-width\">\n");
        if (run->theme == NULL)
            OutputText(out, "<meta name=\"color-scheme\" content=\"light dark\">\n");
        OutputText(out, "<title>");
        if (run->title)
            WriteEscapedText(out, run->title);
        for (size_t i = 0; !run->title && i < run->files.size(); i++) {
            if (i)
                OutputText(out, ", ");
            WriteEscapedText(out, DisplayName(run->files[i]));
        }
        OutputText(out, "</title>\n");
    }
    if (!run->inlineCss) {
        OutputText(out, "<style>\n");
        WriteStyleSheet(out, run);
        OutputText(out, "</style>\n");
    }
    if (!run->fragment)
        OutputText(out, "</head>\n<body>\n");
}

static Output s_out;

static int WriteFiles(HtmlRun *run, std::vector<InputFile> *inputs)
{
    int status = EXIT_CLEAN;
    static Painter painter;
    painter.out = &s_out;
    painter.close = "</span>";
    painter.openCloses = 0;
    painter.text = TEXT_HTML;
    painter.tabs = 0;
    painter.numbers = run->number ? (run->inlineCss ? 4 : 3) : 0;
    WalkSink sink = PaintSink(&painter);
    const Theme *theme = run->theme ? run->theme : FindTheme("light");
    WriteHead(&s_out, run);
    for (size_t i = 0; i < run->files.size(); i++) {
        const char *file = run->files[i];
        const Language *language = run->languages[i];
        if (run->files.size() > 1) {
            OutputText(&s_out, "<h2 class=\"gs-file\">");
            WriteEscapedText(&s_out, DisplayName(file));
            OutputText(&s_out, "</h2>\n");
        }
        OutputText(&s_out, "<pre class=\"gs-code");
        if (language) {
            OutputByte(&s_out, ' ');
            OutputText(&s_out, LanguageClass(language).c_str());
        }
        OutputByte(&s_out, '"');
        if (run->inlineCss) {
            OutputText(&s_out, " style=\"");
            WriteEscapedText(&s_out, BlockCss(theme).c_str());
            OutputByte(&s_out, '"');
        }
        OutputByte(&s_out, '>');
        PrepareHtml(&painter, language, run);
        if (WalkInputFile(&(*inputs)[i], language, &sink) != 0)
            status = EXIT_PROBLEM;
        EndPainting(&painter);
        OutputText(&s_out, "</pre>\n");
    }
    if (!run->fragment)
        OutputText(&s_out, "</body>\n</html>\n");
    return status;
}

int RunHtml(int argc, char **argv)
{
    HtmlRun run;
    run.outputPath = NULL;
    run.encoding = "UTF-8";
    run.title = NULL;
    run.themeName = NULL;
    run.fragment = run.inlineCss = run.number = run.cssOnly = 0;
    CommandOptions reading = {"html",    k_help,     TAKES_MODULES | TAKES_LANGUAGE | TAKES_OPERANDS,
                              k_options, HtmlOption, &run};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_TROUBLE;
    if (!IsEncodingName(run.encoding)) {
        ReportUsage("html", "'%s' is not an encoding name browsers know", run.encoding);
        return EXIT_TROUBLE;
    }
    run.theme = NULL;
    if (run.themeName && strcmp(run.themeName, "default") != 0) {
        run.theme = FindTheme(run.themeName);
        if (run.theme == NULL) {
            ReportUsage("html", "no theme '%s'; the themes are default, light, dark and editor",
                        run.themeName);
            return EXIT_TROUBLE;
        }
    }
    for (int i = 0; i < common.operandCount; i++)
        run.files.push_back(common.operands[i]);
    if (run.files.empty() && !run.cssOnly)
        run.files.push_back("-");

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, common.modules, common.language) != 0)
        return choice.failed ? EXIT_PROBLEM : EXIT_TROUBLE;
    /* The style sheet comes first, so every file is opened and its language
     * chosen first; a file that cannot be read stops the page unwritten. */
    OutputIdentity target;
    IdentifyOutput(&target, run.outputPath);
    std::vector<InputFile> inputs(run.files.size());
    int status = EXIT_CLEAN, refusals = 0;
    size_t opened = 0;
    for (; opened < run.files.size(); opened++) {
        InputFile *file = &inputs[opened];
        if (OpenInputFile(file, run.files[opened]) != 0) {
            status = EXIT_PROBLEM;
            break;
        }
        if (RefuseOutputAsInput(file, &target) != 0) {
            CloseInputFile(file);
            status = EXIT_PROBLEM;
            break;
        }
        int refused;
        run.languages.push_back(ChooseForFile(&choice, file, &refused));
        if (refused)
            refusals = 1;
    }
    if (run.cssOnly && run.theme && run.theme->fromModule && run.languages.empty()) {
        if (choice.named == NULL) {
            ReportUsage("html", "the editor theme takes its colours from a language: name one "
                                "with --language");
            CloseLanguageChoice(&choice);
            return EXIT_TROUBLE;
        }
        run.languages.push_back(choice.named);
    }
    if (status == EXIT_CLEAN && OutputOpen(&s_out, run.outputPath) != 0) {
        ReportFile(run.outputPath, "%s", strerror(errno));
        status = EXIT_PROBLEM;
    }
    if (status == EXIT_CLEAN) {
        if (run.cssOnly)
            WriteStyleSheet(&s_out, &run);
        else
            status = WriteFiles(&run, &inputs);
        if (OutputClose(&s_out, status == EXIT_CLEAN) != 0) {
            ReportFile(run.outputPath ? run.outputPath : "(standard output)", "%s",
                       strerror(errno));
            status = EXIT_PROBLEM;
        }
    }
    if (refusals && status == EXIT_CLEAN)
        status = EXIT_PROBLEM; /* the page is written, those files plain */
    for (size_t i = 0; i < opened; i++)
        CloseInputFile(&inputs[i]);
    CloseLanguageChoice(&choice);
    return status;
}
