// gensyn tokens: the inline form the golden files keep, and several files.
#include "tool_fixture.h"

namespace {

struct InlineCase {
    const char *name;
    const char *text;
    const char *expected;
};

const InlineCase kInlineCases[] = {
    {"StylesAndClosingComment", "int x; /* a */ return\n",
     "{3}int {4}x; {2}/* a {2>4}*/ {3}return\n"},
    {"CommentOverLinesNeedsNoMarker", "/* a\n b */ x\n", "{2}/* a\n b {2>4}*/ {4}x\n"},
    {"SelfClosingComment", "x/**/y\n", "{4}x{2>4}/**/{4}y\n"},
    // The line end closes a comment without an End: the next one is marked
    // again, with its kind.
    {"LineCommentsKindAndReset", "// a\n// b\nint\n", "{2:1}// a\n{2:1}// b\n{3}int\n"},
    {"Escapes", "x{\\\t\x01\x7f\n", "{4}x\\{\\\\\\t\\x01\\x7f\n"},
    {"CrLfBreakShown", "x\r\ny\r\n", "{4}x\\r\ny\\r\n"},
    {"NoFinalNewline", "int", "{3}int"},
    // A character cut between two tokens of one style stays whole; a marker
    // or a blank inside it, or a byte outside UTF-8, is escaped.
    {"Utf8AcrossTokens", "caf\xc3\xa9; caf\xc3 \xa9 \xff\n",
     "{4}caf\xc3\xa9; caf\\xc3 \\xa9 \\xff\n"},
    {"Utf8CutAtEnd", "x \xe2\x82", "{4}x \\xe2\\x82"},
};

class Inline : public Tool, public ::testing::WithParamInterface<InlineCase> {};

TEST_P(Inline, Form)
{
    folder.Write("in.c", GetParam().text);
    ToolResult r = Run({"tokens", "--inline", "in.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tool, Inline, ::testing::ValuesIn(kInlineCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, TokensOfSeveralFiles)
{
    folder.Write("a.c", "int\n");
    folder.Write("b.al", "foo\n");
    ToolResult r = Run({"tokens", "a.c", "b.al"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "a.c:1:1 Keyword length=3 state=3 comment=0 \"int\"\n"
                     "b.al:1:1 Keyword length=3 state=3 comment=0 \"foo\"\n");
    r = Run({"tokens", "--inline", "a.c", "b.al"});
    EXPECT_EQ(r.out, "==> a.c <==\n{3}int\n==> b.al <==\n{3}foo\n");
}

TEST_F(Tool, TokensListingIsUtf8)
{
    folder.Write("u.c", "caf\xc3\xa9 \xc3\xa9\xff\n");
    ToolResult r = Run({"tokens", "u.c"});
    EXPECT_EQ(r.out, "1:1 Other length=4 state=4 comment=0 \"caf\\xc3\"\n"
                     "1:5 Other length=1 state=4 comment=0 \"\\xa9\"\n"
                     "1:6 Space length=1 state=4 comment=0 \" \"\n"
                     "1:7 Other length=1 state=4 comment=0 \"\\xc3\"\n"
                     "1:8 Other length=1 state=4 comment=0 \"\\xa9\"\n"
                     "1:9 Other length=1 state=4 comment=0 \"\\xff\"\n");
}

// A keyword that is the second byte of a character: the marker cuts the
// character, whose bytes are then escaped.
TEST_F(Tool, InlineMarkerInsideACharacter)
{
    AddLanguage(folder, "latin", "[FileTypes]\nTypes=*.lt\n[Keywords]\n\xa9\n");
    folder.Write("in.lt", "caf\xc3\xa9\n");
    ToolResult r = Run({"tokens", "--inline", "in.lt"});
    EXPECT_EQ(r.out, "{4}caf\\xc3{3}\\xa9\n");
}

// The first block read before the walk chooses the language by its "#!"
// line, for a file no name claims and for standard input alike.
TEST_F(Tool, FirstLineChoosesTheLanguage)
{
    AddLanguage(folder, "shellish",
                "[FileTypes]\nTypes=*.sh\n[Detection]\nInterpreters=bash\n[Comments]\n"
                "Beginning=#|\n[Keywords]\necho\n");
    const std::string text = "#!/usr/bin/env -S bash -e\necho\n";
    const std::string inlined = "{2}#!/usr/bin/env -S bash -e\n{3}echo\n";
    folder.Write("script", text);
    ToolResult r = Run({"tokens", "--inline", "script"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, inlined);
    r = Run({"tokens", "--inline"}, {}, text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, inlined);
}

} // namespace
