// gensyn show on a terminal (through script's pseudo-terminal) and in
// pipes: themes, line numbers, tabs, control bytes, binary files, headers,
// paging, quiet runs, and output that is its own input.
#include "tool_fixture.h"
#include "render/themes.h"

#include <cmath>

namespace {

// What a terminal received, with the line discipline's CR LF undone.
std::string Received(std::string text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); i++)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    return plain;
}

struct ThemeCase {
    const char *name;
    std::vector<std::string> options;
    std::vector<std::string> env;
    const char *keyword; // the escape before "int"
    const char *comment; // the escape before "//"
};

const ThemeCase kThemeCases[] = {
    {"DefaultIsThePalette", {}, {}, "\x1b[0;1;94m", "\x1b[0;3;90m"},
    {"DefaultOnTrueColour", {}, {"COLORTERM=truecolor"}, "\x1b[0;1;94m", "\x1b[0;3;90m"},
    {"DarkTrueColour", {"--theme=dark"}, {"COLORTERM=truecolor"}, "\x1b[0;1;38;2;108;176;255m",
     "\x1b[0;3;38;2;140;191;122m"},
    {"Dark256", {"--theme=dark"}, {"TERM=xterm-256color"}, "\x1b[0;1;38;5;75m",
     "\x1b[0;3;38;5;107m"},
    {"LightFromVariable", {}, {"GENSYN_THEME=light", "COLORTERM=24bit"},
     "\x1b[0;1;38;2;10;79;168m", "\x1b[0;3;38;2;42;115;52m"},
    {"OptionOverVariable", {"--theme=default"}, {"GENSYN_THEME=light"}, "\x1b[0;1;94m",
     "\x1b[0;3;90m"},
    // A soft green stays green on 16 colours, however near grey it lies.
    {"DarkOn16Colours", {"--theme=dark"}, {"TERM=linux"}, "\x1b[0;1;94m", "\x1b[0;3;32m"},
    {"EditorOnVt100", {"--theme=editor"}, {"TERM=vt100"}, "\x1b[0;1;34m", "\x1b[0;1;3;32m"},
};

class Themes : public Tool, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(Themes, Escapes)
{
    const ThemeCase &c = GetParam();
    folder.Write("a.c", "int x; // c\n");
    std::vector<std::string> args = {"show", "--color=always"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.c");
    ToolResult r = Run(args, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(c.keyword) + "int\x1b[0m x; " + c.comment + "// c\x1b[0m\n");
}

INSTANTIATE_TEST_SUITE_P(Tool, Themes, ::testing::ValuesIn(kThemeCases),
                         [](const auto &info) { return info.param.name; });

// Listed by the tool, show and html alike; an unknown one refused with
// one pointer to the list.
TEST_F(Tool, ThemesListedAndUnknownRefused)
{
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--list-themes"}, {"show", "--list-themes"},
          {"html", "--list-themes"}}) {
        ToolResult r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0];
        for (const char *name : {"default ", "editor ", "dark ", "light "})
            EXPECT_NE(r.out.find(name), std::string::npos) << args[0] << r.out;
    }
    for (const char *command : {"show", "html"}) {
        ToolResult r = Run({command, "--theme=neon", "x"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("no theme 'neon' ('gensyn --list-themes' lists them)"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Count(r.err, "see"), 1u) << r.err;
    }
}

struct LayoutCase {
    const char *name;
    std::vector<std::string> options;
    bool terminal;
    const char *text;
    const char *shown;
};

const LayoutCase kLayoutCases[] = {
    {"Numbers", {"-n", "--color=never"}, false, "a\n\nb", "   1  a\n   2  \n   3  b"},
    {"NumbersDimmed", {"--number", "--color=always"}, false, "x\n",
     "\x1b[0;2m   1\x1b[0m  x\n"},
    {"Tabs", {"--tabs=4"}, false, "a\tb\n\xc3\xa9\tc\n\t\td\n", "a   b\n\xc3\xa9   c\n        d\n"},
    {"TabsKeptByDefault", {}, false, "a\tb\n", "a\tb\n"},
    // Under -n the stops count from the text, not from the gutter.
    {"TabsAfterNumbers", {"-n", "--color=never"}, false, "\tx\nab\ty\n",
     "   1          x\n   2  ab      y\n"},
    {"TabsAfterNumbersWidth", {"-n", "--tabs=4", "--color=never"}, false, "\tx\n",
     "   1      x\n"},
    {"TabsAfterControls", {"--tabs=4", "--color=always"}, true, "\x01\tx\n\xc2\xa9\ty\n",
     "^A  x\n\xc2\xa9   y\n"},
    // A file may not drive the terminal: control bytes but tab shown visibly.
    {"ControlVisibleOnTerminal", {"--color=always"}, true, "a\x1b]0;t\x07\tb\x7f\n",
     "a^[]0;t^G\tb^?\n"},
    {"ControlRawOnRequest", {"--raw-control-chars"}, true, "a\x1b[2J\n", "a\x1b[2J\n"},
    {"ControlRawWithoutColour", {"--color=never"}, true, "a\x1b[2J\n", "a\x1b[2J\n"},
    {"ControlRawInPipe", {"--color=always"}, false, "a\x1b[2J\x01\n", "a\x1b[2J\x01\n"},
};

class Layout : public Tool, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, Shown)
{
    const LayoutCase &c = GetParam();
    folder.Write("in.txt", c.text);
    std::vector<std::string> args = {"show", "--paging=never"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("in.txt");
    ToolResult r = Run(args, {}, "", c.terminal);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string shown = c.terminal ? Received(r.out) : r.out;
    if (c.terminal) // the header line
        shown = shown.substr(shown.find('\n') + 1);
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Tool, Layout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto &info) { return info.param.name; });

