// The gensyn tool as people use it: the real binary, real copies of the
// module, descriptions written into temporary folders.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tool_fixture.h"

namespace {

// --- Choosing the language ---------------------------------------------------

struct ChoiceCase {
    const char *name;
    const char *file;
    std::vector<std::string> options;
    // Compared as the beginning of the token's line in the listing, so the state and text after it
    // are left out.
    const char *firstToken; // what "foo" is in the chosen language
};

// The text is "foo bar" each time, and foo is a keyword in alpha but not in beta. Keyword
// therefore shows that alpha was chosen, and Other that it was not: x.al.be goes by .be, and
// --language beta overrides the .al that alpha claims.
const ChoiceCase kChoiceCases[] = {
    {"ByExtension", "x.al", {}, "1:1 Keyword length=3"},
    {"ExtensionCaseIgnored", "x.AL", {}, "1:1 Keyword length=3"},
    {"DescriptionCaseIgnored", "x.be", {}, "1:1 Other length=3"},
    {"WholeNameWithoutExtension", "Alphafile", {}, "1:1 Keyword length=3"},
    {"OnlyTheLastExtension", "x.al.be", {}, "1:1 Other length=3"},
    {"LanguageOptionOverrides", "x.al", {"--language", "beta"}, "1:1 Other length=3"},
    {"LanguageOptionForUnclaimed", "notes.txt", {"-l", "alpha"}, "1:1 Keyword length=3"},
};

class Choice : public Tool, public ::testing::WithParamInterface<ChoiceCase> {};

// The options go between the command and the file name. rfind with position 0 asks whether the
// line begins with firstToken; TokenAt gives an empty string when no token starts at 1:1, which
// then fails the comparison.
TEST_P(Choice, PicksTheLanguage)
{
    const ChoiceCase &c = GetParam();
    folder.Write(c.file, "foo bar\n");
    std::vector<std::string> args = {"tokens"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.file);
    ToolResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TokenAt(r.out, "1:1").rfind(c.firstToken, 0), 0u) << r.out;
}

// The last argument names each case by its name field instead of its index. GoogleTest wants these
// names unique within the suite and made of letters and digits, so the name fields of all the case
// tables here must keep to that.
INSTANTIATE_TEST_SUITE_P(Tool, Choice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto &info) { return info.param.name; });

