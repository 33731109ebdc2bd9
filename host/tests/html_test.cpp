// gensyn html: what a page holds, and the page as a real browser draws it
// in a light and a dark colour scheme.
#include "tool_fixture.h"

#include <cmath>
#include <set>
#include <unistd.h>

namespace {

// One run of 'gensyn html' on a file a.c. The strings are looked for one by one as plain text, so
// a row says nothing about the order in which they stand on the page.
struct PageCase {
    const char *name;
    // Put between "html" and the file name, in this order.
    std::vector<std::string> options;
    const char *text;
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

// The first field becomes part of the test's name, so it has to be unique here and made of letters
// and digits. The control characters of a.c come out as three-byte symbols: "\x01" in the text
// must appear as "\xe2\x90\x81", and the raw byte must not appear at all.
const PageCase kPageCases[] = {
    {"DarkForReadersWhoPreferIt", {}, "int\n",
     {"@media (prefers-color-scheme: dark)", "<meta name=\"color-scheme\" content=\"light dark\">",
      "overflow-x:auto", "ui-monospace,"},
     {}},
    {"OneThemeOnly", {"--theme=dark"}, "int\n", {"background-color:#1b1d22"},
     {"prefers-color-scheme", "#ffffff"}},
    // Numbers are links, drawn from an attribute so a copy takes only the code.
    {"NumberedLines", {"-n"}, "int\n\nx\n",
     {"<a class=\"gs-ln\" id=\"L1\" href=\"#L1\" data-line=\"1\"></a><span class=\"gs-keyword\">",
      "<a class=\"gs-ln\" id=\"L2\" href=\"#L2\" data-line=\"2\"></a>\n",
      "content:attr(data-line)", "user-select:none"},
     {"L4"}},
    {"NumberedLinesInline", {"-n", "--inline-css"}, "int\n",
     {"<a id=\"L1\" href=\"#L1\" style=\"", "user-select:none", "\">1</a><span style="},
     {"<style>"}},
    {"Title", {"--title", "A <b> & c"}, "int\n", {"<title>A &lt;b&gt; &amp; c</title>"},
     {"<title>a.c"}},
    {"ControlPictures", {}, "a\x1b[1m\x01\x7f\n", {"a\xe2\x90\x9b[1m\xe2\x90\x81\xe2\x90\xa1"},
     {"\x1b", "\x01", "\x7f"}},
    // Blanks that look the same outside a span are not in it, unless the
    // span goes on after them.
    {"BlanksOutsideSpans", {}, "int  x; int /* a */ /* b */  \n",
     {"<span class=\"gs-keyword\">int</span>  x; <span class=\"gs-keyword\">int</span> "
      "<span class=\"gs-comment\">/* a */ /* b */</span>  \n"},
     {" </span>"}},
    {"NoRulesForUnusedStyles", {}, "x\n", {".gs-keyword {", ".gs-comment {"},
     {".gs-space", ".gs-other", ".gs-selected-text", ".gs-ln"}},
};

// Tool gives each row its own fixture, and WithParamInterface hands the row to the test body.
class Page : public Tool, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Page, Holds)
{
    const PageCase &c = GetParam();
    folder.Write("a.c", c.text);
    std::vector<std::string> args = {"html"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.c");
    ToolResult r = Run(args);
    // Stop here on a failed run: on empty output every check for an absent string would pass and
    // tell nothing.
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *p : c.present)
        EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
    for (const char *a : c.absent)
        EXPECT_EQ(r.out.find(a), std::string::npos) << a << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Tool, Page, ::testing::ValuesIn(kPageCases),
                         [](const auto &info) { return info.param.name; });

// Each line's gutter is counted up from the one before: its three numbers
// agree and run on without a gap where they gain a digit, in both forms
// and in a second file, which starts again from 1.
TEST_F(Tool, LineNumbersAcrossWidths)
{
    // 1100 lines take the number through its gains of a digit, at 10, 100 and 1000.
    std::string text;
    for (int i = 1; i <= 1100; i++)
        text += "x\n";
    folder.Write("a.c", text);
    folder.Write("b.c", "x\nx\n");
    for (const char *css : {"", "--inline-css"}) {
        std::vector<std::string> args = {"html", "-n", "a.c", "b.c"};
        // The empty string stands for the form with a style sheet. It must not reach the tool,
        // where it would be one more, empty, argument.
        if (css[0])
            args.push_back(css);
        ToolResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The back-references make the three numbers agree: \1 is the file and \2 the line. A
        // gutter with id "f1-L10" but href "#f1-L11" does not match, so "f1:10" would be lacking
        // from what is seen.
        std::regex gutter(css[0] ? "<a id=\"(f[12])-L(\\d+)\" href=\"#\\1-L\\2\" style=\"[^\"]*\">\\2</a>"
                                 : "<a class=\"gs-ln\" id=\"(f[12])-L(\\d+)\" href=\"#\\1-L\\2\" "
                                   "data-line=\"\\2\"></a>");
        // Filled in page order as "file:line". Comparing whole vectors catches a gap, a repeat and
        // a wrong order alike.
        std::vector<std::string> seen, expected;
        for (auto m = std::sregex_iterator(r.out.begin(), r.out.end(), gutter);
             m != std::sregex_iterator(); ++m)
            seen.push_back((*m)[1].str() + ":" + (*m)[2].str());
        for (int i = 1; i <= 1100; i++)
            expected.push_back("f1:" + std::to_string(i));
        for (int i = 1; i <= 2; i++)
            expected.push_back("f2:" + std::to_string(i));
        EXPECT_EQ(seen, expected) << css;
    }
}

// The rules of every language on the page, each once: a String rule from
// the second file's language though the first has no strings.
TEST_F(Tool, RulesOfEveryLanguageOnce)
{
    // The second language has both a string and a keyword rule, so it shares one style with the C
    // file and brings one of its own.
    AddLanguage(folder, "quoted",
                "[FileTypes]\nTypes=*.q\n[Strings]\nBeginning=\"|\nEnd=\"|\n[Keywords]\nput\n");
    folder.Write("a.c", "int\n");
    folder.Write("b.q", "put \"x\"\n");
    // With one fixed theme the page has no separate part for the other colour scheme, so a count
    // of one per style is what merging the two languages must give.
    ToolResult r = Run({"html", "--theme=light", "a.c", "b.q"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.out, ".gs-keyword {"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, ".gs-string {"), 1u) << r.out;
    EXPECT_NE(r.out.find("<span class=\"gs-string\">&quot;x&quot;</span>"), std::string::npos)
        << r.out;
}

TEST_F(Tool, StyleSheetAlone)
{
    ToolResult r = Run({"html", "--css-only", "--theme=light"});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match only at the very start, so this asks that the sheet begins
    // with the rule for the whole block.
    EXPECT_EQ(r.out.rfind("pre.gs-code {", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("pre.gs-code .gs-keyword {color:#0a4fa8;font-weight:700;}"),
              std::string::npos)
        << r.out;
    // No tag may slip in: the output has to be usable as a style sheet by itself.
    EXPECT_EQ(r.out.find("<"), std::string::npos);
    // The module's own colours are a language's.
    r = Run({"html", "--css-only", "--theme=editor", "-l", "cish"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Here the selector carries the language's own class, gs-lang-cish, where the light theme
    // above uses gs-code for any language.
    EXPECT_NE(r.out.find("pre.gs-lang-cish .gs-keyword {color:#000099;font-weight:700;}"),
              std::string::npos)
        << r.out;
    // Without a language the editor theme has no colours to take, so the call is refused with
    // status 2 and the message names the option to add.
    r = Run({"html", "--css-only", "--theme=editor"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("name one with --language"), std::string::npos) << r.err;
}

TEST_F(Tool, EncodingsBrowsersKnow)
{
    // Plain ASCII text, so that the outcome depends on the encoding's name and not on what the
    // file holds.
    folder.Write("a.c", "int\n");
    for (const char *name : {"utf-8", "ISO-8859-1", "windows-1252", "Shift_JIS"})
        EXPECT_EQ(Run({"html", "--encoding", name, "a.c"}).status, 0) << name;
    // Refused by name, the empty one included; "latin-1" fails although "ISO-8859-1" passes.
    for (const char *name : {"utf-16", "x-klingon", "latin-1", ""}) {
        ToolResult r = Run({"html", "--encoding", name, "a.c"});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("is not an encoding name browsers know"), std::string::npos);
    }
}

// --- in a browser ----------------------------------------------------------------

struct Colour {
    // -1 marks a colour that was not found. Real channels run from 0 to 255, so it cannot be
    // mistaken for one, and looking at red is enough because the functions below set the three
    // together.
    int red = -1, green = -1, blue = -1;
    // Two colours that were not found are equal too, so equality alone does not show that either
    // was there.
    bool operator==(const Colour &o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

// Takes the form "#rrggbb" and nothing shorter: "#0a4fa8" gives 10, 79, 168. A string of another
// length, or without the '#', gives the colour that was not found.
Colour FromHex(const std::string &hex)
{
    Colour c;
    if (hex.size() == 7 && hex[0] == '#') {
        c.red = std::stoi(hex.substr(1, 2), nullptr, 16);
        c.green = std::stoi(hex.substr(3, 2), nullptr, 16);
        c.blue = std::stoi(hex.substr(5, 2), nullptr, 16);
    }
    return c;
}

// Relative luminance: the weights add up to 1, so black gives 0 and white gives 1. The channels
// must be real ones, not -1.
double Luminance(const Colour &c)
{
    auto channel = [](int v) {
        // Undoes the sRGB curve. Its straight part near black covers channel values up to 10,
        // since 10 / 255 is just under the limit and 11 / 255 is over it.
        double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

// From 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05). The order of the two
// does not matter, and the 0.05 keeps the divisor above zero for black.
double Contrast(const Colour &a, const Colour &b)
{
    double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colour a rule of the theme's style sheet sets for a property.
Colour RuleColour(const std::string &css, const std::string &selector, const std::string &property)
{
    // The " {" ends the selector, so "pre.gs-code" finds the rule of the block itself and not
    // "pre.gs-code .gs-keyword {".
    size_t rule = css.find(selector + " {");
    if (rule == std::string::npos)
        return Colour();
    // A match past this brace belongs to a later rule and counts as not found.
    size_t end = css.find('}', rule);
    // The ';' or '{' before the name is part of the search: without it "color" would also be found
    // inside "background-color". The '{' form is tried second, for a property that stands first in
    // its rule.
    size_t at = css.find(";" + property + ":", rule);
    if (at == std::string::npos || at > end)
        at = css.find("{" + property + ":", rule);
    if (at == std::string::npos || at > end)
        return Colour();
    // The 2 skips the character before the name and the colon after it, which leaves the seven
    // characters of "#rrggbb".
    return FromHex(css.substr(at + property.size() + 2, 7));
}

// "rgb(1, 2, 3)" after key in the page the browser dumped.
Colour Drawn(const std::string &dom, const std::string &key)
{
    // The key goes into the regular expression as it is, so it must hold no special characters. A
    // colour with an alpha part, "rgba(...)", does not match and stays at -1.
    std::smatch m;
    std::regex pattern(key + ":rgb\\((\\d+), (\\d+), (\\d+)\\)");
    Colour c;
    if (std::regex_search(dom, m, pattern)) {
        c.red = std::stoi(m[1]);
        c.green = std::stoi(m[2]);
        c.blue = std::stoi(m[3]);
    }
    return c;
}

// Leaves its findings in an attribute of the body, because the dumped page is the one thing that
// comes back from the browser. It needs a keyword and a comment on the page: querySelector gives
// null for a selector without a match, and the script would stop there.
const char kProbe[] =
    "<script>\n"
    "function look(selector, property) {\n"
    "  return getComputedStyle(document.querySelector(selector))[property].replace(/ /g, ' ');\n"
    "}\n"
    "document.body.setAttribute('data-probe', 'keyword:' + look('.gs-keyword', 'color') +\n"
    "  ' comment:' + look('.gs-comment', 'color') +\n"
    "  ' background:' + look('pre.gs-code', 'backgroundColor'));\n"
    "</script>\n";

const char kBrowser[] = "/usr/bin/chromium";

// The page as the headless browser leaves it after its scripts ran, in a
// light (blink "1") or dark ("0") colour scheme.
std::string DrawnDom(const TempFolder &folder, const std::string &page, const std::string &name,
                     const char *blink = "1")
{
    // Write returns the path of the file, which the address below needs.
    std::string file = folder.Write(name + ".html", page);
    // One home for each name and scheme, so the light and the dark run of a page share no profile.
    std::string home = folder.path + "/home-" + name + blink;
    // The settings, cache and profile go under the test's folder, away from those of the user. The
    // paths stand in single quotes and so must not hold one. Chromium does not start as root with
    // its sandbox on, hence the switch for that case.
    std::string command = "mkdir -p '" + home + "' && env HOME='" + home +
                          "' XDG_CONFIG_HOME='" + home + "' XDG_CACHE_HOME='" + home + "' " +
                          kBrowser +
                          " --headless --disable-gpu --disable-quic --no-first-run"
                          " --disable-background-networking --disable-component-update"
                          " --disable-sync --user-data-dir='" + home + "/profile'" +
                          (geteuid() == 0 ? " --no-sandbox" : "") +
                          " --blink-settings=preferredColorScheme=" + blink +
                          " --dump-dom 'file://" + file + "' 2>/dev/null >'" + home + "/dom'";
    // A failed run gives an empty page, in which the callers' searches find nothing.
    if (system(command.c_str()) != 0)
        return "";
    return ReadFileBytes(home + "/dom");
}

// Works on its own copy of the page. The script goes last in the body, so the elements it asks for
// have been parsed when it runs. The page must have a "</body>": insert throws on a position that
// was not found.
std::string WithProbe(std::string page, const std::string &script)
{
    page.insert(page.find("</body>"), "<script>\n" + script + "</script>\n");
    return page;
}

TEST_F(Tool, BrowserDrawsTheThemes)
{
    if (access(kBrowser, X_OK) != 0)
        GTEST_SKIP() << "no " << kBrowser << ": the page is not drawn in a browser here";
    // One keyword and one comment, the two things the probe looks up.
    folder.Write("a.c", "int x; /* note */\n");
    // No theme is named, so the page carries both schemes and the browser has to choose.
    ToolResult r = Run({"html", "-n", "a.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string page = r.out;
    page.insert(page.find("</body>"), kProbe);

    const struct {
        const char *scheme;
        const char *blink; // Blink's preferred colour scheme: 0 dark, 1 light
    } schemes[] = {{"light", "1"}, {"dark", "0"}};
    for (const auto &scheme : schemes) {
        // The expected colours come from a separate run with the theme fixed, so the browser's
        // choice is compared with that theme's own sheet.
        std::string css = Run({"html", "--css-only", std::string("--theme=") + scheme.scheme}).out;
        Colour keyword = RuleColour(css, "pre.gs-code .gs-keyword", "color");
        Colour comment = RuleColour(css, "pre.gs-code .gs-comment", "color");
        Colour background = RuleColour(css, "pre.gs-code", "background-color");
        ASSERT_NE(keyword.red, -1) << css;

        std::string dom = DrawnDom(folder, page, "probe", scheme.blink);
        Colour drawnKeyword = Drawn(dom, "keyword"), drawnComment = Drawn(dom, "comment"),
               drawnBackground = Drawn(dom, "background");
        // Also fails when the browser gave no page or the script did not run.
        ASSERT_NE(drawnKeyword.red, -1) << dom;
        EXPECT_TRUE(drawnKeyword == keyword) << scheme.scheme;
        EXPECT_TRUE(drawnComment == comment) << scheme.scheme;
        EXPECT_TRUE(drawnBackground == background) << scheme.scheme;
        // 4.5 is the usual least contrast for text of normal size.
        EXPECT_GE(Contrast(drawnKeyword, drawnBackground), 4.5) << scheme.scheme;
        EXPECT_GE(Contrast(drawnComment, drawnBackground), 4.5) << scheme.scheme;
    }
}

// Under -n a tab reaches the same column as the spaces it stands for, the
// line numbers apart, and --tabs sets the stops; a copy keeps the tab.
TEST_F(Tool, BrowserTabStopsFromTheText)
{
    if (access(kBrowser, X_OK) != 0)
        GTEST_SKIP() << "no " << kBrowser;
    // A tab, eight blanks and four blanks before the same keyword, so the left edges of the three
    // keywords show which column the tab reached.
    folder.Write("t.c", "\tint a;\n        int b;\n    int c;\n");
    // Takes the first three spans, the three keywords; the line numbers are links and not spans.
    // "tab" is the distance from the eight blanks and "four" the one from the four blanks.
    const char *script =
        "var k = document.querySelectorAll('pre span');\n"
        "var x = Array.prototype.map.call(k, function (e) { return e.getBoundingClientRect().left; });\n"
        "document.body.setAttribute('data-probe', 'tab:' + (x[0] - x[1]) + ' four:' + (x[0] - x[2]));\n";
    const struct {
        std::vector<std::string> options;
        // A pattern for the probe's text. With stops every 8 columns the tab lands on the second
        // line's keyword and to the right of the third's; with --tabs=4 it lands on the third's.
        const char *drawn;
    } cases[] = {
        {{"-n"}, "^tab:0 four:[1-9]"},
        {{"-n", "--inline-css"}, "^tab:0 four:[1-9]"},
        {{"-n", "--tabs=4"}, "four:0$"},
        {{}, "^tab:0 four:[1-9]"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"html"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("t.c");
        ToolResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The tab itself must still be in the page, right before the keyword's span; a page that
        // had put blanks in its place would be drawn the same but copy differently.
        EXPECT_NE(r.out.find(">\t<span"), std::string::npos) << r.out;
        std::string dom = DrawnDom(folder, WithProbe(r.out, script), "tabs");
        std::smatch m;
        // The attribute's value is taken out first, so that '^' and '$' in the patterns mean its
        // start and end and not those of the page.
        ASSERT_TRUE(std::regex_search(dom, m, std::regex("data-probe=\"([^\"]*)\""))) << dom;
        std::string drawn = m[1];
        EXPECT_TRUE(std::regex_search(drawn, std::regex(c.drawn))) << c.options.size() << " " << drawn;
    }
}

// Every coloured style of the exact themes reads on the theme's background.
TEST_F(Tool, ExactThemesReadable)
{
    for (const char *theme : {"--theme=light", "--theme=dark"}) {
        std::string css = Run({"html", "--css-only", theme}).out;
        Colour background = RuleColour(css, "pre.gs-code", "background-color");
        Colour text = RuleColour(css, "pre.gs-code", "color");
        ASSERT_NE(background.red, -1) << css;
        EXPECT_GE(Contrast(text, background), 4.5) << theme;
        for (const char *style : {"keyword", "comment", "string", "number", "type", "constant",
                                  "builtin", "preprocessor", "function"}) {
            Colour colour = RuleColour(css, std::string("pre.gs-code .gs-") + style, "color");
            // A style without a rule fails here, before -1 goes into the contrast.
            ASSERT_NE(colour.red, -1) << style << "\n" << css;
            EXPECT_GE(Contrast(colour, background), 4.5) << theme << " " << style;
        }
    }
}

} // namespace

namespace {

// A page of several numbered files: every id once, every link of the page
// to an id on it, a list of the files first; the browser finds the second
// file's line 2 from its address.
TEST_F(Tool, SeveralFilesOnePage)
{
    folder.Write("a.c", "int a;\nint b;\n");
    folder.Write("b.c", "x\ny\n");
    for (const char *css : {"", "--inline-css"}) {
        std::vector<std::string> args = {"html", "-n", "a.c", "b.c"};
        if (css[0])
            args.push_back(css);
        ToolResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // insert reports whether the id was new, which turns a second use of it into a failure.
        std::set<std::string> ids;
        std::regex id("id=\"([^\"]*)\"");
        for (auto m = std::sregex_iterator(r.out.begin(), r.out.end(), id);
             m != std::sregex_iterator(); ++m)
            EXPECT_TRUE(ids.insert((*m)[1]).second) << "twice: " << (*m)[1];
        // A second pass, after the ids are gathered: the list of files links forward to headings
        // that come later on the page.
        std::regex href("href=\"#([^\"]*)\"");
        for (auto m = std::sregex_iterator(r.out.begin(), r.out.end(), href);
             m != std::sregex_iterator(); ++m)
            EXPECT_EQ(ids.count((*m)[1]), 1u) << "nowhere: " << (*m)[1];
        for (const char *name : {"f1", "f2", "f1-L2", "f2-L2"})
            EXPECT_EQ(ids.count(name), 1u) << name;
        // A list that is not found gives npos, the greatest value there is, so the comparison
        // fails for that too.
        EXPECT_LT(r.out.find("<nav class=\"gs-files\"><ul>\n<li><a href=\"#f1\">a.c</a></li>\n"
                             "<li><a href=\"#f2\">b.c</a></li>"),
                  r.out.find("<h2 class=\"gs-file\" id=\"f1\">a.c</h2>"));
    }
    // One file keeps the short names.
    ToolResult one = Run({"html", "-n", "a.c"});
    EXPECT_NE(one.out.find("id=\"L2\" href=\"#L2\""), std::string::npos);
    EXPECT_EQ(one.out.find("gs-files"), std::string::npos);

    // The skip comes after the checks that need no browser, so those count on any machine.
    if (access(kBrowser, X_OK) != 0)
        GTEST_SKIP() << "no " << kBrowser;
    ToolResult r = Run({"html", "-n", "a.c", "b.c"});
    std::string file = folder.Write("several.html",
                                    WithProbe(r.out, "var t = document.getElementById(location.hash.slice(1));\n"
                                                     "document.body.setAttribute('data-probe', "
                                                     "'target:' + (t ? t.id + ' in ' + "
                                                     "t.closest('pre').previousElementSibling."
                                                     "textContent : 'none') + ';');\n"));
    std::string home = folder.path + "/home-several";
    // Put together here because DrawnDom has no place for the "#f2-L2" after the file name. Inside
    // the quotes the shell takes '#' as it is.
    std::string command = "mkdir -p '" + home + "' && env HOME='" + home + "' XDG_CONFIG_HOME='" +
                          home + "' XDG_CACHE_HOME='" + home + "' " + kBrowser +
                          " --headless --disable-gpu --no-first-run --disable-sync"
                          " --disable-background-networking --disable-component-update"
                          " --user-data-dir='" + home + "/profile'" +
                          (geteuid() == 0 ? " --no-sandbox" : "") + " --dump-dom 'file://" + file +
                          "#f2-L2' 2>/dev/null >'" + home + "/dom'";
    ASSERT_EQ(system(command.c_str()), 0);
    std::string dom = ReadFileBytes(home + "/dom");
    EXPECT_NE(dom.find("target:f2-L2 in b.c;"), std::string::npos) << dom.substr(0, 300);
}

} // namespace
