/* gensyn html: files as one HTML page (or a fragment), a span per run of
 * one style, with CSS classes named after the styles or inline CSS. The
 * bytes pass through unchanged, escaped; the page names their encoding. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "cli.h"
#include "colours.h"
#include "commands.h"
#include "inputs.h"
#include "output.h"
#include "report.h"

// Turns the named files into one HTML document, or a fragment, with coloured runs as spans.
// RunHtml parses the options, chooses a language for each file and only then opens the output,
// because WriteHead needs all the languages for the style sheet. WriteFiles then prepares the
// shared Html state for each file and lets WalkFile drive the token and line-end callbacks, which
// open and close spans as the style changes. Class names come from StyleClasses for both the sheet
// and the spans, so the two agree.
static const char k_help[] =
    "Usage: gensyn html [OPTION]... [FILE]...\n"
    "Write FILEs (standard input for - or no FILE), coloured with the language\n"
    "their name calls for, as one HTML page.\n"
    "\n"
    "  -o, --output OUT    write to OUT instead of standard output\n"
    "  --fragment          only the coloured text and its style sheet, no page\n"
    "  --inline-css        the styles in each element instead of classes\n"
    "  --encoding NAME     the encoding the page declares (default UTF-8); the\n"
    "                      bytes are written as they are\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       the folder of language modules\n"
    "  -h, --help          show this help\n"
    "\n"
    "Each style has a class 'gs-' and its name ('Selected text': gs-selected-text).\n";

// The command's own ids start at OPT_FIRST_OWN, so that they stay apart from the shared ones, such
// as OPT_HELP, in the same switch.
enum { OPT_OUTPUT = OPT_FIRST_OWN, OPT_FRAGMENT, OPT_INLINE, OPT_ENCODING };

static const OptionDef k_options[] = {
    {"help", 'h', VALUE_NONE, OPT_HELP},
    {"modules", 0, VALUE_REQUIRED, OPT_MODULES},
    {"language", 'l', VALUE_REQUIRED, OPT_LANGUAGE},
    {"output", 'o', VALUE_REQUIRED, OPT_OUTPUT},
    {"fragment", 0, VALUE_NONE, OPT_FRAGMENT},
    {"inline-css", 0, VALUE_NONE, OPT_INLINE},
    {"encoding", 0, VALUE_REQUIRED, OPT_ENCODING},
    {NULL, 0, 0, 0},
};

// The fixed tables in Html hold this many styles. StyleClasses cuts a longer language table to
// this size, and the count taken from it bounds the other loops over styles.
enum { MAX_HTML_STYLES = 64, PLAIN = PLAIN_STYLE };

struct HtmlStyle {
    std::string open; /* the span's start tag, empty for no span */
};

// State of one file's walk: styles and looks are parallel arrays, valid below count, and current
// is the style whose span is open, or PLAIN when none is. The callbacks receive it as their
// context.
struct Html {
    Output *out;
    HtmlStyle styles[MAX_HTML_STYLES];
    StyleLook looks[MAX_HTML_STYLES];
    int32_t count;
    int current;
};

// Unchanged bytes are written in runs, with plain marking where the pending run starts. For a<b
// the loop stops at index 1, writes "a" and "&lt;", and sets plain to 2; the final write sends
// "b". The quote is escaped as well, so the result also fits inside an attribute.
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
    // room bounds the scan for a name that fills its array without a terminator. A dash is added
    // only after a letter or digit, so leading marks vanish and a run gives one dash: "(Line
    // comment)" becomes "line-comment". Bytes outside ASCII count as marks.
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