// Colour is forced, yet the output must equal the file exactly: without a language no escape is
// written, and that is no error, the status being 0. The note goes to standard error, apart from
// the text. TokensNeedALanguage has the opposite outcome for the same kind of file.
TEST_F(Tool, UnclaimedFileShownPlainWithANote)
{
    folder.Write("notes.txt", "int x; /* y */\n");
    ToolResult r = Run({"show", "--color=always", "--verbose", "notes.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "int x; /* y */\n");
    EXPECT_NE(r.err.find("gensyn: notes.txt: no language claims this file"), std::string::npos)
        << r.err;
}

TEST_F(Tool, StandardInputWithLanguage)
{
    // The empty string stands for no file argument at all; it is not passed on. Both forms must
    // read standard input and give the same listing, without a file name before the position.
    for (const char *dash : {"-", ""}) {
        std::vector<std::string> args = {"tokens", "-l", "cish"};
        if (*dash)
            args.push_back(dash);
        ToolResult r = Run(args, {}, "while\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "1:1 Keyword length=5 state=3 comment=0 \"while\"\n");
    }
}

// --- State across lines ---------------------------------------------------------

struct StateCase {
    const char *name;
    const char *comments; // the Comments section's lines
    const char *text;
    const char *token;    // line:column of the token looked at
    // Only a prefix, checked as in Choice. The number after comment= counts the Beginning entries
    // from 0.
    const char *expected; // its line in tokens output, up to the text
};

const StateCase kStateCases[] = {
    {"BlockCommentGoesOn", "Beginning=/*|//|\nEnd=*/||\n", "a /* b\nc */ d\n", "2:1",
     "2:1 Comment length=1 state=2 comment=0"},
    {"BlockCommentClosesOnNextLine", "Beginning=/*|//|\nEnd=*/||\n", "a /* b\nc */ d\n", "2:6",
     "2:6 Other length=1 state=4 comment=0"},
    {"BlockCommentOverEmptyLine", "Beginning=/*|//|\nEnd=*/||\n", "/*\n\nx */\n", "3:1",
     "3:1 Comment length=1 state=2 comment=0"},
    {"LineCommentEndsWithLine", "Beginning=/*|//|\nEnd=*/||\n", "x // y\nz\n", "2:1",
     "2:1 Other length=1 state=4 comment=1"},
    {"LineCommentOverEmptyLine", "Beginning=/*|//|\nEnd=*/||\n", "// y\n\nz\n", "3:1",
     "3:1 Other length=1 state=4 comment=1"},
    {"IndexPastEndListEndsWithLine", "Beginning=/*|#|\nEnd=*/|\n", "# y\nz\n", "2:1",
     "2:1 Other length=1 state=4 comment=1"},
    {"NoEndListEndsWithLine", "Beginning=#|\n", "# y\nz\n", "2:1",
     "2:1 Other length=1 state=4 comment=0"},
    {"EmptyEndEntryFirst", "Beginning=--|{|\nEnd=|}|\n", "{ a\nb } -- c\nd\n", "3:1",
     "3:1 Other length=1 state=4 comment=0"},
    {"CrLfLineBreaks", "Beginning=/*|//|\nEnd=*/||\n", "// a\r\nb /* c\r\nd\r\n", "3:1",
     "3:1 Comment length=1 state=2 comment=0"},
};

class State : public Tool, public ::testing::WithParamInterface<StateCase> {};

TEST_P(State, CarriedOrReset)
{
    const StateCase &c = GetParam();
    // Claims *.x, which none of the fixture's three languages does, so the file name alone selects
    // this description. It has no [Keywords] section: a word can only come out as Comment or
    // Other.
    AddLanguage(folder, "lang", std::string("[FileTypes]\nTypes=*.x\n[Comments]\n") + c.comments);
    folder.Write("in.x", c.text);
    ToolResult r = Run({"tokens", "in.x"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TokenAt(r.out, c.token).rfind(c.expected, 0), 0u) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Tool, State, ::testing::ValuesIn(kStateCases),
                         [](const auto &info) { return info.param.name; });

// --- tokens ---------------------------------------------------------------------

TEST_F(Tool, TokensListsEveryToken)
{
    folder.Write("t.c", "int\tx; /* a\x01\"\\ */\n\nreturn // z\n");
    ToolResult r = Run({"tokens", "t.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1:1 Keyword length=3 state=3 comment=0 \"int\"\n"
                     "1:4 Space length=1 state=3 comment=0 \"\\t\"\n"
                     "1:5 Other length=1 state=4 comment=0 \"x\"\n"
                     "1:6 Other length=1 state=4 comment=0 \";\"\n"
                     "1:7 Space length=1 state=4 comment=0 \" \"\n"
                     "1:8 Comment length=2 state=2 comment=0 \"/*\"\n"
                     "1:10 Space length=1 state=2 comment=0 \" \"\n"
                     "1:11 Comment length=4 state=2 comment=0 \"a\\x01\\\"\\\\\"\n"
                     "1:15 Space length=1 state=2 comment=0 \" \"\n"
                     "1:16 Comment length=2 state=4 comment=0 \"*/\"\n"
                     "3:1 Keyword length=6 state=3 comment=0 \"return\"\n"
                     "3:7 Space length=1 state=3 comment=0 \" \"\n"
                     "3:8 Comment length=2 state=2 comment=1 \"//\"\n"
                     "3:10 Space length=1 state=2 comment=1 \" \"\n"
                     "3:11 Comment length=1 state=2 comment=1 \"z\"\n");
}

// Unlike show, tokens has nothing to list without a language, so the same message comes with
// status 1.
TEST_F(Tool, TokensNeedALanguage)
{
    folder.Write("notes.txt", "x\n");
    ToolResult r = Run({"tokens", "notes.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gensyn: notes.txt: no language claims this file"), std::string::npos);
}

// A line far longer than the read buffer is handed over in windows; every
// token must come out as the whole line would have given it.
TEST_F(Tool, LongLineTokensAsWhole)
{
    const int runs = 3000; // 3 MB
    std::string line = "/* ";
    // 1023 characters and a blank make runs of 1024 bytes. Each word stays below the longest
    // token, 1024 characters, so a word that comes out in pieces can only have been cut where one
    // window meets the next.
    for (int i = 0; i < runs; i++)
        line += std::string(1023, 'x') + " ";
    line += "*/ while";
    folder.Write("long.c", line + "\nint\n");
    ToolResult r = Run({"tokens", "long.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A word cut in two would give lengths other than 1023 and lower this count; one whose comment
    // state was lost would not have state=2 and would lower it too.
    size_t chunks = 0;
    for (size_t at = r.out.find("Comment length=1023 state=2"); at != std::string::npos;
         at = r.out.find("Comment length=1023 state=2", at + 1))
        chunks++;
    EXPECT_EQ(chunks, (size_t)runs);
    std::string end = std::to_string(3 + runs * 1024 + 1);
    EXPECT_NE(r.out.find("1:" + end + " Comment length=2 state=4 comment=0 \"*/\""),
              std::string::npos);
    // The state after the long line is right as well: the comment is closed, and int on the next
    // line is a keyword.
    EXPECT_NE(r.out.find("2:1 Keyword length=3 state=3"), std::string::npos);
}

// --- show -----------------------------------------------------------------------

struct ColourCase {
    const char *name;
    std::vector<std::string> options;
    std::vector<std::string> env;
    bool terminal;
    bool coloured;
};

// An explicit --color wins over everything else. Left to auto, colour needs a terminal, a TERM
// other than dumb and no NO_COLOR with a value; an empty NO_COLOR counts as unset. TERM=dumb takes
// effect because the runner puts the case's settings after its own TERM=xterm.
const ColourCase kColourCases[] = {
    {"AlwaysToFile", {"--color=always"}, {}, false, true},
    {"AlwaysDespiteNoColor", {"--color=always"}, {"NO_COLOR=1"}, false, true},
    {"NeverOnTerminal", {"--color=never"}, {}, true, false},
    {"AutoToFile", {}, {}, false, false},
    {"AutoOnTerminal", {"--color=auto"}, {}, true, true},
    {"AutoOnTerminalDefault", {}, {}, true, true},
    {"AutoNoColor", {}, {"NO_COLOR=1"}, true, false},
    {"AutoEmptyNoColorIgnored", {}, {"NO_COLOR="}, true, true},
    {"AutoDumbTerminal", {}, {"TERM=dumb"}, true, false},
};

class Colour : public Tool, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colour, Escapes)
{
    const ColourCase &c = GetParam();
    const std::string text = "int x; // c\nreturn\n";
    folder.Write("a.c", text);
    std::vector<std::string> args = {"show"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.c");
    ToolResult r = Run(args, c.env, "", c.terminal);
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the presence of an escape byte is compared, not the text: a terminal can turn each line
    // feed into a carriage return and line feed, so its output need not equal the file.
    EXPECT_EQ(r.out.find('\x1b') != std::string::npos, c.coloured) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Tool, Colour, ::testing::ValuesIn(kColourCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, ShowKeepsBytesAndResetsEveryLine)
{
    std::string text = "int x; /* a\nb */ return \xE9\r\n// z\n\x00\x01\xff\rint";
    // The explicit length keeps the NUL at the front, which would otherwise end the string at
    // once: NUL, z, z and the line feed are 4 bytes.
    text += std::string("\0zz\n", 4);
    folder.Write("a.c", text);
    ToolResult r = Run({"show", "--color=always", "a.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Taking the colour escapes out must give back the file byte for byte, with its lone 0xE9,
    // which is not UTF-8, and its mixed line breaks.
    EXPECT_EQ(WithoutEscapes(r.out), text);
    size_t start = 0;
    for (size_t nl = r.out.find('\n'); nl != std::string::npos; nl = r.out.find('\n', start)) {
        std::string line = r.out.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t last = line.rfind('\x1b');
        if (last != std::string::npos) {
            EXPECT_EQ(line.compare(last, 4, "\x1b[0m"), 0) << line;
        }
        start = nl + 1;
    }
}

struct DepthCase {
    const char *name;
    // A whole NAME=VALUE setting handed to the tool's environment; in two of the cases it sets
    // TERM, not COLORTERM.
    const char *colorterm;
    const char *comment; // the escape of a Comment: bold, italic, dark green
};

// In each escape 0 resets, 1 is bold and 3 italic; the rest is the colour. True colour gives
// 0;153;0, the #009900 that HtmlPage expects of the same theme. The 256-colour palette has no such
// green: 28 is 16 + 6 * 2, whose green level is 135, nearer to 153 than the next level, 175. With
// sixteen colours it is plain green, 32. The runner's clean environment keeps a COLORTERM of the
// developer's own terminal from deciding the palette cases.
const DepthCase kDepthCases[] = {
    {"TrueColor", "COLORTERM=truecolor", "\x1b[0;1;3;38;2;0;153;0m"},
    {"TwentyFourBit", "COLORTERM=24bit", "\x1b[0;1;3;38;2;0;153;0m"},
    {"Palette", "TERM=xterm-256color", "\x1b[0;1;3;38;5;28m"},
    {"SixteenColours", "TERM=linux", "\x1b[0;1;3;32m"},
};

class Depth : public Tool, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(Depth, CommentEscape)
{
    folder.Write("a.c", "// z\n");
    // The theme is named because the expected colours are those of the editor theme.
    ToolResult r = Run({"show", "--color=always", "--theme=editor", "a.c"}, {GetParam().colorterm});
    EXPECT_EQ(r.out, std::string(GetParam().comment) + "// z\x1b[0m\n");
}

INSTANTIATE_TEST_SUITE_P(Tool, Depth, ::testing::ValuesIn(kDepthCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, ShowBinaryInput)
{
    std::string bytes;
    // A fixed formula, so that a failure can be repeated. The product stays below 1,583,800,000
    // and fits an int. From one byte to the next the value falls by 17, or by 16 at every eighth
    // step, modulo 256. An escape byte, 27, is thus followed by 10 or 11 and never by "[", so
    // WithoutEscapes removes nothing that belongs to the input.
    for (int i = 0; i < 200000; i++)
        bytes += (char)((i * 7919 + (i >> 3)) & 0xFF);
    folder.Write("blob.c", bytes);
    ToolResult r = Run({"show", "--color=always", "blob.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string shown = WithoutEscapes(r.out);
    // EXPECT_TRUE with the two sizes, where EXPECT_EQ would print 200,000 binary bytes on a
    // failure.
    EXPECT_TRUE(shown == bytes) << shown.size() << " bytes shown of " << bytes.size();
}

// The pack's C, which declares strings: a comment delimiter inside a string
// opens nothing, and the string has a colour of its own.
TEST_F(Tool, ShowColoursAStringAndNotWhatFollowsAsComment)
{
    std::ifstream c(GENSYN_PACK_C, std::ios::binary);
    AddLanguage(folder, "c", std::string(std::istreambuf_iterator<char>(c), {}));
    // Writes the text, shows it in colour and returns the raw output, having checked that only
    // escapes were added. The fixture's cish also claims *.c, so the language is named. EXPECT is
    // used since ASSERT returns without a value, which a lambda that returns a string cannot do.
    auto show = [&](const std::string &text) {
        folder.Write("glob.c", text);
        ToolResult r = Run({"show", "--color=always", "--language", "c", "glob.c"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(WithoutEscapes(r.out), text);
        return r.out;
    };
    // Each style's escape, as the theme gives it.
    auto escapeOf = [&](const std::string &text) {
        std::string out = show(text);
        // What stands before the first two characters of the text is the escape of its first
        // token. This holds as long as those two characters are shown in one style, as "//", a
        // quote with its x, and "re" are.
        return out.substr(0, out.find(text.substr(0, 2)));
    };
    std::string comment = escapeOf("// x\n"), string = escapeOf("\"x\"\n"),
                keyword = escapeOf("return\n");
    // Guards the searches below: an empty string is found everywhere, and if strings and comments
    // shared one escape, the string's own colour would count as a comment.
    ASSERT_FALSE(comment.empty() || string.empty() || keyword.empty());
    ASSERT_NE(string, comment);
    std::string out = show("n = glob(\"src/*.c\"); return n;\nint y;\n");
    EXPECT_NE(out.find(string + "\"src/*.c\"\x1b[0m"), std::string::npos) << out;
    EXPECT_NE(out.find(keyword + "return"), std::string::npos) << out;
    EXPECT_NE(out.find(keyword + "int"), std::string::npos) << out;
    EXPECT_EQ(out.find(comment), std::string::npos) << "no comment anywhere: " << out;
}

// --- html -----------------------------------------------------------------------

std::string Unescaped(std::string text)
{
    // Tags go first, while a "<" can only be markup and not text that was escaped. For the same
    // reason &amp; comes last in the table: "&amp;lt;" has to become "&lt;", and with &amp;
    // replaced earlier it would go on to become "<".
    text = std::regex_replace(text, std::regex("<[^>]*>"), "");
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto &e : entities)
        text = std::regex_replace(text, std::regex(e.first), e.second);
    return text;
}


// Holds each character that the page must escape, and a lone 0xE9: in UTF-8 that byte would need
// two continuation bytes, but a blank follows, so the file cannot be UTF-8.
const char kHtmlText[] = "int a = b < c && \"d\" > e; /* <x> & \xE9 */\nreturn\n";

TEST_F(Tool, HtmlPage)
{
    folder.Write("a.c", kHtmlText);
    ToolResult r = Run({"html", "--theme=editor", "a.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string &page = r.out;
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">", 0), 0u);
    EXPECT_NE(page.find("<title>a.c</title>"), std::string::npos);
    for (const char *rule : {".gs-comment {color:#009900;font-weight:700;font-style:italic;}",
                             ".gs-keyword {color:#000099;font-weight:700;}"})
        EXPECT_NE(page.find(rule), std::string::npos) << rule;
    // No rule for a style no token is drawn in: plain text, plain blanks, a
    // selection.
    for (const char *rule : {".gs-selected-text", ".gs-space", ".gs-other"})
        EXPECT_EQ(page.find(rule), std::string::npos) << rule;
    // As many spans closed as opened, and a single pre for a single file.
    EXPECT_EQ(Count(page, "<span"), Count(page, "</span>"));
    EXPECT_EQ(Count(page, "<pre"), 1u);
    EXPECT_NE(page.find("<span class=\"gs-keyword\">int</span> "), std::string::npos) << page;
    // Not UTF-8: code page 1252, written as UTF-8.
    EXPECT_NE(page.find("<span class=\"gs-comment\">/* &lt;x&gt; &amp; \xC3\xA9 */</span>\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("b &lt; c &amp;&amp; &quot;d&quot; &gt; e;"), std::string::npos);
    // The slice begins at the pre tag itself, which Unescaped strips with the spans. What is left
    // must be the whole source text, with 0xE9 in its two-byte UTF-8 form as the only difference.
    size_t body = page.find("<pre"), end = page.find("</pre>");
    EXPECT_EQ(Unescaped(page.substr(body, end - body)),
              std::regex_replace(kHtmlText, std::regex("\xE9"), "\xC3\xA9"));
    // "</body>" and "</html>" with their line feeds are 8 bytes each, so the last 16 bytes are the
    // end of the page.
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

struct HtmlCase {
    const char *name;
    std::vector<std::string> options;
    // Pieces the output must hold; those in absent may not occur anywhere in it, the style sheet
    // and the head included.
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

// A fragment drops the document around the code but keeps its style sheet. With --inline-css it is
// the other way round: a whole page without a style sheet, each span carrying its own style. No
// theme is named here, so the keyword's #0a4fa8 differs from the #000099 that HtmlPage gets from
// the editor theme.
const HtmlCase kHtmlCases[] = {
    {"Fragment",
     {"--fragment"},
     {"<style>", "<pre class=\"gs-code gs-lang-cish\">", "&lt;x&gt; &amp; \xC3\xA9"},
     {"<!DOCTYPE", "<html", "<head", "<body", "<meta"}},
    {"InlineCss",
     {"--inline-css"},
     {"<span style=\"color:#0a4fa8;font-weight:700;\">int</span> ", "<!DOCTYPE html>",
      "&lt;x&gt; &amp; \xC3\xA9"},
     {"class=\"gs-keyword\"", "<style>"}},
    // Named, the bytes are as they are.
    {"Encoding",
     {"--encoding", "windows-1252"},
     {"<meta charset=\"windows-1252\">", "&lt;x&gt; &amp; \xE9"},
     {"UTF-8"}},
};

class HtmlOptions : public Tool, public ::testing::WithParamInterface<HtmlCase> {};

TEST_P(HtmlOptions, Shape)
{
    folder.Write("a.c", kHtmlText);
    std::vector<std::string> args = {"html"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back("a.c");
    ToolResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *p : GetParam().present)
        EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
    for (const char *a : GetParam().absent)
        EXPECT_EQ(r.out.find(a), std::string::npos) << a << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Tool, HtmlOptions, ::testing::ValuesIn(kHtmlCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, HtmlSeveralFilesToOutputFile)
{
    folder.Write("a.c", "int\n");
    folder.Write("b&c.txt", "<b>\n");
    // The runner quotes each argument, so the "&" in the second name reaches the tool and does not
    // split the command.
    ToolResult r = Run({"html", "-o", "page.html", "a.c", "b&c.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string page = ReadFileBytes(folder.path + "/page.html");
    EXPECT_NE(page.find("<title>a.c, b&amp;c.txt</title>"), std::string::npos) << page;
    // The second file gets the id f2 by its position. No language claims it, so its pre has no
    // gs-lang class, and this is no error: it is shown as plain text. The name is escaped in the
    // heading as it is in the title.
    EXPECT_NE(page.find("<h2 class=\"gs-file\" id=\"f2\">b&amp;c.txt</h2>\n<pre class=\"gs-code\">&lt;b&gt;\n"),
              std::string::npos)
        << page;
    EXPECT_EQ(Count(page, "<pre"), 2u);
}

// --- check ----------------------------------------------------------------------

struct CheckCase {
    const char *name;
    // The description to check, or null for the one case whose text is built in the test.
    const char *ini;
    int line;
    const char *warning;
};

#define FT "[FileTypes]\nTypes=*.x\n"
const CheckCase kCheckCases[] = {
    {"HeaderCase", FT "[keywords]\nwhile\n", 3,
     "section names are case-sensitive; did you mean [Keywords]?"},
    {"HeaderLeadingBlank", FT "[Keywords]\nwhile\n  [Comments]\n", 5, "begins with a blank"},
    {"HeaderBlankInside", FT "[ Comments]\n", 3, "a blank follows its '['"},
    {"HeaderLonger", FT "[KeywordsOld]\nwhile\n", 3, "is read as the [Keywords] header"},
    {"HeaderSingular", FT "[Keyword]\nwhile\n", 3,
     "'[Keyword]' is not a section that is read; did you mean [Keywords]?"},
    {"HeaderLetterShort", "[FileType]\nTypes=*.y\n" FT, 1, "did you mean [FileTypes]?"},
    {"HeaderOfTheTool", FT "[detection]\nNames=x\n", 3, "did you mean [Detection]?"},
    {"DetectionUnknownKey", FT "[Detection]\nName=Makefile\n", 4,
     "'Name' is not a key of [Detection] (Names, Interpreters): the line is ignored"},
    {"DetectionFolder", FT "[Detection]\nInterpreters=python;/usr/bin/python3\n", 4,
     "'/usr/bin/python3' holds a folder, but only the program's own name is compared"},
    {"TextBeforeFirstSection", "Types=*.x\n" FT, 1,
     "text before the first section header is never read: 'Types=*.x'"},
    {"ByteOrderMark", "\xEF\xBB\xBF[Keywords]\nx\n" FT, 1,
     "begins with a UTF-8 byte-order mark, so '[Keywords]' is not a section header: save the "
     "file without the mark"},
    {"SecondSection", FT "[Keywords]\nwhile\n[Keywords]\ndo\n", 5,
     "a second [Keywords] section is ignored: the one at line 3 is read"},
    {"TypesDoubleSemicolon", "[FileTypes]\nTypes=*.c;;*.h\n", 2,
     "the 'Types' list ends at its empty entry ';;': '*.h' after it is never matched"},
    {"TypesAllDropped", "[FileTypes]\nTypes=*.*;*.h\n", 2, "ends at its empty entry '*.*'"},
    {"TypesNothingLeft", "[FileTypes]\nTypes=*.*\n", 2, "'*.*' claims no file type"},
    {"TypesBlank", "[FileTypes]\nTypes=*.c; *.h\n", 2, "the file type ' h' holds a blank"},
    {"TypesInnerDot", "[FileTypes]\nTypes=*.tar.gz\n", 2, "gives the file type 'targz'"},
    {"TypesKeyPrefix", "[FileTypes]\nTypesOld=*.x\n", 2,
     "the key 'TypesOld' only begins with 'Types'"},
    {"TypesNoValue", "[FileTypes]\nTypes\n", 2, "has no '='"},
    {"TypesReplaced", "[FileTypes]\nTypes=*.a\nTypes=*.b\n", 3, "replaces the one at line 2"},
    {"UnknownKey", "[FileTypes]\nType=*.a\n", 2, "'Type' is not a key of [FileTypes]"},
    {"TypesEmpty", "[FileTypes]\nTypes=\n", 2, "an empty 'Types=' claims no file"},
    {"TypesMissing", "[FileTypes]\n[Keywords]\nx\n", 1,
     "the [FileTypes] section has no 'Types' line, so the description claims no file"},
    {"CommentsMisPaired", FT "[Comments]\nBeginning=//|/*|\nEnd=*/||\n", 5,
     "the End entry '*/' mirrors the Beginning '/*' of another kind, yet it closes the comments "
     "opened by '//', which stands beside it; comments opened by '/*' end with their line"},
    {"CommentsMisPairedBrackets", FT "[Comments]\nBeginning=(*|{|\nEnd=}|*)|\n", 5,
     "the End entry '}' mirrors the Beginning '{' of another kind"},
    {"BeginningEndsEmpty", FT "[Comments]\nBeginning=#|b||\nEnd=||\n", 4,
     "the Beginning list ends with an empty entry (its value ends with '||')"},
    {"EndLongerByEmpties", FT "[Comments]\nBeginning=#|\nEnd=|||\n", 5,
     "its last 2 empty entries belong to no Beginning entry"},
    {"TypesWithCommas", "[FileTypes]\nTypes=*.nim,*.nims\n", 2, "separate file types with ';'"},
    {"GroupWordIsKeyword", FT "[Keywords]\nint\n[Types]\nint\n", 6,
     "the word 'int' is also in [Keywords] at line 4, which is read first"},
    {"DirectiveIsComment", FT "[Comments]\nBeginning=#|\n[Options]\nDirectives=#|\n", 6,
     "the directive mark '#' meets the comment delimiter '#', which is tried first"},
    {"NestedWithoutEnd", FT "[Comments]\nBeginning=#|\nNested=yes|\n", 5,
     "comments opened by '#' nest, yet have no End"},
    {"LengthNotANumber", FT "[Strings]\nBeginning='|\nEnd='|\nLength=one|\n[Options]\n"
                         "SplitPunctuation=yes\n", 6, "the Length entry 'one' is not a number"},
    {"SequencesWithoutLength", FT "[Strings]\nBeginning='|\nEnd='|\nEscape=\\|\n"
                               "Sequences=yes|\n[Options]\nSplitPunctuation=yes\n", 7,
     "strings opened by ''' have no Length: their escape sequences count for nothing"},
    {"SequencesNeitherYesNo", FT "[Strings]\nBeginning='|\nEnd='|\nLength=1|\n"
                              "Sequences=1|\n[Options]\nSplitPunctuation=yes\n", 7,
     "the Sequences entry '1' is neither yes nor no"},
    {"ContinuedWithoutEscape", FT "[Strings]\nBeginning=\"|\nEnd=\"|\nContinued=yes|\n[Options]\n"
                               "SplitPunctuation=yes\n", 6,
     "strings opened by '\"' have no Escape: nothing continues them"},
    {"ContinuedNeitherYesNo", FT "[Strings]\nBeginning=\"|\nEnd=\"|\nContinued=on|\n[Options]\n"
                              "SplitPunctuation=yes\n", 6,
     "the Continued entry 'on' is neither yes nor no: it is read as no"},
    {"NestedPastItsKinds", FT "[Comments]\nBeginning=#|\nEnd=|\nNested=no|yes|\n", 6,
     "the Nested entry 2 belongs to no comment Beginning entry: it is never used"},
    {"ContinuationOfBlockComment", FT "[Comments]\nBeginning=/*|//|\nEnd=*/||\nContinuation=\\|\\|\n",
     6, "comments opened by '/*' close at their End '*/': a continuation character does nothing"},
    {"DefinitionNotAWord", FT "[Options]\nDefinitions=->|\n", 4,
     "the definition word '->' is not a word"},
    {"CommentsEndOpensAnother", FT "[Comments]\nBeginning=/*|--|\nEnd=--||\n", 5,
     "the End entry '--' is also the Beginning '--' of another kind"},
    {"CommentsSwapped", FT "[Comments]\nBeginning=*/|\nEnd=/*|\n", 5,
     "the Beginning '*/' and End '/*' look swapped"},
    {"BeginningCutShort", FT "[Comments]\nBeginning=/*||//|\nEnd=*/|||\n", 4,
     "the Beginning list ends at its empty entry 2: '//' after it never open a comment"},
    {"ListsDiffer", FT "[Comments]\nBeginning=/*|//|\nEnd=*/|\n", 5,
     "the Beginning list has 2 entries and the End list 1: comments opened by '//' have no End "
     "entry, so they end with their line"},
    {"EndLonger", FT "[Comments]\nBeginning=/*|\nEnd=*/|*)|\n", 5, "'*)' belong to no Beginning"},
    {"EndAlone", FT "[Comments]\nEnd=*/|\n", 4, "an End list without a Beginning list"},
    {"EndKeyPrefix", FT "[Comments]\nBeginning=/*|\nEnding=*/|\n", 5,
     "the key 'Ending' only begins with 'End'"},
    {"Shadowed", FT "[Comments]\nBeginning=/|/*|\nEnd=x||\n", 4,
     "the Beginning delimiter '/*' never opens a comment: the earlier '/' matches first"},
    {"ShadowedFolded", FT "[Comments]\nBeginning=rem|REMARK|\nEnd=||\n", 4,
     "'REMARK' never opens a comment: the earlier 'rem'"},
    {"DelimiterBlank", FT "[Comments]\nBeginning=#| rem|\nEnd=||\n", 4,
     "the Beginning delimiter ' rem' begins with a blank"},
    {"EndDelimiterBlank", FT "[Comments]\nBeginning=/*|\nEnd= */|\nEnd=x| */|\n", 6,
     "the End delimiter ' */' begins with a blank"},
    {"KeywordTrailingBlanks", FT "[Keywords]\nfor   \n", 4, "'for   ' ends in blanks"},
    {"KeywordCutAtEquals", FT "[Keywords]\n!=\n", 4, "is cut at '=': the keyword is '!'"},
    {"KeywordNothingBeforeEquals", FT "[Keywords]\n==\n", 4, "adds no keyword"},
    {"KeywordDuplicate", FT "[Keywords]\nwhile\nwhile\n", 5, "duplicate of the one at line 4"},
    {"KeywordCase", FT "[Keywords]\nbegin\nBEGIN\n", 5,
     "'BEGIN' differs from 'begin' at line 4 only in case"},
    {"KeywordMixed", FT "[Keywords]\nend;\n", 4, "mixes word and punctuation characters"},
    {"KeywordNonAscii", FT "[Keywords]\ncaf\xC3\xA9\n", 4,
     "holds non-ASCII bytes, which the module reads one by one"},
    {"KeywordLeadingBlank", FT "[Keywords]\n  while\n", 4, "begins with a blank"},
    {"KeywordInnerBlank", FT "[Keywords]\nend if\n", 4, "holds a blank"},
    {"KeywordTooLong", nullptr, 4, "longer than a token can be"},
    // <1025>: 1,025 bytes, one longer than a token.
    {"BeginningTooLong", FT "[Comments]\nBeginning=<1025>|/*|\nEnd=||\n", 4,
     "longer than a token can be (1024 characters): it never opens a comment"},
    {"EndTooLong", FT "[Comments]\nBeginning=/*|\nEnd=<1025>|\n", 5,
     "longer than a token can be (1024 characters): it never closes a comment"},
    {"KeywordOpensComment", FT "[Comments]\nBeginning=--|\nEnd=|\n[Keywords]\n---\n", 7,
     "begins with the comment delimiter '--'"},
    {"NulByte", FT "[Keywords]\nx\n\0y\n", 5, "a NUL byte ends the text here"},
};
#undef FT

class Check : public Tool, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, Warns)
{
    const CheckCase &c = GetParam();
    std::string ini;
    if (c.ini == nullptr)
        ini = "[FileTypes]\nTypes=*.x\n[Keywords]\n" + std::string(1025, 'w') + "\n";
    else if (std::string(c.name) == "NulByte")
        ini = std::string(c.ini, sizeof "[FileTypes]\nTypes=*.x\n[Keywords]\nx\n\0y\n" - 1);
    else
        ini = c.ini;
    // Puts 1025 letters in place of each six-character mark. The letters never form the mark
    // again, so the loop ends when the last one is gone.
    for (size_t at; (at = ini.find("<1025>")) != std::string::npos;)
        ini.replace(at, 6, std::string(1025, 'e'));
    folder.Write("lang.INI", ini);
    ToolResult r = Run({"check", "lang.INI"});
    EXPECT_EQ(r.status, 1) << r.err;
    // File, line and text must all be found in the same message; the right words reported at
    // another line do not count.
    EXPECT_TRUE(WarnsAt(r.err, "lang.INI", c.line, c.warning))
        << "wanted lang.INI:" << c.line << ": warning: ..." << c.warning << "\ngot:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Tool, Check, ::testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, CheckCleanDescription)
{
    // kCish ends inside its [Keywords] section, so the added lines belong to it. They are near
    // misses of the warnings above: a ";" comment that holds blanks, an empty line, a word that
    // begins with "#", and a keyword of punctuation only. None of them may be reported.
    folder.Write("c.INI", std::string(kCish) + "; a comment\n\n#include\n->\n");
    ToolResult r = Run({"check", "c.INI"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "c.INI: no problems found\n");
    // With --quiet a description without problems prints nothing on either stream; only the status
    // tells.
    r = Run({"check", "--quiet", "c.INI"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
}

// --- languages ------------------------------------------------------------------

// --- names shown ----------------------------------------------------------------

// A name that would set the window title, clear the screen and begin a line
// of its own, wherever the tool prints a name; and C1 controls in the text.
const std::string kEvil = "ev\x1b]0;T\x07\x1b[2J\nil";
// Only the control bytes are written out, the line feed as \x0a; the printable rest of each
// sequence, such as "[2J", stays and does nothing without its escape byte.
const std::string kEvilShown = "ev\\x1b]0;T\\x07\\x1b[2J\\x0ail";

struct NameCase {
    const char *name;
    std::vector<std::string> args;
    bool terminal;
};

// Copies kEvil into its arguments when the program starts. Objects of one source file are
// initialised in the order they are written, so kEvil has to stay above this table.
const NameCase kNameCases[] = {
    // A theme named: the background query is no name of a file.
    {"ShowHeaderAndLanguage",
     {"show", "--color=always", "--theme=default", kEvil + ".c", "a.zz"},
     true},
    {"TokensPrefix", {"tokens", kEvil + ".c", "a.zz"}, false},
    {"TokensInlineHeading", {"tokens", "--inline", kEvil + ".c", "a.zz"}, false},
    {"LanguagesClaims", {"languages"}, false},
    {"Check", {"check", kEvil + ".INI"}, false},
    {"Add", {"add", kEvil + ".INI"}, false},
    {"Message", {"show", kEvil + ".missing"}, false},
};

// GoogleTest calls this to print a case. Without it, it would dump the struct's raw bytes,
// pointers included, which change from run to run. It is found through the type, so it must stay
// in NameCase's namespace.
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class NamesShown : public Tool, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NamesShown, NoControlReachesTheScreen)
{
    const NameCase &c = GetParam();
    std::string ini = "[FileTypes]\nTypes=*.zz;*.q" + kEvil + "\n[Keywords]\nint\n";
    // The same name serves as a language, as a description and as a source file, so that each
    // command in the table meets it in its own way. It holds neither a slash nor a NUL, so the
    // file system accepts it.
    AddLanguage(folder, kEvil, ini);
    folder.Write(kEvil + ".INI", ini);
    folder.Write(kEvil + ".c", "int x;\n");
    // The bytes C2 9B and C2 9D are U+009B and U+009D, the one-character forms of "escape [" and
    // "escape ]". The literal is split after \x9b because a hex escape takes every hex digit that
    // follows, and the 2 of "2J" is one.
    folder.Write("a.zz", "int \xc2\x9b" "2J \xc2\x9d\n");
    // HOME and the data folder lie inside the test's folder, so that the add case leaves the
    // user's own folders alone.
    ToolResult r = Run(c.args, {"HOME=" + folder.path, "XDG_DATA_HOME=" + folder.path + "/data"},
                       "", c.terminal);
    // Both streams are searched together, since some commands print the name in their output and
    // others in a message. The status is not checked: the Message case names a file that does not
    // exist.
    std::string all = r.out + r.err;
    // The bare escape byte is not in this list, because show is run with colour and writes its own
    // colour escapes.
    for (const char *raw : {"\x1b]", "\x07", "\x1b[2J", "\xc2\x9b", "\xc2\x9d"})
        EXPECT_EQ(all.find(raw), std::string::npos) << all;
    // The name has to appear in its escaped form; leaving it out would not be enough.
    EXPECT_NE(all.find(kEvilShown), std::string::npos) << all;
    // Every token line is one line, named by its file.
    if (c.args[0] == "tokens" && c.args[1] != "--inline") {
        std::stringstream lines(r.out);
        // Both files have a single line, so each entry starts with a name and ":1:". A raw line
        // feed in the name would leave a line that begins with "il" and fail here.
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.rfind(kEvilShown + ".c:1:", 0) == 0 || line.rfind("a.zz:1:", 0) == 0)
                << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Tool, NamesShown, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, LanguagesListsTypesAndClashes)
{
    // Claims be in small letters while beta wrote BE: the clash is found without regard to case,
    // though the list shows each type as its description spells it.
    AddLanguage(folder, "gamma", "[FileTypes]\nTypes=*.be;*.g\n");
    ToolResult r = Run({"languages"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  alpha        al Alphafile\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  beta         BE\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  gamma        be g\n"), std::string::npos) << r.out;
    // A clash is a message on standard error and no failure; the status above is still 0.
    EXPECT_NE(r.err.find("'be' is claimed by beta and gamma; beta is used"),
              std::string::npos)
        << r.err;
}

// --- usage and errors -------------------------------------------------------------

struct ErrorCase {
    int status; // 1 for a file that cannot be read, 2 for a usage error
    const char *name;
    std::vector<std::string> args;
    const char *message;
};

// The messages that end in a line feed are checked to their end, the others only in part.
// FolderAsFile reads the modules folder that the fixture's SetUp made, with -l because no language
// claims that name. UnknownLanguage names a file x that does not exist either, yet the language is
// what must be reported. The empty list of NoCommand runs the tool with no argument at all.
const ErrorCase kErrorCases[] = {
    {1, "MissingFile", {"show", "missing.c"}, "gensyn: missing.c: No such file or directory\n"},
    {1, "MissingFileHtml", {"html", "missing.c"}, "gensyn: missing.c: No such file or directory\n"},
    {1, "FolderAsFile", {"tokens", "-l", "cish", "modules"}, "gensyn: modules: Is a directory\n"},
    {2, "UnknownLanguage", {"show", "--language", "nope", "x"}, "gensyn: nope: no such language"},
    {1, "MissingCheckFile", {"check", "none.INI"}, "gensyn: none.INI: No such file or directory\n"},
    {2, "UnknownOption", {"show", "--bold"}, "gensyn: unknown option '--bold'; see 'gensyn show --help'"},
    {2, "BadColour", {"show", "--color=sometimes"}, "'--color' takes always, never or auto"},
    {2, "MissingValue", {"html", "-o"}, "option '-o' needs a value"},
    {2, "BadEncoding", {"html", "--encoding", "x\"y"}, "is not an encoding name"},
    {2, "UnknownCommand", {"paint"}, "gensyn: unknown command 'paint'"},
    {2, "NoCommand", {}, "Usage: gensyn COMMAND"},
    {2, "ModulesNotFolder", {"languages", "--modules", "nowhere"}, "gensyn: nowhere: not a folder"},
};

class Errors : public Tool, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, ExitStatusAndMessage)
{
    ToolResult r = Run(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Tool, Errors, ::testing::ValuesIn(kErrorCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, HelpForEveryCommand)
{
    // Written out by hand: a new command is tested here only once it is added to this list.
    const char *const commands[] = {"show", "html", "tokens", "check", "languages", "add", "lsp"};
    for (const char *command : commands) {
        ToolResult r = Run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("Usage: gensyn ") + command, 0), 0u) << r.out;
    }
    ToolResult r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The line feed and two blanks before the name, and the blank after it, make sure that the
    // command has its own line in the list and is not just a word in some sentence.
    for (const char *command : commands)
        EXPECT_NE(r.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    // The project's version, and the commit's description where there is one.
    r = Run({"--version"});
    EXPECT_EQ(r.status, 0);
    // Each dot gets a backslash, so 1.2 becomes 1\.2 and matches only itself; a bare dot in the
    // pattern would match any character.
    std::string version = std::regex_replace(GENSYN_PROJECT_VERSION, std::regex("\\."), "\\.");
    // regex_match needs the whole output to fit, so nothing may stand before the name or after the
    // final line feed.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("gensyn " + version + "( \\(git [^)]+\\))?\n")))
        << r.out;
}

} // namespace
