/* The HTML formatter: a page (or a fragment) of the files, a span per run
 * of one style, with CSS classes named after the styles or inline CSS, in
 * the colours of a theme; line numbers as links to their lines. */
#include <stdio.h>
#include <string.h>

#include "render/formatter.h"
#include "input/inputs.h"

// Writes the files as HTML: BeginPage gives the head, style sheet and file list, BeginHtmlFile
// opens a block and loads the painter with an opening span per style, and the painter then writes
// the text, calling WriteGutter for the line numbers. StyleClasses and StyleSheetOf both give
// vectors indexed by style number; the sheet and the spans are built from the same two, which
// keeps their class names in step. Without a theme in the settings the light one is used here, and
// WriteSheet adds the dark one for readers who prefer it.
static const Theme *PageTheme(const RenderSettings *run)
{
    return run->theme ? run->theme : FindTheme("light");
}

static void WriteEscaped(Output *out, const char *text, size_t length)
{
    // Start of the run not yet written. Ordinary bytes go out in one piece when a special one or
    // the end is met: "a<b" is written as "a", the entity, then "b". The double quote is replaced
    // too, so the result also fits inside a double-quoted attribute.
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
    // room is the size of the name's field, so a name that fills it without a final zero still
    // ends there.
    for (size_t i = 0; i < room && name[i]; i++) {
        unsigned char c = (unsigned char)name[i];
        if (c >= 'A' && c <= 'Z')
            c = (unsigned char)(c + 'a' - 'A');
        // A dash is added only after a letter or digit, so none leads and none is doubled; the
        // loop below takes off a last one. "C++ (old)" gives "c-old". Bytes above ASCII count as
        // separators, so a name made of them alone gives an empty slug.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            slug += (char)c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

/* The class of each style; two styles never share one. */
static std::vector<std::string> StyleClasses(const Language *language)
{
    std::vector<std::string> classes;
    // Without a language the classes are those of the named styles, for a sheet that serves no
    // file in particular.
    int32_t count = language ? language->styleCount : NamedStyles();
    if (count > MAX_PAINTED_STYLES)
        count = MAX_PAINTED_STYLES;
    for (int32_t i = 0; i < count; i++) {
        std::string slug = language ? Slug(language->styles[i].name, sizeof language->styles[i].name)
                                    : Slug(StyleName(i), 32);
        if (slug.empty())
            slug = "style-" + std::to_string(i);
        std::string name = "gs-" + slug;
        // Different names can fold to one slug: if style 3 is "Comment" and style 7 "comment", the
        // second becomes "gs-comment-7".
        for (int32_t j = 0; j < i; j++)
            if (classes[(size_t)j] == name)
                name += "-" + std::to_string(i);
        classes.push_back(name);
    }
    return classes;
}

static std::string HexColour(Rgb rgb)
{
    // Seven characters and the final zero fill this exactly.
    char text[8];
    snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

static std::string LookCss(const ThemeLook *look, const StyleEntry *entry)
{
    // Each declaration ends in a semicolon, so they can be joined in any number; a look with
    // nothing to show gives an empty string, which callers take as no rule.
    std::string css;
    if (look->coloured)
        css += "color:" + HexColour(look->colour) + ";";
    if (look->hasBackground)
        css += "background-color:" + HexColour(look->background) + ";";
    if (entry) { /* the module's own weight, which may be any */
        // 0 and 400 write nothing, 400 being CSS's normal weight; 1000 is the highest CSS accepts.
        if (entry->weight > 0 && entry->weight != 400)
            css += "font-weight:" + std::to_string(entry->weight > 1000 ? 1000 : entry->weight) + ";";
    } else if (look->bold)
        css += "font-weight:700;";
    if (look->italic)
        css += "font-style:italic;";
    int strike = entry && entry->strikeOut;
    // Both lines go in one declaration, because a second text-decoration would replace the first.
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
    // Sized by StyleClasses so that callers can index both vectors with one style number.
    int32_t count = (int32_t)StyleClasses(language).size();
    selection->clear();
    for (int32_t i = 0; i < count; i++) {
        // The module's own record counts only under a theme that takes its colours from the
        // module; elsewhere the entry is null and weight and strike-out come from the theme's look
        // or not at all.
        const StyleEntry *entry = language && theme->fromModule ? &language->styles[i] : NULL;
        ThemeLook look;
        LookOf(theme, i, entry, &look);
        std::string rule = LookCss(&look, entry);
        int onBlanks = look.hasBackground || look.underline || (entry && entry->strikeOut);
        // Handed back apart from the others, since it becomes a ::selection rule and not a class.
        if (i == STYLE_SELECTED_TEXT) {
            *selection = rule;
            rule.clear();
        } else if (i == STYLE_SPACE && !onBlanks)
            rule.clear();
        // Empty rules are kept as well, or the later styles would shift to wrong numbers.
        css.push_back(rule);
    }
    return css;
}

static std::string LanguageClass(const Language *language)
{
    // A name without ASCII letters or digits falls back to "x". The block's class and the scope of
    // its rules both come from here, so they agree.
    std::string slug = Slug(language->name, sizeof language->name);
    return "gs-lang-" + (slug.empty() ? std::string("x") : slug);
}

static const char k_fonts[] = "ui-monospace,SFMono-Regular,Menlo,Consolas,'Liberation Mono',"
                              "'DejaVu Sans Mono',monospace";

/* Line numbers sit in the block's padding, in a box that takes no room
 * on its line: the text starts at the block's edge, where tab stops are
 * counted from. Room for six digits. */
#define GUTTER_BOX "display:inline-block;width:6ch;margin-left:-8ch;margin-right:2ch;text-align:right"
// The box's own measures cancel out, -8 + 6 + 2 = 0, so the padding has to make the 8ch of room;
// the 1em repeats the block's side padding, which this declaration replaces.
#define GUTTER_PADDING "padding-left:calc(1em + 8ch);"

static std::string BlockCss(const Theme *theme, const RenderSettings *run)
{
    // Serves as the sheet's rule for the block and, with inline CSS, as its style attribute.
    std::string css = std::string("font-family:") + k_fonts +
                      ";font-size:0.875em;line-height:1.45;overflow-x:auto;padding:0.75em 1em;"
                      "border-radius:6px;color:" +
                      HexColour(theme->foreground) +
                      ";background-color:" + HexColour(theme->background) + ";";
    // Has to follow the padding shorthand above, which would reset the left side if it came later.
    if (run->number)
        css += GUTTER_PADDING;
    if (run->tabs > 0)
        css += "tab-size:" + std::to_string(run->tabs) + ";";
    return css;
}

/* The rules of one language's styles, scoped to its text for the module's
 * own colours, which differ between languages; a rule already written (by
 * a language before) is not written again. */
static void WriteStyleRules(Output *out, const Theme *theme, const Language *language,
                            std::vector<std::string> *written)
{
    // With other themes all languages share the pre.gs-code scope, so equal styles give equal text
    // and the check below drops the repeats.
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
        // The whole rule is compared, scope and colours included: one class with two different
        // looks gives two rules.
        for (const std::string &w : *written)
            seen |= w == rule;
        if (!seen) {
            OutputText(out, rule.c_str());
            written->push_back(rule);
        }
    }
}

static void WriteThemeRules(Output *out, const RenderSettings *run, const Theme *theme)
{
    OutputText(out, ("pre.gs-code {" + BlockCss(theme, run) + "}\n").c_str());
    // The sheet draws the number from the link's data-line attribute, so the link itself holds no
    // text.
    if (run->number)
        OutputText(out, "pre.gs-code .gs-ln {text-decoration:none;color:inherit;opacity:0.6;"
                        "user-select:none}\n"
                        "pre.gs-code .gs-ln::before {content:attr(data-line);" GUTTER_BOX "}\n");
    // Begun anew for each theme, so a dark rule is not dropped for matching a light one.
    std::vector<std::string> written;
    for (const Language *language : run->languages)
        if (language)
            WriteStyleRules(out, theme, language, &written);
    // No files at all, as for a sheet on its own: the named styles are written. Files whose
    // language is null do not lead here, since the list still holds their entries.
    if (run->languages.empty())
        WriteStyleRules(out, theme, NULL, &written);
}

static void WriteSheet(Output *out, const RenderSettings *run, int page)
{
    if (page) {
        const Theme *page = PageTheme(run);
        OutputText(out, ("body {margin:2em;color:" + HexColour(page->foreground) +
                         ";background-color:" + HexColour(page->background) + "}\n")
                            .c_str());
        // A theme chosen by the user gets no media query and stays the same whatever the reader
        // prefers.
        if (run->theme == NULL)
            OutputText(out, ("@media (prefers-color-scheme: dark) {body {color:" +
                             HexColour(DarkTheme()->foreground) + ";background-color:" +
                             HexColour(DarkTheme()->background) + "}}\n")
                                .c_str());
    }
    WriteThemeRules(out, run, PageTheme(run));
    // The dark rules come after the light ones under the same selectors, so where the query holds
    // the later ones win.
    if (run->theme == NULL) {
        OutputText(out, "@media (prefers-color-scheme: dark) {\n");
        WriteThemeRules(out, run, DarkTheme());
        OutputText(out, "}\n");
    }
}

static void PrepareHtml(Painter *painter, const Language *language, const RenderSettings *run)
{
    // No styles: BeginFile sees a count of 0 and returns a null language for the walk.
    if (language == NULL) {
        ResetPainter(painter, 0);
        return;
    }
    const Theme *theme = PageTheme(run);
    std::vector<std::string> classes = StyleClasses(language);
    std::string selection;
    std::vector<std::string> css = StyleSheetOf(theme, language, &selection);
    ResetPainter(painter, (int32_t)classes.size());
    for (size_t i = 0; i < classes.size(); i++) {
        // A style with no CSS gets no span, which keeps empty markup out of the page.
        if (css[i].empty())
            continue;
        // The CSS needs no escaping in the attribute: LookCss builds it from fixed words, numbers
        // and hex colours, none of which holds a quote.
        std::string open = run->inlineCss ? "<span style=\"" + css[i] + "\">"
                                          : "<span class=\"" + classes[i] + "\">";
        ThemeLook look;
        LookOf(theme, (int32_t)i, &language->styles[i], &look);
        // The same test as onBlanks in StyleSheetOf: whether a blank in this style looks different
        // from a plain one.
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

int IsPageEncoding(const char *name)
{
    char folded[32];
    size_t length = strlen(name);
    // folded must also hold the final zero, so 31 characters is the longest name looked up; the
    // known labels are all shorter.
    if (length == 0 || length >= sizeof folded)
        return 0;
    // Runs to length inclusive to copy the final zero. Folding by hand keeps the result free of
    // the locale; "UTF-8" matches, while a label with blanks around it does not.
    for (size_t i = 0; i <= length; i++)
        folded[i] = name[i] >= 'A' && name[i] <= 'Z' ? (char)(name[i] + 'a' - 'A') : name[i];
    for (const char *known : k_encodings)
        if (strcmp(folded, known) == 0)
            return 1;
    return 0;
}

static void WriteHead(Output *out, const RenderSettings *run)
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
        // Without a title the page is named after its files, as in "a.c, b.c".
        for (size_t i = 0; !run->title && i < run->files.size(); i++) {
            if (i)
                OutputText(out, ", ");
            WriteEscapedText(out, DisplayName(run->files[i]));
        }
        OutputText(out, "</title>\n");
    }
    if (!run->inlineCss) {
        OutputText(out, "<style>\n");
        // A fragment leaves out the body rules, which would restyle the page it is put into.
        WriteSheet(out, run, !run->fragment);
        OutputText(out, "</style>\n");
    }
    if (!run->fragment)
        OutputText(out, "</head>\n<body>\n");
}

/* A line's gutter: a link to itself named by the file's anchor prefix, L
 * and the number, with the number itself drawn by the sheet (generated
 * content is not copied with the code) or, with no sheet, as text none can
 * select. Put together once and counted up in its text from line to line,
 * in the render's PageGutter. */

static void PrepareGutter(PageGutter *gutter, const std::string &anchor, int inlineCss)
{
    gutter->pieces[0] = (inlineCss ? "<a id=\"" : "<a class=\"gs-ln\" id=\"") + anchor + "L";
    gutter->pieces[1] = "\" href=\"#" + anchor + "L";
    gutter->pieces[2] = inlineCss ? "\" style=\"" GUTTER_BOX ";text-decoration:none;color:inherit;"
                                  "opacity:0.6;user-select:none;-webkit-user-select:none\">"
                                : "\" data-line=\"";
    gutter->pieces[3] = inlineCss ? "</a>" : "\"></a>";
    // Any text kept from the file before was built from other pieces; 0 makes the first line build
    // it again.
    gutter->line = 0;
}

static void SetGutterLine(PageGutter *gutter, uint64_t line)
{
    // LineNumber's digits end at end, and 24 bytes are enough for the 20 digits of the largest
    // 64-bit number.
    char room[24], *end = room + sizeof room;
    char *number = LineNumber(line, 0, end);
    gutter->digits = (size_t)(end - number);
    gutter->text = gutter->pieces[0];
    for (int i = 0; i < 3; i++) {
        // Kept as offsets, not pointers, so they hold when the text grows and when the whole
        // render is copied for painting ahead.
        gutter->at[i] = gutter->text.size();
        gutter->text.append(number, gutter->digits);
        gutter->text += gutter->pieces[i + 1];
    }
    gutter->line = line;
}

static void WriteGutter(Painter *painter)
{
    PageGutter *gutter = &((Render *)painter->owner)->pageGutter;
    uint64_t line = painter->line;
    if (gutter->line && line == gutter->line + 1) {
        char *text = &gutter->text[0];
        size_t last = gutter->digits; /* the digit the carry stops at, from 1 */
        // Passes over the nines at the end. From 1299, last goes from 4 to 2: the 2 becomes 3, the
        // two digits after it become 0, and the text reads 1300.
        while (last > 0 && text[gutter->at[0] + last - 1] == '9')
            last--;
        // All nines, such as 999: the longer number moves everything after it, so the text is
        // built again.
        if (last == 0) { /* one digit more */
            SetGutterLine(gutter, line);
        } else {
            // The three copies of the number are changed in place and keep their length, so the
            // offsets stay right.
            for (size_t at : gutter->at) {
                text[at + last - 1]++;
                for (size_t i = last; i < gutter->digits; i++)
                    text[at + i] = '0';
            }
            gutter->line = line;
        }
    } else if (line != gutter->line)
        SetGutterLine(gutter, line);
    OutputWrite(painter->out, gutter->text.data(), gutter->text.size());
}

static void StartHtml(Render *render)
{
    Painter *painter = &render->painter;
    StartPainter(painter, render->out, g_htmlText, 0); /* tab-size sets the stops: copies keep the tabs */
    painter->close = "</span>";
    // An opening span nests in the one before it and does not end it, so the closing tag has to be
    // written.
    painter->openCloses = 0;
    // StartRender has cleared gutter before this, so without numbers it stays null.
    if (render->settings.number)
        painter->gutter = WriteGutter;
}

/* A file's name in a page of several: "f2" for the second. */
static std::string FileAnchor(size_t index) { return "f" + std::to_string(index + 1); }

/* A page of several files starts with a list of them, each a link. */
static void WriteFileList(Output *out, const RenderSettings *run)
{
    OutputText(out, "<nav class=\"gs-files\"><ul>\n");
    for (size_t i = 0; i < run->files.size(); i++) {
        // The links count by place in settings.files and the headings by filesBegun, so files have
        // to be begun in the order of that list.
        OutputText(out, ("<li><a href=\"#" + FileAnchor(i) + "\">").c_str());
        WriteEscapedText(out, DisplayName(run->files[i]));
        OutputText(out, "</a></li>\n");
    }
    OutputText(out, "</ul></nav>\n");
}

static void BeginPage(Render *render)
{
    WriteHead(render->out, &render->settings);
    if (render->settings.files.size() > 1)
        WriteFileList(render->out, &render->settings);
}

static void BeginHtmlFile(Render *render, const char *name, const Language *language)
{
    const RenderSettings *run = &render->settings;
    Output *out = render->out;
    // A single file keeps an empty anchor, and its lines are plainly L1, L2 and so on.
    render->painter.anchor.clear();
    if (run->files.size() > 1) {
        std::string anchor = FileAnchor(render->filesBegun);
        OutputText(out, ("<h2 class=\"gs-file\" id=\"" + anchor + "\">").c_str());
        WriteEscapedText(out, name);
        OutputText(out, "</h2>\n");
        // The heading's id is "f2" and the lines' ids begin with "f2-".
        render->painter.anchor = anchor + "-"; /* ids unique on the page */
    }
    // The class attribute is left open here for the language's class and closed below.
    OutputText(out, "<pre class=\"gs-code");
    if (language) {
        OutputByte(out, ' ');
        OutputText(out, LanguageClass(language).c_str());
    }
    OutputByte(out, '"');
    if (run->inlineCss) {
        OutputText(out, " style=\"");
        WriteEscapedText(out, BlockCss(PageTheme(run), run).c_str());
        OutputByte(out, '"');
    }
    OutputByte(out, '>');
    PrepareHtml(&render->painter, language, run);
    // After the anchor is settled, since the pieces copy it.
    PrepareGutter(&render->pageGutter, render->painter.anchor, run->inlineCss);
}

// EndFile has ended the painting by now, so this comes after the last of the text.
static void EndHtmlFile(Render *render) { OutputText(render->out, "</pre>\n"); }

static void EndPage(Render *render)
{
    if (!render->settings.fragment)
        OutputText(render->out, "</body>\n</html>\n");
}

// In the order of Formatter's fields: start, document, file, and the two ends.
const Formatter g_htmlFormatter = {StartHtml, BeginPage, BeginHtmlFile, EndHtmlFile, EndPage};

// Page is 0, so body rules are left out, as for a fragment.
void WriteStyleSheet(Render *render) { WriteSheet(render->out, &render->settings, 0); }