/* The class of each style of the table; two styles never share one. */
static std::vector<std::string> StyleClasses(const Language *language)
{
    std::vector<std::string> classes;
    int32_t count = language->styleCount < MAX_HTML_STYLES ? language->styleCount : MAX_HTML_STYLES;
    for (int32_t i = 0; i < count; i++) {
        std::string slug = Slug(language->styles[i].name, sizeof language->styles[i].name);
        // A name without any ASCII letter or digit leaves nothing to build on, so the style's
        // index stands in: the fourth style becomes gs-style-3.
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
    // Seven characters and the terminator fill the array exactly, as long as each channel stays
    // within 255: 255, 128, 0 gives #ff8000.
    char text[8];
    snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

// Only what differs from the surrounding text is declared, so a style without colours or effects
// gives an empty string, which PrepareHtml takes as "no span" in inline mode.
static std::string StyleCss(const StyleEntry *style)
{
    std::string css;
    Rgb rgb;
    if (ColourOf(style->textColor, &rgb))
        css += "color:" + HexColour(rgb) + ";";
    if (ColourOf(style->backColor, &rgb))
        css += "background-color:" + HexColour(rgb) + ";";
    // Zero or less means no weight is given, and 400 is CSS's normal weight, so neither is
    // written. CSS allows at most 1000, hence the cap.
    if (style->weight > 0 && style->weight != 400)
        css += "font-weight:" + std::to_string(style->weight > 1000 ? 1000 : style->weight) + ";";
    if (style->italic)
        css += "font-style:italic;";
    // Both effects go into one declaration, because a second text-decoration would replace the
    // first instead of adding to it.
    if (style->underline || style->strikeOut) {
        css += "text-decoration:";
        css += style->underline ? " underline" : "";
        css += style->strikeOut ? " line-through" : "";
        css += ";";
    }
    return css;
}

static std::string LanguageClass(const Language *language)
{
    std::string slug = Slug(language->name, sizeof language->name);
    return "gs-lang-" + (slug.empty() ? std::string("x") : slug);
}

static const char k_codeCss[] = "font-family:monospace;";

/* The rules of one language's styles, scoped to its text. */
static void WriteStyleSheet(Output *out, const Language *language)
{
    // The language's class in the selector keeps equal style names of different languages apart on
    // one page: pre.gs-lang-a .gs-comment does not reach text under pre.gs-lang-b.
    std::string scope = "pre." + LanguageClass(language);
    std::vector<std::string> classes = StyleClasses(language);
    for (size_t i = 0; i < classes.size(); i++) {
        std::string css = StyleCss(&language->styles[i]);
        OutputText(out, (scope + " ." + classes[i] + " {" + css + "}\n").c_str());
        // The selected-text style also colours what the reader selects in the browser, but only if
        // it declares something.
        if ((int)i == STYLE_SELECTED_TEXT && !css.empty())
            OutputText(out, (scope + " ::selection {" + css + "}\n").c_str());
    }
}

// Must run before each file's walk: it drops the previous file's open style and table. Without a
// language count stays 0, so no style entry is in use and the text goes out uncoloured.
static void PrepareHtml(Html *html, const Language *language, int inlineCss)
{
    html->current = PLAIN;
    html->count = 0;
    if (language == NULL)
        return;
    std::vector<std::string> classes = StyleClasses(language);
    html->count = (int32_t)classes.size();
    for (int32_t i = 0; i < html->count; i++) {
        const StyleEntry *style = &language->styles[i];
        HtmlStyle *shown = &html->styles[i];
        if (!inlineCss) {
            shown->open = "<span class=\"" + classes[(size_t)i] + "\">";
        } else {
            std::string css = StyleCss(style);
            shown->open = css.empty() ? "" : "<span style=\"" + css + "\">";
        }
        // A look is plain when its style has no start tag. That happens only with inline CSS; in
        // class mode every style gets a span, even one whose rule is empty.
        html->looks[i].plain = shown->open.empty();
        html->looks[i].onBlanks = ShowsOnBlanks(style);
    }
}

static const char k_spanEnd[] = "</span>";

static void HtmlToken(void *context, const TokenView *token)
{
    Html *html = (Html *)context;
    // DrawnStyle also gets the style now open, so its answer can depend on the run in progress.
    // Anything it returns other than PLAIN is used as an index into styles.
    int style = DrawnStyle(token->style, html->looks, html->count, html->current);
    // Tags are written only on a change, so neighbouring tokens of one style share a span: styles
    // 2, 2, 5 give one span for the first two tokens, its end tag, then a second span.
    if (style != html->current) {
        if (html->current != PLAIN)
            OutputWrite(html->out, k_spanEnd, sizeof k_spanEnd - 1);
        if (style != PLAIN)
            OutputText(html->out, html->styles[style].open.c_str());
        html->current = style;
    }
    WriteEscaped(html->out, token->text, (size_t)token->length);
}

// The span is closed before the line break, so no span crosses a line. Setting current to PLAIN
// makes the next token open its span again, even in the same style.
static void HtmlLineEnd(void *context, const char *lineBreak, int32_t length)
{
    Html *html = (Html *)context;
    if (html->current != PLAIN)
        OutputWrite(html->out, k_spanEnd, sizeof k_spanEnd - 1);
    html->current = PLAIN;
    OutputWrite(html->out, lineBreak, (size_t)length);
}

static void HtmlWaiting(void *context) { OutputFlush(((Html *)context)->out); }

/* Encoding names are letters, digits and a few marks; nothing to escape. */
static int IsEncodingName(const char *name)
{
    if (name[0] == '\0')
        return 0;
    for (const char *c = name; *c; c++)
        if (!strchr("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:", *c))
            return 0;
    return 1;
}

// files and languages are parallel: languages[i] belongs to files[i] and is null for a file shown
// without colour. Both hold bare pointers, so what they point to must outlive the run.
struct HtmlRun {
    const char *outputPath;
    const char *encoding;
    int fragment;
    int inlineCss;
    std::vector<const char *> files;
    std::vector<const Language *> languages;
};

// With both fragment and inline CSS nothing is written here. The encoding goes into the attribute
// unescaped, which relies on RunHtml having checked it with IsEncodingName.
static void WriteHead(Output *out, const HtmlRun *run)
{
    if (!run->fragment) {
        OutputText(out, "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"");
        OutputText(out, run->encoding);
        OutputText(out, "\">\n<title>");
        for (size_t i = 0; i < run->files.size(); i++) {
            if (i)
                OutputText(out, ", ");
            WriteEscapedText(out, DisplayName(run->files[i]));
        }
        OutputText(out, "</title>\n");
    }
    if (!run->inlineCss) {
        OutputText(out, "<style>\npre.gs-code {");
        OutputText(out, k_codeCss);
        OutputText(out, "}\n");
        std::vector<const Language *> written;
        for (const Language *language : run->languages) {
            if (language == NULL)
                continue;
            // Languages are compared by pointer, so files that use A, B, A get two sets of rules,
            // not three.
            int seen = 0;
            for (const Language *w : written)
                seen |= w == language;
            if (!seen)
                WriteStyleSheet(out, language);
            written.push_back(language);
        }
        OutputText(out, "</style>\n");
    }
    if (!run->fragment)
        OutputText(out, "</head>\n<body>\n");
}

static Output s_out;

static int WriteFiles(HtmlRun *run)
{
    int status = EXIT_CLEAN;
    static Html html;
    html.out = &s_out;
    WalkSink sink = {HtmlToken, HtmlLineEnd, HtmlWaiting, &html};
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
            OutputText(&s_out, k_codeCss);
            OutputByte(&s_out, '"');
        }
        OutputByte(&s_out, '>');
        PrepareHtml(&html, language, run->inlineCss);
        // A failed walk only changes the exit status: the pre element is still closed and the
        // remaining files follow, so the page keeps its structure.
        if (WalkFile(file, language, &sink) != 0)
            status = EXIT_TROUBLE;
        OutputText(&s_out, "</pre>\n");
    }
    if (!run->fragment)
        OutputText(&s_out, "</body>\n</html>\n");
    return status;
}

int RunHtml(int argc, char **argv)
{
    ArgCursor cursor;
    ArgStart(&cursor, "html", argc, argv);
    const char *modules = NULL, *languageName = NULL;
    HtmlRun run;
    run.outputPath = NULL;
    run.encoding = "UTF-8";
    run.fragment = 0;
    run.inlineCss = 0;
    for (;;) {
        const char *value;
        int id = ArgNext(&cursor, k_options, &value);
        if (id == ARG_END)
            break;
        switch (id) {
        case ARG_ERROR:
            return EXIT_TROUBLE;
        case ARG_OPERAND:
            run.files.push_back(value);
            break;
        case OPT_HELP:
            fputs(k_help, stdout);
            return EXIT_CLEAN;
        case OPT_MODULES:
            modules = value;
            break;
        case OPT_LANGUAGE:
            languageName = value;
            break;
        case OPT_OUTPUT:
            run.outputPath = value;
            break;
        case OPT_FRAGMENT:
            run.fragment = 1;
            break;
        case OPT_INLINE:
            run.inlineCss = 1;
            break;
        case OPT_ENCODING:
            run.encoding = value;
            break;
        }
    }
    // Checked before the output is opened, so a bad name leaves an existing output file untouched.
    if (!IsEncodingName(run.encoding)) {
        ReportUsage("html", "'%s' is not an encoding name", run.encoding);
        return EXIT_TROUBLE;
    }
    if (run.files.empty())
        run.files.push_back("-");

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, modules, languageName) != 0)
        return EXIT_TROUBLE;
    /* The style sheet comes first, so every language is chosen first. */
    for (const char *file : run.files) {
        // The null is kept in the list to hold its place beside the file. The note is left out
        // when the choice has failed, since the file is then not simply unclaimed.
        const Language *language = ChooseLanguage(&choice, file);
        if (language == NULL && !choice.failed)
            ReportUnclaimed(file);
        run.languages.push_back(language);
    }
    if (OutputOpen(&s_out, run.outputPath) != 0) {
        // errno is reported before the language choice is closed, as closing may change it.
        ReportFile(run.outputPath, "%s", strerror(errno));
        CloseLanguageChoice(&choice);
        return EXIT_TROUBLE;
    }
    int status = WriteFiles(&run);
    // Buffered bytes may fail to reach the file only at the close, so its result counts towards
    // the exit status. The choice is closed last, because the walk uses the languages taken from
    // it.
    if (OutputClose(&s_out) != 0) {
        ReportFile(run.outputPath ? run.outputPath : "(standard output)", "%s", strerror(errno));
        status = EXIT_TROUBLE;
    }
    CloseLanguageChoice(&choice);
    return status;
}