// C1 controls in UTF-8 (U+009B is a CSI to some terminals) shown too, also
// when a token boundary falls between their two bytes.
TEST_F(Tool, C1ControlsVisibleOnTerminal)
{
    const std::string text = "a\xc2\x9b""2J \xc2\xa0\xc3\xa9 x\xc2\x9d\n";
    for (const char *file : {"in.txt", "in.c"}) {
        folder.Write(file, text);
        ToolResult r = Run({"show", "--paging=never", file}, {}, "", true);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string shown = WithoutEscapes(Received(r.out));
        EXPECT_EQ(shown.substr(shown.find('\n') + 1), "a<U+009B>2J \xc2\xa0\xc3\xa9 x<U+009D>\n")
            << file;
    }
    ToolResult r = Run({"show", "--color=always", "in.c"});
    EXPECT_EQ(WithoutEscapes(r.out), text);
}

TEST_F(Tool, HeadersOnTerminalOnly)
{
    folder.Write("a.c", "int\n");
    folder.Write("notes.txt", "x\n");
    ToolResult r = Run({"show", "--color=never", "a.c", "notes.txt"}, {}, "", true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Received(r.out), "a.c (cish)\nint\n\nnotes.txt\nx\n");
    r = Run({"show", "--color=never", "a.c", "notes.txt"});
    EXPECT_EQ(r.out, "int\nx\n");
}

