// gensyn show on a terminal (through script's pseudo-terminal) and in
// pipes: themes, line numbers, tabs, control bytes, binary files, headers,
// paging, quiet runs, and output that is its own input.
#include "tool_fixture.h"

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
    {"DefaultIsThePalette", {}, {}, "\x1b[0;1;34m", "\x1b[0;3;32m"},
    {"DefaultOnTrueColour", {}, {"COLORTERM=truecolor"}, "\x1b[0;1;34m", "\x1b[0;3;32m"},
    {"DarkTrueColour", {"--theme=dark"}, {"COLORTERM=truecolor"}, "\x1b[0;1;38;2;108;176;255m",
     "\x1b[0;3;38;2;140;191;122m"},
    {"Dark256", {"--theme=dark"}, {"TERM=xterm-256color"}, "\x1b[0;1;38;5;75m",
     "\x1b[0;3;38;5;108m"},
    {"LightFromVariable", {}, {"GENSYN_THEME=light", "COLORTERM=24bit"},
     "\x1b[0;1;38;2;10;79;168m", "\x1b[0;3;38;2;42;115;52m"},
    {"OptionOverVariable", {"--theme=default"}, {"GENSYN_THEME=light"}, "\x1b[0;1;34m",
     "\x1b[0;3;32m"},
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
    EXPECT_EQ(r.out, std::string(c.keyword) + "int \x1b[0mx; " + c.comment + "// c\x1b[0m\n");
}

INSTANTIATE_TEST_SUITE_P(Tool, Themes, ::testing::ValuesIn(kThemeCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, ThemesListedAndUnknownRefused)
{
    ToolResult r = Run({"show", "--list-themes"});
    EXPECT_EQ(r.status, 0);
    for (const char *name : {"default ", "editor ", "dark ", "light "})
        EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
    r = Run({"show", "--theme=neon", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no theme 'neon'"), std::string::npos) << r.err;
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
    r = Run({"show", "--paging=always", "a.c"}, {"PAGER=echo $LESS"}, "", true);
    EXPECT_EQ(Received(r.out), "FRX\n");
}

// auto: a pager only for output longer than the screen.
TEST_F(Tool, PagedWhenLongerThanTheScreen)
{
    folder.Write("short.txt", "a\n");
    folder.Write("long.txt", "a\nb\nc\nd\n");
    for (const char *file : {"short.txt", "long.txt"}) {
        ToolCall call;
        call.args = {"show", "--color=never", file};
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules", "GENSYN_PAGER=sed s/^/P:/"};
        call.terminal = true;
        call.rows = 3;
        ToolResult r = RunTool(folder.path, call);
        EXPECT_EQ(r.status, 0) << r.err;
        bool paged = std::string(file) == "long.txt";
        EXPECT_EQ(Received(r.out).rfind("P:", 0) == 0, paged) << r.out;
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
        {{"show", "a.c"}, true, "Bad file descriptor"},
        {{"tokens", "a.c"}, true, "Bad file descriptor"},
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
