// Code inside strings, with tables placed directly: each form's opening and
// closing, brackets counted inside, strings inside the code, bare names,
// the place carried in the comment index across lines and its caps; each
// case walked by the module, by GetLineTokens and by the fuzzer's model.
// Start-up's refusals of the keys are in constructs_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/interpolation.h"
#include "../engine/tables.h"
#include "../fuzz/token_model.h"
#include "description_fixture.h"
#include "message_capture.h"
#include "startup_fixture.h"
#include "table_fixture.h"

namespace {

// The shell's "...": two forms and bare names; '...' holds no code.
Language Shell()
{
    Language sh = {{"#"}, true, {""}, true, {"echo"}};
    sh.stringBeginning = {"\"", "'"};
    sh.stringEnd = {"\"", "'"};
    sh.stringEscape = {"\\", ""};
    sh.caseSensitive = true;
    sh.splitPunctuation = true;
    sh.numbers = true;
    sh.interpolation = {"${ $(", ""};
    sh.interpolationEnd = {"} )", ""};
    sh.variables = {"$", ""};
    return sh;
}

// A second mark that begins with a blank, and so marks nothing.
Language BlankMark()
{
    Language sh = Shell();
    sh.variables = {"$", " $"};
    return sh;
}

// Swift's "\(x)", whose opening begins with the escape.
Language Swift()
{
    Language sw = {{"//"}, true, {""}, true, {}};
    sw.stringBeginning = {"\""};
    sw.stringEnd = {"\""};
    sw.stringEscape = {"\\"};
    sw.splitPunctuation = true;
    sw.interpolation = {"\\("};
    sw.interpolationEnd = {")"};
    return sw;
}

// JavaScript's template literals, the third kind.
Language Template()
{
    Language js = {{"//"}, true, {""}, true, {"return"}};
    js.stringBeginning = {"\"", "'", "`"};
    js.stringEnd = {"\"", "'", "`"};
    js.stringEscape = {"\\", "\\", "\\"};
    js.caseSensitive = true;
    js.splitPunctuation = true;
    js.interpolation = {"", "", "${"};
    js.interpolationEnd = {"", "", "}"};
    return js;
}

const int32_t kCode = PLACE_CODE;
const int32_t kSecondForm = 1 << PLACE_FORM_SHIFT;
const int32_t kOneBrace = 1 << PLACE_BRACES_SHIFT;
const int32_t kInFirstKind = 1 << PLACE_NESTED_SHIFT; // a string of kind 0 inside the code

struct WalkCase {
    const char *name;
    Language lang;
    const char *line;
    int32_t stateIn, indexIn;
    const char *tokens; // style:text of each token
    int32_t stateOut, indexOut;
};

const WalkCase kWalkCases[] = {
    {"OpeningAndClosing", Shell(), "\"a${x}b\" y", 0, 0, "5:\"a${ 4:x 5:}b\" 1:  4:y ", 4, 0},
    {"CodeIsCode", Shell(), "\"${echo 12 }\"", 0, 0, "5:\"${ 3:echo 1:  6:12 1:  5:}\" ", 4, 0},
    {"BracesCountedInside", Shell(), "\"${a:-{b}}c\"", 0, 0,
     "5:\"${ 4:a 4::- 4:{ 4:b 4:} 5:}c\" ", 4, 0},
    {"EachFormItsClosing", Shell(), "\"$(a})\"", 0, 0, "5:\"$( 4:a 4:} 5:)\" ", 4, 0},
    {"NestedString", Shell(), "\"$(basename \"$f\")\"", 0, 0,
     "5:\"$( 4:basename 1:  5:\" 4:$f 5:\" 5:)\" ", 4, 0},
    {"NestedStringHidesClosing", Template(), "`a${\"}\"}b`", 0, 0, "5:`a${ 5:\"}\" 5:}b` ", 4, 2},
    {"BareName", Shell(), "\"$HOME/x $ \\$y\"", 0, 0, "5:\" 4:$HOME 5:/x $ \\$y\" ", 4, 0},
    {"NoCommentInCode", Shell(), "\"${#a}\" # c", 0, 0, "5:\"${ 4:#a 5:}\" 1:  2:# 1:  2:c ",
     LEX_IN_STRING - 3, 0},
    {"MarkBeginningWithABlank", BlankMark(), "'a $x'", 0, 0, "5:'a $x' ", 4, 1},
    {"KindWithoutCode", Shell(), "'${x} $y'", 0, 0, "5:'${x} $y' ", 4, 1},
    {"OpenAtLineEnd", Shell(), "\"a ${b", 0, 0, "5:\"a ${ 4:b ", LEX_IN_STRING, kCode},
    {"GoesOnNextLine", Shell(), "c} d\" x", LEX_IN_STRING, kCode, "4:c 5:} d\" 1:  4:x ", 4, 0},
    {"NestedOpenAtLineEnd", Shell(), "\"$(a \"b", 0, 0, "5:\"$( 4:a 1:  5:\"b ", LEX_IN_STRING,
     kCode | kSecondForm | kInFirstKind},
    {"NestedGoesOn", Shell(), "c\")\"", LEX_IN_STRING, kCode | kSecondForm | kInFirstKind,
     "5:c\" 5:)\" ", 4, 0},
    {"BracesCappedNeverWrap", Shell(), "{}", LEX_IN_STRING, kCode | 15 * kOneBrace, "4:{ 4:} ",
     LEX_IN_STRING, kCode | 14 * kOneBrace},
    {"OpeningBeforeEscape", Swift(), "\"\\(f(x)) \\\" \\n\"", 0, 0,
     "5:\"\\( 4:f 4:( 4:x 4:) 5:) \\\" \\n\" ", 4, 0},
    {"OpeningOutsideAStringIsCode", Template(), "${`", 0, 0, "4:$ 4:{ 5:` ", LEX_IN_STRING, 2},
};

void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class InterpolationWalk : public ::testing::TestWithParam<WalkCase> {};

// GetLineTokens' answers as Walk writes GetToken's.
std::string LineTokens(const std::string &text, int32_t *state, int32_t *index)
{
    ExactLine line(text);
    std::vector<MeasuredToken> tokens(text.size() + 1);
    int32_t n = GetLineTokens(line.get(), 0, (int32_t)text.size(), tokens.data(),
                              (int32_t)tokens.size(), state, index);
    std::string out;
    for (int32_t i = 0, at = 0; i < n; at += tokens[i++].length)
        out += std::to_string(tokens[i].style) + ":" + text.substr(at, tokens[i].length) + " ";
    return out;
}

TEST_P(InterpolationWalk, WholeLine)
{
    const WalkCase &c = GetParam();
    TablesInUse tables(c.lang);
    ASSERT_TRUE(g_syntax.index.interpolates);
    int32_t state = c.stateIn, index = c.indexIn;
    EXPECT_EQ(Walk(c.line, &state, &index), c.tokens);
    EXPECT_EQ(state, c.stateOut);
    EXPECT_EQ(index, c.indexOut);
    state = c.stateIn, index = c.indexIn;
    EXPECT_EQ(LineTokens(c.line, &state, &index), c.tokens) << "GetLineTokens";
    EXPECT_EQ(index, c.indexOut);
    ASSERT_TRUE(ModelUsesConstructs());
    state = c.stateIn, index = c.indexIn;
    EXPECT_EQ(Walk(c.line, &state, &index, ModelToken), c.tokens) << "the fuzzer's model";
    EXPECT_EQ(state, c.stateOut);
    EXPECT_EQ(index, c.indexOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterpolationWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A string's text never crosses the cap, with or without code after it.
TEST(Interpolation, TextStaysWithinTheCap)
{
    TablesInUse tables(Shell());
    for (const std::string &text :
         {"\"" + std::string(1022, 'x') + "${y}", "\"" + std::string(1500, 'x') + "$y"}) {
        int32_t state = 0, index = 0;
        ExactLine line(text);
        Token token = {-1, line.get(), 0, -1};
        GetToken(&token, &state, &index);
        EXPECT_LE(token.length, MAX_RUN);
        EXPECT_EQ(state, LEX_IN_STRING);
        EXPECT_EQ(index, 0) << "the opening, which would cross the cap, begins the next token";
    }
}

// The keys as written, loaded and walked; a description without them keeps
// its strings plain.
TEST(InterpolationStartup, LoadedKeysReachTheTokenizer)
{
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.sh\n[Strings]\nBeginning=\"|'|\nEnd=\"|'|\n"
                  "Interpolation=${ $(||\nInterpolationEnd=} )||\nVariables=$||\n"
                  "[Options]\nSplitPunctuation=yes\n");
    ASSERT_EQ(d.Attach(), TRUE);
    int32_t state = 0, index = 0;
    EXPECT_EQ(Walk("x=\"$a ${b} $(c)\" '$d'", &state, &index),
              "4:x 4:= 5:\" 4:$a 5: ${ 4:b 5:} $( 4:c 5:)\" 1:  5:'$d' ");
    EXPECT_EQ(state, 4);
}

} // namespace