TEST_F(Tool, BinaryRefusedOnTerminal)
{
    folder.Write("blob.c", std::string("int\0x\n", 6));
    ToolResult r = Run({"show", "blob.c"}, {}, "", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gensyn: blob.c: binary file, not shown\n");
    EXPECT_EQ(r.out.find("int"), std::string::npos) << r.out;
    r = Run({"show", "--binary=show", "blob.c"}, {}, "", true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(WithoutEscapes(r.out).find("int^@x"), std::string::npos) << r.out;
}

TEST_F(Tool, PagedThroughThePager)
{
    folder.Write("a.c", "int\n");
    ToolResult r = Run({"show", "--color=never", "--paging=always", "a.c"},
                       {"GENSYN_PAGER=sed s/^/P:/", "PAGER=false"}, "", true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Received(r.out), "P:a.c (cish)\nP:int\n");
    // Never off a terminal, whatever is asked.
    r = Run({"show", "--paging=always", "a.c"}, {"GENSYN_PAGER=sed s/^/P:/"});
    EXPECT_EQ(r.out, "int\n");
    // LESS=FRX for less, unless the user has a LESS.
    r = Run({"show", "--color=never", "--paging=always", "a.c"}, {"PAGER=echo $LESS"}, "", true);
    EXPECT_EQ(Received(r.out), "FRX\n");
}

// auto: a pager only for output that takes more rows than the screen has,
// counting a long line by the rows it wraps to on 80 columns (the header
// takes one too).
TEST_F(Tool, PagedWhenLongerThanTheScreen)
{
    const std::string x80(80, 'x');
    const struct {
        std::string text;
        bool paged;
    } cases[] = {
        {"a\n", false},
        {"a\nb\nc\n", false}, // 4 rows of 5
        {"a\nb\nc\nd\n", true},
        {x80 + "\nb\n", false},        // 80 characters take one row
        {x80 + "x\nb\nc\n", true},    // 81 take two
        {x80 + x80 + x80 + "\n", false},
        {std::string(340, 'x') + "\n" + std::string(340, 'y') + "\n", true},
        {"\t\t\t\t\t\t\t\t\t\t\tz\n", false}, // tabs stop at the edge
    };
    for (const auto &c : cases) {
        folder.Write("f.txt", c.text);
        ToolCall call;
        call.args = {"show", "--color=never", "f.txt"};
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules", "GENSYN_PAGER=sed s/^/P:/"};
        call.terminal = true;
        call.rows = 5;
        ToolResult r = RunTool(folder.path, call);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string shown = Received(r.out);
        EXPECT_EQ(shown.rfind("P:", 0) == 0, c.paged) << c.text.substr(0, 20) << shown;
        EXPECT_NE(shown.find(c.text.substr(0, c.text.find('\n'))), std::string::npos) << shown;
    }
}

// A pager that quits before reading everything is no error.
TEST_F(Tool, PagerQuittingEarlyIsQuiet)
{
    folder.Write("big.c", std::string(4 << 20, 'x') + "\n");
    ToolResult r = Run({"show", "--paging=always", "big.c"}, {"GENSYN_PAGER=true"}, "", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// A pager that cannot start or dies at once: the text is shown directly,
// all of it, small or larger than a pipe holds, and the run succeeds.
TEST_F(Tool, FailingPagerLeavesTheTextShown)
{
    std::string big;
    for (int i = 0; i < 30000; i++)
        big += "line " + std::to_string(i) + "\n";
    folder.Write("small.txt", "only\n");
    folder.Write("big.txt", big);
    for (const char *pager : {"nosuchpager", "false", "exit 3"})
        for (const char *paging : {"--paging=always", "--paging=auto"})
            for (const char *file : {"small.txt", "big.txt"}) {
                ToolCall call;
                call.args = {"show", "--color=never", paging, file};
                call.env = {std::string("GENSYN_PAGER=") + pager};
                call.terminal = true;
                call.rows = 1; // auto pages both
                ToolResult r = RunTool(folder.path, call);
                std::string shown = Received(r.out);
                std::string expected = std::string(file) + "\n" +
                                       (file[0] == 's' ? std::string("only\n") : big);
                EXPECT_EQ(r.status, 0) << pager << " " << paging << " " << file << r.err;
                EXPECT_TRUE(shown == expected) << pager << " " << paging << " " << file
                                               << ": " << shown.substr(0, 200);
            }
}

// As a LESSOPEN filter: nothing on standard error for an ordinary file, a
// folder reported once.
TEST_F(Tool, QuietInPipes)
{
    folder.Write("notes.txt", "plain\n");
    ToolResult r = Run({"show", "--color=always", "notes.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "plain\n");
    EXPECT_EQ(r.err, "");
    r = Run({"show", "--color=always", "modules"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gensyn: modules: Is a directory\n");
}

struct SameFileCase {
    const char *name;
    std::vector<std::string> args;
    const char *appendTo; // standard output appended to this file
    const char *named;    // the input as the message names it
};

const SameFileCase kSameFileCases[] = {
    {"Show", {"show", "a.c"}, "a.c", "a.c"},
    {"ShowThroughLink", {"show", "link.c"}, "a.c", "link.c"},
    {"Tokens", {"tokens", "a.c"}, "a.c", "a.c"},
    {"HtmlOutputOption", {"html", "-o", "a.c", "a.c"}, nullptr, "a.c"},
    {"HtmlOutputThroughLink", {"html", "-o", "link.c", "a.c"}, nullptr, "a.c"},
};

class SameFile : public Tool, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFile, Refused)
{
    const SameFileCase &c = GetParam();
    const std::string text = "int x;\n";
    std::string a = folder.Write("a.c", text);
    ASSERT_EQ(system(("ln -s a.c " + folder.path + "/link.c").c_str()), 0);
    ToolCall call;
    call.args = c.args;
    call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
    if (c.appendTo)
        call.appendTo = c.appendTo;
    ToolResult r = RunTool(folder.path, call);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gensyn: " + std::string(c.named) + ": input file is output file\n");
    EXPECT_EQ(ReadFileBytes(a), text);
}

INSTANTIATE_TEST_SUITE_P(Tool, SameFile, ::testing::ValuesIn(kSameFileCases),
                         [](const auto &info) { return info.param.name; });

// A page is written whole or not at all.
TEST_F(Tool, HtmlLeavesTheOldPageOnFailure)
{
    std::string page = folder.Write("page.html", "old page\n");
    folder.Write("a.c", "int\n");
    ToolResult r = Run({"html", "-o", "page.html", "a.c", "missing.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gensyn: missing.c: No such file or directory\n");
    EXPECT_EQ(ReadFileBytes(page), "old page\n");
    EXPECT_EQ(system(("test $(ls " + folder.path + " | wc -l) -eq 3").c_str()), 0)
        << "a temporary file was left behind";
    r = Run({"html", "-o", "page.html", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFileBytes(page).find("<span class=\"gs-keyword\">int</span>"), std::string::npos);
    // Through a link, the file it leads to is replaced, not the link.
    ASSERT_EQ(system(("ln -s page.html " + folder.path + "/link.html").c_str()), 0);
    r = Run({"html", "-o", "link.html", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(system(("test -L " + folder.path + "/link.html").c_str()), 0);
    // A device is written in place: nothing to put beside it.
    r = Run({"html", "-o", "/dev/null", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// With standard error closed, the page could be the file behind its
// descriptor: no message may land in it.
TEST_F(Tool, ClosedDescriptorsKeepMessagesOutOfThePage)
{
    folder.Write("a.c", "int\n");
    for (std::vector<std::string> files : {std::vector<std::string>{"a.c"}, {"a.c", "missing.c"}}) {
        ToolCall call;
        call.args = {"html", "-o", "page.html"};
        call.args.insert(call.args.end(), files.begin(), files.end());
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
        call.closedError = true;
        ToolResult r = RunTool(folder.path, call);
        std::string page = ReadFileBytes(folder.path + "/page.html");
        EXPECT_EQ(page.find("gensyn:"), std::string::npos) << page;
        EXPECT_EQ(r.status, files.size() == 1 ? 0 : 1);
    }
}

TEST_F(Tool, WriteErrorsFail)
{
    folder.Write("a.c", "int\n");
    for (const char *command : {"show", "tokens", "html"}) {
        ToolCall call;
        call.args = {command, "a.c"};
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
        call.appendTo = "/dev/full";
        ToolResult r = RunTool(folder.path, call);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
}

// Output lost is a failure whatever printed it, and a closed standard
// output is lost output (as for cat), not a write to nowhere.
TEST_F(Tool, LostOutputFails)
{
    folder.Write("a.c", "int\n");
    struct Case {
        std::vector<std::string> args;
        bool closed;
        const char *error;
    } cases[] = {
        {{"--help"}, false, "No space left on device"},
        {{"show", "--help"}, false, "No space left on device"},
        {{"help", "tokens"}, false, "No space left on device"},
        {{"--version"}, false, "No space left on device"},
        {{"help", "format"}, false, "No space left on device"},
        {{"show", "a.c"}, true, "writing the output: Bad file descriptor"},
        {{"tokens", "a.c"}, true, "writing the output: Bad file descriptor"},
        {{"html", "a.c"}, true, "writing the output: Bad file descriptor"},
        {{"html", "a.c"}, false, "writing the output: No space left on device"},
        {{"--help"}, true, "Bad file descriptor"},
    };
    for (const Case &c : cases) {
        ToolCall call;
        call.args = c.args;
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
        if (c.closed)
            call.closedOutput = true;
        else
            call.appendTo = "/dev/full";
        ToolResult r = RunTool(folder.path, call);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.closed;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args[0] << ": " << r.err;
    }
    // Nothing written to it, nothing lost: a page into its file.
    ToolCall call;
    call.args = {"html", "-o", "page.html", "a.c"};
    call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
    call.closedOutput = true;
    EXPECT_EQ(RunTool(folder.path, call).status, 0);
}

// A language whose module refuses its description: the file is not
// coloured, and every command says so in its status.
TEST_F(Tool, RefusedLanguageFails)
{
    AddLanguage(folder, "broken", "[FileTypes]\nTypes=*.bad\n[Comments]\nBeginning=/*\n");
    folder.Write("a.bad", "x\n");
    for (const char *command : {"show", "html", "tokens"}) {
        ToolResult r = Run({command, "a.bad"});
        EXPECT_EQ(r.status, 1) << command << r.err;
        EXPECT_NE(r.err, "") << command;
    }
}

} // namespace

namespace {

// On 256 colours every colour of every theme keeps its hue: the nearest by
// perceived difference, a grey only for a grey.
TEST(Colours, Every256ColourKeepsItsHue)
{
    for (int t = 0; const Theme *theme = ThemeAt(t); t++)
        for (const ThemeLook &look : theme->looks)
            for (int layer = 0; layer < 2; layer++) {
                if (!(layer ? look.hasBackground : look.coloured))
                    continue;
                Rgb colour = layer ? look.background : look.colour;
                Rgb drawn;
                PaletteColour256(NearestOf256(colour), &drawn);
                EXPECT_EQ(IsGrey(drawn), IsGrey(colour)) << theme->name;
                // Near, as near as the cube allows: its levels are far apart in
                // the dark (0, 95), where backgrounds and brown text lie.
                if (layer == 0) {
                    EXPECT_LT(PerceivedDifference(colour, drawn), 15.0) << theme->name;
                }
            }
    const struct {
        Rgb colour;
        int index;
    } known[] = {
        {{0x2A, 0x73, 0x34}, 22}, // plain RGB distance made it grey 238
        {{0xFF, 0x00, 0x00}, 196},
        {{0x80, 0x80, 0x80}, 244},
        {{0x00, 0x00, 0x00}, 16},
        {{0xFF, 0xFF, 0xFF}, 231},
    };
    for (const auto &k : known)
        EXPECT_EQ(NearestOf256(k.colour), k.index) << k.index;
}

double Luminance(Rgb c)
{
    auto channel = [](int v) {
        double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

double Contrast(Rgb a, Rgb b)
{
    double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every style of every exact theme reads on its background (4.5:1); the
// 16-colour default reads on black and on white (3:1) with xterm's colours.
TEST(Colours, EveryThemeReadable)
{
    const Rgb xterm[16] = {{0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
                           {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
                           {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                           {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    int exact = 0;
    for (int t = 0; const Theme *theme = ThemeAt(t); t++) {
        if (theme->fromModule)
            continue;
        exact += theme->exact;
        if (theme->exact) {
            EXPECT_GE(Contrast(theme->foreground, theme->background), 4.5) << theme->name;
        }
        for (int32_t style = 0; style < MAX_THEME_STYLES; style++) {
            ThemeLook look;
            LookOf(theme, style, NULL, &look);
            if (theme->exact && look.coloured) {
                EXPECT_GE(Contrast(look.colour, theme->background), 4.5)
                    << theme->name << " " << StyleName(style);
            }
            int sgr = look.palette;
            if (!theme->exact && sgr && sgr != 7) {
                Rgb colour = xterm[sgr >= 90 ? sgr - 90 + 8 : sgr - 30];
                for (Rgb background : {Rgb{0, 0, 0}, Rgb{255, 255, 255}}) {
                    EXPECT_GE(Contrast(colour, background), 3.0) << theme->name << " " << style;
                }
            }
        }
    }
    EXPECT_GE(exact, 8);
}

} // namespace

namespace {

struct BackgroundCase {
    const char *name;
    const char *answers; // what the stand-in terminal answers
    std::vector<std::string> env;
    std::vector<std::string> options;
    const char *keyword; // the escape before "int", or "" for none
    bool asked;          // OSC 11 was sent
};

const char kDarkKeyword[] = "\x1b[0;1;38;2;108;176;255m";
const char kLightKeyword[] = "\x1b[0;1;38;2;10;79;168m";
const char kDefaultKeyword[] = "\x1b[0;1;94m";

const BackgroundCase kBackgroundCases[] = {
    {"AnsweredDark", "rgb:1c1c/1c1c/1c1c", {}, {}, kDarkKeyword, true},
    {"AnsweredLight", "rgb:ffff/ffff/f0f0", {}, {}, kLightKeyword, true},
    {"AnsweredInTwoDigits", "rgb:fd/fd/fc", {}, {}, kLightKeyword, true},
    {"OscUnknown", "attributes", {}, {}, kDefaultKeyword, true},
    {"NoAnswerAtAll", "none", {}, {}, kDefaultKeyword, true},
    {"ColorFgBgDark", "rgb:ffff/ffff/ffff", {"COLORFGBG=15;0"}, {}, kDarkKeyword, false},
    {"ColorFgBgLight", "rgb:0000/0000/0000", {"COLORFGBG=0;default;15"}, {}, kLightKeyword,
     false},
    {"VariableWins", "rgb:0000/0000/0000", {"GENSYN_THEME=light"}, {}, kLightKeyword, false},
    {"OptionWins", "rgb:0000/0000/0000", {}, {"--theme=default"}, kDefaultKeyword, false},
    {"NotAskedWithoutColour", "rgb:0000/0000/0000", {}, {"--color=never"}, "", false},
};

class Backgrounds : public Tool, public ::testing::WithParamInterface<BackgroundCase> {};

// Dark or light as the terminal is, from COLORFGBG, else from its answer;
// the default where neither says; an explicit theme is never second-guessed.
TEST_P(Backgrounds, Followed)
{
    const BackgroundCase &c = GetParam();
    folder.Write("a.c", "int x;\n");
    ToolCall call;
    call.args = {"show", "--paging=never"};
    call.args.insert(call.args.end(), c.options.begin(), c.options.end());
    call.args.push_back("a.c");
    call.env = c.env;
    call.env.push_back("GENSYN_MODULES=" + folder.path + "/modules");
    call.env.push_back("COLORTERM=truecolor");
    call.answers = c.answers;
    ToolResult r = RunTool(folder.path, call);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("\x1b]11;?") != std::string::npos, c.asked) << r.out;
    if (c.keyword[0])
        EXPECT_NE(r.out.find(std::string(c.keyword) + "int"), std::string::npos) << r.out;
    else
        EXPECT_EQ(r.out.find("\x1b[0;1"), r.out.find("\x1b[0;1m")) << r.out; // the header only
}

INSTANTIATE_TEST_SUITE_P(Tool, Backgrounds, ::testing::ValuesIn(kBackgroundCases),
                         [](const auto &info) { return info.param.name; });

} // namespace

namespace {

// Text that is not UTF-8 is code page 1252, as the module reads it: shown
// as UTF-8 on a UTF-8 terminal, and in the page unless it names its
// encoding; UTF-8 text and other outputs keep their bytes.
TEST_F(Tool, Latin1TextShownAsUtf8)
{
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool terminal;
        std::string text, shown;
    } cases[] = {
        {{"show"}, {"LANG=C.UTF-8"}, true, "caf\xe9 \x80\x93x\x94\n",
         "caf\xc3\xa9 \xe2\x82\xac\xe2\x80\x9cx\xe2\x80\x9d\n"},
        {{"show"}, {"LANG=C.UTF-8"}, true, "caf\xc3\xa9\n", "caf\xc3\xa9\n"},
        {{"show", "--color=always"}, {"LANG=C.UTF-8"}, true, "\x81\n", "<U+0081>\n"}, // a control there too
        {{"show"}, {"LANG=C"}, true, "caf\xe9\n", "caf\xe9\n"},
        {{"show"}, {"LANG=C.UTF-8", "LC_ALL=en_US.ISO-8859-1"}, true, "caf\xe9\n", "caf\xe9\n"},
        {{"show"}, {"LANG=C.UTF-8"}, false, "caf\xe9\n", "caf\xe9\n"},
        {{"html", "--fragment"}, {}, false, "caf\xe9\n", "caf\xc3\xa9\n"},
        {{"html", "--fragment"}, {}, false, "caf\xc3\xa9\n", "caf\xc3\xa9\n"},
        // past the first eight bytes, which are read a word at a time
        {{"html", "--fragment"}, {}, false, "0123456789 caf\xe9\n", "caf\xc3\xa9\n"},
        {{"html", "--fragment"}, {}, false, "0123456789 caf\xc3\xa9\n", "caf\xc3\xa9\n"},
        {{"html", "--fragment", "--encoding=windows-1252"}, {}, false, "caf\xe9\n", "caf\xe9\n"},
    };
    for (const auto &c : cases) {
        folder.Write("l.txt", c.text);
        std::vector<std::string> args = c.args;
        if (args[0] == "show")
            args.insert(args.end(), {"--paging=never", "--theme=default"});
        args.push_back("l.txt");
        ToolResult r = Run(args, c.env, "", c.terminal);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string shown = c.terminal ? Received(r.out) : r.out;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << args[0] << " " << c.text << shown;
    }
}

} // namespace

namespace {

// The reading aids: line ranges, marked lines, everything visible, and
// what goes around the text.
TEST_F(Tool, ReadingAids)
{
    folder.Write("f.txt", "a\nb b\tc\r\nc\nd\n");
    const struct {
        std::vector<std::string> options;
        bool terminal;
        std::string shown; // the whole output, CR LF of the terminal undone
    } cases[] = {
        {{"-r", "2:3"}, false, "b b\tc\r\nc\n"},
        {{"-r", ":1", "--line-range=4:"}, false, "a\nd\n"},
        {{"-r", "3", "-n"}, false, "   3  c\n"},
        {{"-A", "-r", "2"}, false, "b\xc2\xb7" "b\xe2\x86\x92    c\xe2\x90\x8d\xe2\x90\x8a\r\n"},
        {{"-H", "3", "-r", "3:4", "--color=always"}, false, "\x1b[0;7mc\x1b[0m\nd\n"},
        {{"--style=plain", "-r", "1"}, true, "a\n"},
        {{"--style=numbers", "-r", "1"}, true, "   1  a\n"},
        {{"--style=header", "-r", "1"}, true, "f.txt\na\n"},
        {{"--style=grid,numbers", "-r", "1"}, true,
         "f.txt\n" + [] {
             std::string rule;
             for (int i = 0; i < 80; i++)
                 rule += "\xe2\x94\x80";
             return rule;
         }() + "\n   1 \xe2\x94\x82 a\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"show", "--paging=never"};
        if (c.terminal)
            args.push_back("--color=never");
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("f.txt");
        ToolResult r = Run(args, {}, "", c.terminal);
        ASSERT_EQ(r.status, 0) << c.options[0] << r.err;
        EXPECT_EQ(c.terminal ? Received(r.out) : r.out, c.shown) << c.options[0];
    }
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"-r", "0"}, {"-r", "3:2"}, {"-r", "x"}, {"-r", ":"},
          {"-H", "2:b"}, {"--style=fancy"}, {"--style=header,"}}) {
        bad.insert(bad.begin(), "show");
        bad.push_back("f.txt");
        ToolResult r = Run(bad);
        EXPECT_EQ(r.status, 2) << bad[1] << " " << bad[2];
        EXPECT_EQ(r.out, "");
    }
}

} // namespace

namespace {

// The configuration file: its options before the command line's, for show
// and html alike (each skipping the other's); a mistake named by its line
// and refused as on the command line; a file that cannot be read named.
TEST_F(Tool, ConfigurationFile)
{
    folder.Write("t.txt", "a\tb\n");
    ASSERT_EQ(system(("mkdir -p '" + folder.path + "/xdg/gensyn' '" + folder.path + "/folder'").c_str()), 0);
    folder.Write("xdg/gensyn/config", "# mine\n--tabs 4\n  -n  \n\n--paging=never\n--fragment\n");
    folder.Write("other", "--tabs=2\n");
    folder.Write("bad-value", "# fine\n--tabs x\n");
    folder.Write("unknown", "--frob\n");
    folder.Write("operand", "t.txt\n");
    const std::string xdg = "XDG_CONFIG_HOME=" + folder.path + "/xdg";
    const std::string named = "GENSYN_CONFIG_PATH=" + folder.path + "/";
    const struct {
        std::vector<std::string> args;
        std::string env;
        int status;
        std::string out, err; // err: a part of it
    } cases[] = {
        {{"show"}, xdg, 0, "   1  a   b\n", ""},
        {{"show", "--tabs=3"}, xdg, 0, "   1  a  b\n", ""}, // the command line wins
        {{"show", "--no-config"}, xdg, 0, "a\tb\n", ""},
        {{"show"}, named + "other", 0, "a b\n", ""},
        {{"html"}, xdg, 0, "<style>\npre.gs-code {", ""}, // a fragment: no page around
        {{"html"}, xdg, 0, "tab-size:4;", ""},
        {{"show"}, named + "bad-value", 2, "", "/bad-value:2: error: '--tabs' takes a number"},
        {{"html"}, named + "unknown", 2, "", "/unknown:1: error: unknown option '--frob'"},
        {{"show"}, named + "operand", 2, "", "/operand:1: error: 't.txt' is no option"},
        {{"show"}, named + "folder", 0, "a\tb\n", "/folder: "},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("t.txt");
        ToolResult r = Run(args, {c.env});
        EXPECT_EQ(r.status, c.status) << c.env << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.env << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.env << r.err;
        if (c.err.empty())
            EXPECT_EQ(r.err, "") << c.env;
        else
            EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
    }
}

} // namespace

namespace {

// On 80 columns a long numbered line wraps with its rows under the text;
// never leaves it to the terminal, and a pipe is never wrapped.
TEST_F(Tool, LongLinesWrapUnderTheText)
{
    folder.Write("w.txt", std::string(150, 'x') + "\n");
    const std::string x74(74, 'x'), x73(73, 'x'), pillar = " \xe2\x94\x82 ";
    const struct {
        std::vector<std::string> options;
        bool terminal;
        std::string shown;
    } cases[] = {
        {{"-n"}, true, "   1  " + x74 + "\n      " + x74 + "\n      xx\n"},
        {{"--style=grid,numbers"}, true,
         "   1" + pillar + x73 + "\n    " + pillar + x73 + "\n    " + pillar + "xxxx\n"},
        {{"-n", "--wrap=never"}, true, "   1  " + std::string(150, 'x') + "\n"},
        {{"-n"}, false, "   1  " + std::string(150, 'x') + "\n"},
    };
    for (const auto &c : cases) {
        ToolCall call;
        call.args = {"show", "--paging=never", "--color=never"};
        call.args.insert(call.args.end(), c.options.begin(), c.options.end());
        call.args.push_back("w.txt");
        call.terminal = c.terminal;
        call.rows = c.terminal ? 24 : 0;
        ToolResult r = RunTool(folder.path, call);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string shown = c.terminal ? Received(r.out) : r.out;
        EXPECT_EQ(shown.substr(shown.size() < c.shown.size() ? 0 : shown.size() - c.shown.size()),
                  c.shown)
            << c.options.back();
    }
    EXPECT_EQ(Run({"show", "--wrap=sometimes", "w.txt"}).status, 2);
}

} // namespace

namespace {

// Themes of one's own, from the configuration folder: listed, chosen, over
// a bundled one of the same name; one with a mistake refused whole, each
// mistake named at its line, by show and by check alike.
TEST_F(Tool, ThemesOfOnesOwn)
{
    ASSERT_EQ(system(("mkdir -p '" + folder.path + "/xdg/gensyn/themes'").c_str()), 0);
    folder.Write("xdg/gensyn/themes/mine.theme",
                 "# a comment\n[Theme]\nSummary=my own\nBackground=#101010\n"
                 "[Styles]\nKeyword=#88aaff bold\nSelected text=background #334455\n");
    folder.Write("xdg/gensyn/themes/dark.theme", "[Styles]\nKeyword=#ff0000\n");
    folder.Write("xdg/gensyn/themes/broken.theme",
                 "[Theme]\nBackground=#10101\n[Styles]\nComnent=#888888\nKeyword=#88aaff shiny\n"
                 "[Colours]\n");
    folder.Write("a.c", "int x;\n");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.path + "/xdg",
                                          "COLORTERM=truecolor"};
    const std::string mistakes = "broken.theme:2: error: '#10101' is no colour (#rrggbb)\n";
    ToolResult r = Run({"--list-themes"}, env);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\nmine            my own\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("broken"), std::string::npos);
    EXPECT_NE(r.err.find(mistakes), std::string::npos) << r.err;

    r = Run({"show", "--color=always", "--theme=mine", "a.c"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\x1b[0;1;38;2;136;170;255mint\x1b[0m x;\n");
    r = Run({"show", "--color=always", "--theme=dark", "a.c"}, env);
    EXPECT_EQ(r.out, "\x1b[0;38;2;255;0;0mint\x1b[0m x;\n");
    r = Run({"show", "--theme=broken", "a.c"}, env);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no theme 'broken'"), std::string::npos) << r.err;

    r = Run({"check", folder.path + "/xdg/gensyn/themes/broken.theme"});
    EXPECT_EQ(r.status, 1);
    for (const char *line : {"broken.theme:2: error: '#10101' is no colour",
                             "broken.theme:4: error: unknown style 'Comnent'",
                             "broken.theme:5: error: 'shiny' is no colour",
                             "broken.theme:6: error: unknown section [Colours]"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    r = Run({"check", folder.path + "/xdg/gensyn/themes/mine.theme"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("mine.theme: no problems found"), std::string::npos);
}

} // namespace

namespace {

// git's changes in the gutter: a changed line, one removed above a line,
// one added; nothing for a file outside a work tree.
TEST_F(Tool, GitChangesInTheGutter)
{
    if (system("git --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no git here";
    std::string repo = folder.path + "/repo";
    folder.Write("plain.txt", "a\n");
    ASSERT_EQ(system(("mkdir -p '" + repo + "'").c_str()), 0);
    folder.Write("repo/f.txt", "a\nb\nc\nd\ne\n");
    ASSERT_EQ(system(("cd '" + repo + "' && git init -q . && git add f.txt && git -c " +
                      "user.email=t@t -c user.name=t commit -qm x")
                         .c_str()),
              0);
    folder.Write("repo/f.txt", "a\nB\nc\ne\nf\n");
    ToolResult r = Run({"show", "--style=changes,numbers", "repo/f.txt", "plain.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "     1  a\n~    2  B\n     3  c\n\xe2\x80\xbe    4  e\n+    5  f\n"
                     "     1  a\n");
    r = Run({"show", "--style=changes", "--color=always", "repo/f.txt"});
    EXPECT_NE(r.out.find("\x1b[0;32m+\x1b[0m f\n"), std::string::npos) << r.out;
}

} // namespace
