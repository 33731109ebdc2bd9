// The extension's token rules, with tables placed directly: strings (escape,
// kinds, the 1,024 cap, carried in the lexer state), case-sensitive keywords
// and punctuation runs cut before an opening; and start-up reading its
// sections. Its refusals are in startup_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../engine/tables.h"
#include "../fuzz/token_model.h"
#include "description_fixture.h"
#include "startup_fixture.h"
#include "table_fixture.h"

namespace {

// Comments and strings as C has them, keywords as written, runs split.
Language CLike()
{
    Language c = {{"/*", "//"}, true, {"*/", ""}, true, {"if", "NULL", "->"}};
    c.stringBeginning = {"\"", "'"};
    c.stringEnd = {"\"", "'"};
    c.stringEscape = {"\\", "\\"};
    c.caseSensitive = true;
    c.splitPunctuation = true;
    return c;
}

Language With(Language lang, void (*change)(Language *))
{
    change(&lang);
    return lang;
}

// Python's string kinds: the first listed that fits wins, so """ comes first.
const Language kPythonish = With(CLike(), [](Language *l) {
    l->beginning = {"#"};
    l->end = {};
    l->hasEnd = false;
    l->stringBeginning = {"\"\"\"", "\"", "r\""};
    l->stringEnd = {"\"\"\"", "\"", "\""};
    l->stringEscape = {"\\", "\\"}; // none for raw strings
});
const Language kNoSplit = With(CLike(), [](Language *l) { l->splitPunctuation = false; });
const Language kOptionsOnly = With(CLike(), [](Language *l) {
    l->stringBeginning = l->stringEnd = l->stringEscape = {};
});
const Language kShadowed = With(CLike(), [](Language *l) {
    l->beginning = {"#"};
    l->end = {};
    l->stringBeginning = {"#\"", "\""};
    l->stringEnd = {"\"", "\""};
});
const Language kNoEnd = With(CLike(), [](Language *l) { l->stringEnd = {"", "'"}; });

struct WalkCase {
    const char *name;
    Language lang;
    const char *line;
    int32_t stateIn, indexIn;
    const char *tokens; // style:text of each token
    int32_t stateOut, indexOut;
};

const WalkCase kWalkCases[] = {
    {"CommentDelimiterInString", CLike(), "s = \"src/*.c\"; x", 0, 0,
     "4:s 1:  4:= 1:  5:\"src/*.c\" 4:; 1:  4:x ", 4, 0},
    {"BlanksBelongToString", CLike(), "\"a b  c\"", 0, 0, "5:\"a b  c\" ", 4, 0},
    {"EscapedEnd", CLike(), "\"a\\\"b\"x", 0, 0, "5:\"a\\\"b\" 4:x ", 4, 0},
    {"EscapedEscape", CLike(), "\"a\\\\\"x", 0, 0, "5:\"a\\\\\" 4:x ", 4, 0},
    {"OtherKindsEndInside", CLike(), "'a\"b' \"c'd\"", 0, 0, "5:'a\"b' 1:  5:\"c'd\" ", 4, 0},
    {"NoKeywordInString", CLike(), "\"if NULL\" if", 0, 0, "5:\"if NULL\" 1:  3:if ", 3, 0},
    {"OpenAtLineEnd", CLike(), "x = \"abc", 0, 0, "4:x 1:  4:= 1:  5:\"abc ", LEX_IN_STRING, 0},
    {"EscapeAtLineEnd", CLike(), "\"ab\\", 0, 0, "5:\"ab\\ ", LEX_IN_STRING, 0},
    {"OpeningAtLineEnd", CLike(), "x\"", 0, 0, "4:x 5:\" ", LEX_IN_STRING, 0},
    {"GoesOnInString", CLike(), "  a /* b\" // c", LEX_IN_STRING, 0, "5:  a /* b\" 1:  2:// 1:  2:c ",
     LEX_IN_COMMENT, 1},
    {"KindCarriedInIndex", CLike(), "a\"b' c", LEX_IN_STRING, 1, "5:a\"b' 1:  4:c ", 4, 1},
    {"NegativeKindIsFirst", CLike(), "a\"b", LEX_IN_STRING, -1, "5:a\" 4:b ", 4, -1},
    {"KindPastListsNeverEnds", CLike(), "a\"b' c", LEX_IN_STRING, 7, "5:a\"b' c ", LEX_IN_STRING, 7},
    {"KindWithoutEnd", kNoEnd, "\"a\" b", 0, 0, "5:\"a\" b ", LEX_IN_STRING, 0},
    {"StringInComment", CLike(), "a \"b */ c", LEX_IN_COMMENT, 0, "2:a 1:  2:\"b 1:  2:*/ 1:  4:c ",
     4, 0},
    {"CommentThenString", CLike(), "// \"a\"", 0, 0, "2:// 1:  2:\"a\" ", LEX_IN_COMMENT, 1},
    // Python: """ before ", and a raw string whose opening begins with a word.
    {"TripleQuotes", kPythonish, "\"\"\"a \"q\" # b\"\"\"", 0, 0, "5:\"\"\"a \"q\" # b\"\"\" ", 4, 0},
    {"EmptyTripleQuotes", kPythonish, "\"\"\"\"\"\"x", 0, 0, "5:\"\"\"\"\"\" 4:x ", 4, 0},
    {"TwoQuotesAreEmpty", kPythonish, "\"\"x", 0, 0, "5:\"\" 4:x ", 4, 1},
    {"RawStringNoEscape", kPythonish, "r\"a\\\" #", 0, 0, "5:r\"a\\\" 1:  2:# ", LEX_IN_COMMENT, 0},
    {"CommentTriedFirst", kShadowed, "#\"a\" \"b\"", 0, 0, "2:# 2:\"a\" 1:  2:\"b\" ", LEX_IN_COMMENT, 0},
    // Keywords as written.
    {"CaseSensitiveKeywords", CLike(), "if IF NULL null", 0, 0, "3:if 1:  4:IF 1:  3:NULL 1:  4:null ",
     4, 0},
    // Runs of punctuation cut before an opening, and only there.
    {"CutBeforeComment", CLike(), "f();// x", 0, 0, "4:f 4:(); 2:// 1:  2:x ", LEX_IN_COMMENT, 1},
    {"CutBeforeString", CLike(), "f(\"a\");", 0, 0, "4:f 4:( 5:\"a\" 4:); ", 4, 0},
    {"CutBeforeBlockComment", CLike(), "(1<<0)/* f */", 0, 0, "4:( 4:1 4:<< 4:0 4:) 2:/* 1:  2:f 1:  2:*/ ",
     4, 0},
    {"CutKeepsKeyword", CLike(), "->//", 0, 0, "3:-> 2:// ", LEX_IN_COMMENT, 1},
    // A comment opened at a run's start takes the run whole, and looks for
    // its End after its Beginning only.
    {"OpeningRunNotCut", CLike(), "//\"x", 0, 0, "2://\" 2:x ", LEX_IN_COMMENT, 1},
    {"OwnEndNotCut", CLike(), "/**/x", 0, 0, "2:/**/ 4:x ", 4, 0},
    {"ClosesAtFirstEndAfterBeginning", CLike(), "/**//", 0, 0, "2:/**/ 4:/ ", 4, 0},
    {"NoByteServesBoth", CLike(), "/*/ x */", 0, 0, "2:/*/ 1:  2:x 1:  2:*/ ", 4, 0},
    {"LineOpeningInsideRunNotCut", CLike(), "/*// x */", 0, 0, "2:/*// 1:  2:x 1:  2:*/ ", 4, 0},
    {"SameDelimiterNeedsSecond", With(CLike(), [](Language *l) { l->end = {"*/", "//"}; }),
     "// x //;", 0, 0, "2:// 1:  2:x 1:  2:// 4:; ", 4, 1},
    {"EndWithinRunOnly", CLike(), "/**", 0, 0, "2:/** ", LEX_IN_COMMENT, 0},
    {"NoSplitServesBoth", kNoSplit, "/*/ x", 0, 0, "2:/*/ 1:  4:x ", 4, 0},
    {"NoCutWithoutOption", kNoSplit, "f();// (\"a\")", 0, 0, "4:f 4:();// 1:  4:(\" 4:a 5:\") ",
     LEX_IN_STRING, 0},
    // Options alone: no string state, and the split before comments.
    {"OptionsOnlyNoStringState", kOptionsOnly, "a\"b", LEX_IN_STRING, 0, "4:a 4:\" 4:b ", 4, 0},
    {"OptionsOnlyCut", kOptionsOnly, "x;//", 0, 0, "4:x 4:; 2:// ", LEX_IN_COMMENT, 1},
};

void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class ExtensionWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ExtensionWalk, WholeLine)
{
    const WalkCase &c = GetParam();
    TablesInUse tables(c.lang);
    int32_t state = c.stateIn, index = c.indexIn;
    EXPECT_EQ(Walk(c.line, &state, &index), c.tokens);
    EXPECT_EQ(state, c.stateOut);
    EXPECT_EQ(index, c.indexOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtensionWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- The 1,024 cap: a string token never crosses it, and never splits an
// escape from its byte or an End delimiter, so the next call goes on right.

struct CapCase {
    const char *name;
    Language lang;
    std::string line;
    int32_t start, stateIn;
    int32_t length, stateOut;
};

const std::string kX(2000, 'x');

const CapCase kCapCases[] = {
    {"LongStringCapped", CLike(), "\"" + kX, 0, 0, 1024, LEX_IN_STRING},
    {"LongStringGoesOn", CLike(), "\"" + kX.substr(0, 1500) + "\"", 1024, LEX_IN_STRING, 478, 4},
    {"EndAtTheCap", CLike(), "\"" + kX.substr(0, 1022) + "\"", 0, 0, 1024, 4},
    {"EscapeBeforeTheCap", CLike(), "\"" + kX.substr(0, 1020) + "\\\"\"", 0, 0, 1024, 4},
    {"EscapeAtTheCapWaits", CLike(), "\"" + kX.substr(0, 1022) + "\\\"\"", 0, 0, 1023,
     LEX_IN_STRING},
    {"EscapeThenGoesOn", CLike(), "\"" + kX.substr(0, 1022) + "\\\"\"", 1023, LEX_IN_STRING, 3, 4},
    {"EndAcrossTheCapWaits", kPythonish, "\"\"\"" + kX.substr(0, 1019) + "\"\"\"", 0, 0, 1022,
     LEX_IN_STRING},
    {"EndThenCloses", kPythonish, "\"\"\"" + kX.substr(0, 1019) + "\"\"\"", 1022, LEX_IN_STRING, 3,
     4},
    {"BlanksInStringNotSpace", CLike(), std::string(1500, ' '), 0, LEX_IN_STRING, 1024,
     LEX_IN_STRING},
};

void PrintTo(const CapCase &c, std::ostream *os) { *os << c.name; }

class StringCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(StringCap, OneToken)
{
    const CapCase &c = GetParam();
    TablesInUse tables(c.lang);
    ExactLine line(c.line);
    Token token = {-1, line.get(), c.start, -1};
    int32_t state = c.stateIn, index = 0;
    GetToken(&token, &state, &index);
    EXPECT_EQ(token.style, STYLE_STRING);
    EXPECT_EQ(token.length, c.length);
    EXPECT_EQ(state, c.stateOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringCap, ::testing::ValuesIn(kCapCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- A delimiter longer than a token (1,024 bytes) never matches, in
// comments and strings alike and on both paths; one of 1,024 still does.

struct LongDelimiterCase {
    const char *name;
    Language lang;
    std::string line;
    int32_t stateIn;
    int32_t style, length, stateOut;
};

Language Plain(std::vector<std::string> beginning, std::vector<std::string> end)
{
    return {beginning, true, end, true, {"x"}};
}

Language Strings(std::vector<std::string> beginning, std::vector<std::string> end)
{
    Language lang = CLike();
    lang.stringBeginning = beginning;
    lang.stringEnd = end;
    return lang;
}

const std::string kE1024(1024, 'e'), kE1025(1025, 'e');

const LongDelimiterCase kLongDelimiterCases[] = {
    {"CommentEndOfTheCap", Plain({"#"}, {kE1024}), kE1024, LEX_IN_COMMENT, STYLE_COMMENT, 1024,
     4},
    {"CommentEndPastTheCap", Plain({"#"}, {kE1025}), kE1025, LEX_IN_COMMENT, STYLE_COMMENT, 1024,
     LEX_IN_COMMENT},
    {"ExtendedCommentEndPastTheCap", With(CLike(), [](Language *l) { l->end = {kE1025, ""}; }),
     kE1025, LEX_IN_COMMENT, STYLE_COMMENT, 1024, LEX_IN_COMMENT},
    // Ends longer than SHORT_END are found through their borders: after a
    // partial match the search goes on from the longest border, not from 0.
    {"LongEndAfterPartialMatch", Plain({"#"}, {"aaaaaaaaab"}), "aaaaaaaaaab", LEX_IN_COMMENT,
     STYLE_COMMENT, 11, 4},
    {"LongEndPeriodic", Plain({"#"}, {"ababababac"}), "abababababac", LEX_IN_COMMENT,
     STYLE_COMMENT, 12, 4},
    {"LongEndFolded", Plain({"#"}, {"AAAAAAAAAB"}), "aaaaaaaaaab", LEX_IN_COMMENT, STYLE_COMMENT,
     11, 4},
    {"LongEndAbsent", Plain({"#"}, {"aaaaaaaaab"}), "aaaaaaaaaaaa", LEX_IN_COMMENT,
     STYLE_COMMENT, 12, LEX_IN_COMMENT},
    {"LongEndAcrossBlanks", Plain({"#"}, {"a a a a ab"}), "a a a a a ab", LEX_IN_COMMENT,
     STYLE_COMMENT, 1, LEX_IN_COMMENT},
    {"BeginningOfTheCap", Plain({kE1024}, {""}), kE1024, 0, STYLE_COMMENT, 1024, LEX_IN_COMMENT},
    {"BeginningPastTheCap", Plain({kE1025, "/*"}, {""}), kE1025, 0, STYLE_OTHER, 1024, 4},
    {"StringEndOfTheCap", Strings({"\""}, {kE1024}), kE1024, LEX_IN_STRING, STYLE_STRING, 1024,
     4},
    {"StringEndPastTheCapAfterText", Strings({"\""}, {kE1025}), "\"" + kE1025, 0, STYLE_STRING,
     1024, LEX_IN_STRING},
    {"StringBeginningPastTheCap", Strings({kE1025}, {"\""}), kE1025, 0, STYLE_OTHER, 1024, 4},
    {"SplitAtBeginningOfTheCap",
     With(Strings({std::string(1024, '(')}, {")"}), [](Language *l) { l->keywords = {}; }),
     "+" + std::string(1024, '('), 0, STYLE_OTHER, 1, 4},
    {"NoSplitAtBeginningPastTheCap",
     With(Strings({std::string(1025, '(')}, {")"}), [](Language *l) { l->keywords = {}; }),
     "+" + std::string(1025, '('), 0, STYLE_OTHER, 1024, 4},
};

void PrintTo(const LongDelimiterCase &c, std::ostream *os) { *os << c.name; }

class LongDelimiter : public ::testing::TestWithParam<LongDelimiterCase> {};

TEST_P(LongDelimiter, FirstToken)
{
    const LongDelimiterCase &c = GetParam();
    TablesInUse tables(c.lang);
    ExactLine line(c.line);
    Token token = {-1, line.get(), 0, -1};
    int32_t state = c.stateIn, index = 0;
    GetToken(&token, &state, &index);
    EXPECT_EQ(token.style, c.style);
    EXPECT_EQ(token.length, c.length);
    EXPECT_EQ(state, c.stateOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongDelimiter, ::testing::ValuesIn(kLongDelimiterCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Long delimiters are searched in one pass: a string's End through its
// borders, escapes still taken where the walk meets them, and the split's
// openings along the trees' links. Every token as the direct search of the
// fuzzer's model gives it, where partial matches overlap, escapes stand
// before and inside an End, and at the cap.

struct OnePassCase {
    const char *name;
    Language lang;
    std::string line;
    int32_t stateIn;
    const char *tokens; // style:text of each token; null where too long to write
    int32_t stateOut;
};

Language NoKeywords(Language lang)
{
    lang.keywords = {};
    return lang;
}

const std::string kEnd9 = "aaaaaaaab"; // every prefix of a's is a border
const std::string kCapText(1013, 'x');
const std::string kParens1023(1023, '(');
const std::string kParens9(9, '(');

// A comment kind that nests, with these delimiters.
Language Nesting(const std::string &beginning, const std::string &end)
{
    Language lang = {{beginning}, true, {end}, true, {}};
    lang.nested = {"yes"};
    return lang;
}

// "..." with End end, code between opening and '}', and bare names after mark.
Language Interpolating(const std::string &end, const std::string &opening, const std::string &mark)
{
    Language lang = NoKeywords(Strings({"\""}, {end}));
    lang.interpolation = {opening};
    lang.interpolationEnd = {"}"};
    lang.variables = {mark};
    return lang;
}

const OnePassCase kOnePassCases[] = {
    {"EndAfterOverlappingPartial", Strings({"\""}, {kEnd9}), "\"aaaaaaaaaaab x", 0,
     "5:\"aaaaaaaaaaab 1:  4:x ", 4},
    {"EndAbsentAfterPartials", Strings({"\""}, {kEnd9}), "\"aaaaaaaaaaaaac", 0,
     "5:\"aaaaaaaaaaaaac ", LEX_IN_STRING},
    {"EndFolded", Strings({"\""}, {"AAAAAAAAB"}), "\"aaaaaaaab!", 0, "5:\"aaaaaaaab 4:! ", 4},
    // The escape takes the byte the End would begin at; it begins at the next.
    {"EndAtEscapedByteSkipped", Strings({"\""}, {kEnd9}), "\"x\\aaaaaaaab", 0,
     "5:\"x\\aaaaaaaab ", LEX_IN_STRING},
    {"EndAfterEscapedByte", Strings({"\""}, {kEnd9}), "\"x\\aaaaaaaaab;", 0,
     "5:\"x\\aaaaaaaaab 4:; ", 4},
    {"OverlappingEndAfterEscapedOne", Strings({"\""}, {"aaaaaaaaa"}), "\"x\\aaaaaaaaaa;", 0,
     "5:\"x\\aaaaaaaaaa 4:; ", 4},
    {"EndNeverAtAnEscape", Strings({"\""}, {"\\aaaaaaaab"}), "\"\\aaaaaaaab \\\\aaaaaaaab", 0,
     "5:\"\\aaaaaaaab \\\\aaaaaaaab ", LEX_IN_STRING},
    {"EscapeInsideEnd", Strings({"\""}, {"aaaa\\aaaab"}), "\"aaaa\\aaaab;", 0,
     "5:\"aaaa\\aaaab 4:; ", 4},
    // Matches at every byte an escape takes, none where the walk looks; the
    // last byte, an escape, ends the token at the line's end.
    {"EveryMatchTakenByEscapes", Strings({"\""}, {"a\\a\\a\\a\\a\\"}),
     "\"\\a\\a\\a\\a\\a\\a\\a\\", 0, "5:\"\\a\\a\\a\\a\\a\\a\\a\\ ", LEX_IN_STRING},
    {"EscapeOfEndClosesLater", Strings({"\""}, {"a\\a\\a\\a\\a\\"}), "\"a\\a\\a\\a\\a\\a", 0,
     "5:\"a\\a\\a\\a\\a\\ 4:a ", 4},
    {"LastByteEscapeContinues",
     With(Strings({"\""}, {kEnd9}), [](Language *l) { l->stringContinued = {"yes"}; }),
     "\"aaaa\\", 0, "5:\"aaaa\\ ", LEX_STRING_CONTINUED},
    // At the cap: an End that ends on it closes the token; one that would
    // cross it begins the next; an escape pair never crosses it.
    {"EndOnTheCap", Strings({"\""}, {kEnd9}), "\"" + kCapText + "x" + kEnd9 + ";", 0, nullptr, 4},
    {"EndAcrossTheCap", Strings({"\""}, {kEnd9}), "\"" + kCapText + "xx" + kEnd9, 0, nullptr, 4},
    {"EscapePairAtTheCap", Strings({"\""}, {kEnd9}),
     kCapText + "xxxxxxxxx\\" + kEnd9 + "b" + kEnd9, LEX_IN_STRING, nullptr, 4},
    {"EndOfTheCapAfterText", Strings({"\""}, {std::string(1024, 'a')}),
     "\"" + std::string(1100, 'a'), 0, nullptr, 4},
    {"EndPastTheCapEscapesStill", Strings({"\""}, {std::string(1025, 'a')}),
     std::string(1023, 'a') + "\\a" + std::string(1100, 'a'), LEX_IN_STRING, nullptr,
     LEX_IN_STRING},
    // The split: the earliest opening after the run's first byte, however
    // the partial matches before it overlap, in either tree.
    {"CutAtLongBeginning", NoKeywords(Strings({"((((((((((z"}, {")"})), "+((((((((((z)", 0,
     "4:+ 5:((((((((((z) ", 4},
    {"CutAfterOverlap", NoKeywords(Strings({"((((((((((z"}, {")"})), "+(((((((((((z)", 0,
     "4:+( 5:((((((((((z) ", 4},
    {"CutAtFoldedBeginning", NoKeywords(Strings({"((((((((((Z"}, {")"})), "+((((((((((z)", 0,
     "4:+ 5:((((((((((z) ", 4},
    {"NoCutWhereLineEndsFirst", NoKeywords(Strings({"((((((((((z"}, {")"})), "+((((((((((", 0,
     "4:+(((((((((( ", 4},
    // A short opening ends first, but a long one begins before it.
    {"EarliestBeginningNotEarliestEnd",
     NoKeywords(Strings({"(!!!!!!!!!", "!"}, {")", "!"})), "+(!!!!!!!!!)", 0,
     "4:+ 5:(!!!!!!!!!) ", 4},
    {"ShortOpeningWhereLongFails", NoKeywords(Strings({"(!!!!!!!!!", "!"}, {")", "!"})),
     "+(!!!!!!!!x", 0, "4:+( 5:!! 5:!! 5:!! 5:!! 4:x ", 4},
    {"CutAtLongCommentBeginning",
     NoKeywords(With(CLike(), [](Language *l) { l->beginning = {"((((((((((!"}; })),
     "+(((((((((((!x", 0, "4:+( 2:((((((((((! 2:x ", LEX_IN_COMMENT},
    {"CutFarInsideTheCap", NoKeywords(Strings({kParens1023 + "z"}, {")"})),
     "+" + std::string(1100, '(') + "z)", 0, nullptr, 4},
    // A comment kind that nests: its Beginning and End both looked for, the
    // End first where both begin, neither inside one already taken.
    {"NestedEndAfterOverlappingPartial", Nesting("/*", kEnd9), "/*aaaaaaaaaab x", 0,
     "2:/* 2:aaaaaaaaaab 1:  4:x ", 4},
    {"NestedLongBeginningAfterPartial", Nesting(kEnd9, "!"), "aaaaaaaabaaaaaaaaab!!x", 0,
     "2:aaaaaaaabaaaaaaaaab 2:!! 4:x ", 4},
    {"NestedEndBeforeBeginningAtOneOffset", Nesting("aaaaaaaaa", "aaaaaaaaab"),
     "aaaaaaaaa aaaaaaaaab;", 0, "2:aaaaaaaaa 1:  2:aaaaaaaaab 4:; ", 4},
    {"NestedBeginningInsideTakenEnd", Nesting(kParens9, "x" + kParens9),
     kParens9 + kParens9 + "x" + kParens9 + "x" + kParens9 + "y", 0,
     "2:(((((((((((((((((( 2:x(((((((((x((((((((( 4:y ", 4},
    // Ends inside a Beginning taken; a short End is compared at each offset.
    {"NestedShortEndInsideLongBeginning", Nesting("(*)*)(((((", "*)"),
     "(*)*)(((((" "(*)*)(((((" "*)*)y", 0, "2:(*)*)((((((*)*)(((((*)*) 4:y ", 4},
    {"NestedEndOverTheRunsEnd", Nesting("/*", "aaaa aaab"), "/*aaaaa aaab x", 0,
     "2:/* 2:aaaaa aaab 1:  4:x ", 4},
    {"NestedEndAcrossTheCap", Nesting("/*", kEnd9), "/*" + std::string(1030, 'a') + "b;", 0,
     nullptr, 4},
    // A delimiter longer than a token never matches, here as elsewhere.
    {"NestedEndOfTheCap", Nesting("/*", std::string(1024, 'e')), std::string(1024, 'e') + ";",
     LEX_IN_COMMENT, nullptr, 4},
    {"NestedEndPastTheCap", Nesting("/*", std::string(1025, 'e')), std::string(1025, 'e') + ";",
     LEX_IN_COMMENT, nullptr, LEX_IN_COMMENT},
    {"NestedBeginningPastTheCap", Nesting(std::string(1025, '('), "*)"),
     std::string(1025, '(') + "*);", LEX_IN_COMMENT, nullptr, 4},
    // A string with code inside it: an opening, an escape and the End, the
    // first the walk meets where it stands.
    {"TextLongEndAfterCode", Interpolating(kEnd9, "${", ""), "\"ab${x}aaaaaaaaab;", 0,
     "5:\"ab${ 4:x 5:}aaaaaaaaab 4:; ", 4},
    {"TextLongOpeningAfterPartial", Interpolating("\"", "<<<<<<<<{", ""), "\"a<<<<<<<<<{x}b\"", 0,
     "5:\"a<<<<<<<<<{ 4:x 5:}b\" ", 4},
    {"TextOpeningAtEscapedByteSkipped", Interpolating("\"", "<<<<<<<<{", ""),
     "\"\\<<<<<<<<{x\"", 0, "5:\"\\<<<<<<<<{x\" ", 4},
    {"TextOpeningBeforeEscape", Interpolating("\"", "\\(((((((((", ""), "\"a\\(((((((((x}b\"",
     0, "5:\"a\\((((((((( 4:x 5:}b\" ", 4},
    {"TextEndBeforeOpeningAtOneOffset", Interpolating("aaaaaaaaab", "aaaaaaaaa", ""),
     "\"aaaaaaaaa}aaaaaaaaab;", 0, "5:\"aaaaaaaaa 5:}aaaaaaaaab 4:; ", 4},
    {"TextLongMarkAfterPartial", Interpolating("\"", "${", "@@@@@@@@@"), "\"a@@@@@@@@@@b c\"", 0,
     "5:\"a@ 4:@@@@@@@@@b 5: c\" ", 4},
    {"TextOpeningAcrossTheCap", Interpolating("\"", "<<<<<<<<{", ""),
     "\"" + std::string(1016, 'x') + "<<<<<<<<{x}\"", 0, nullptr, 4},
    {"TextInnerStringIgnoresOpenings", Interpolating(kEnd9, "${", ""),
     "\"${\"x${aaaaaaaab}aaaaaaaab", 0, "5:\"${ 5:\"x${aaaaaaaab 5:}aaaaaaaab ", 4},
    {"TextLastByteEscapeContinues",
     With(Interpolating(kEnd9, "${", ""), [](Language *l) { l->stringContinued = {"yes"}; }),
     "\"aaaa\\", 0, "5:\"aaaa\\ ", LEX_STRING_CONTINUED},
};

void PrintTo(const OnePassCase &c, std::ostream *os) { *os << c.name; }

class OnePassSearch : public ::testing::TestWithParam<OnePassCase> {};

TEST_P(OnePassSearch, SameTokensAsTheDirectSearch)
{
    const OnePassCase &c = GetParam();
    TablesInUse tables(c.lang);
    ExactLine line(c.line);
    int32_t state = c.stateIn, index = 0, wantState = c.stateIn, wantIndex = 0;
    std::string walked;
    for (int32_t at = 0; at < (int32_t)c.line.size();) {
        Token want = {-1, line.get(), at, -1};
        ModelToken(&want, &wantState, &wantIndex);
        Token token = {-1, line.get(), at, -1};
        GetToken(&token, &state, &index);
        ASSERT_EQ(token.style, want.style) << "at " << at;
        ASSERT_EQ(token.length, want.length) << "at " << at;
        ASSERT_EQ(state, wantState) << "at " << at;
        ASSERT_EQ(index, wantIndex) << "at " << at;
        walked += std::to_string(token.style) + ":" + c.line.substr(at, token.length) + " ";
        at += token.length;
    }
    if (c.tokens) {
        EXPECT_EQ(walked, c.tokens);
    }
    EXPECT_EQ(state, c.stateOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnePassSearch, ::testing::ValuesIn(kOnePassCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Start-up: the sections read, the String style only with strings.

struct SectionsCase {
    const char *name;
    std::string sections; // after [FileTypes]
    std::string beginning, end, escape; // raw lists, or kNull
    int32_t endCount, escapeCount;
    bool caseSensitive, split;
    int32_t styles;
};

const SectionsCase kSectionsCases[] = {
    {"CStrings",
     "[Strings]\nBeginning=\"|'|\nEnd=\"|'|\nEscape=\\|\\|\nMultiline=no|no|\n"
     "[Options]\nCaseSensitive=yes\nSplitPunctuation=yes\n",
     ListBytes({"\"", "'"}), ListBytes({"\"", "'"}), ListBytes({"\\", "\\"}), 2, 2, true, true,
     STYLE_COUNT_WITH_STRINGS},
    {"EmptyEntriesKeepPositions", "[Strings]\nBeginning='|\"\"\"|\nEnd=|\"\"\"|\nEscape=|\\|\n",
     ListBytes({"'", "\"\"\""}), ListBytes({"", "\"\"\""}), ListBytes({"", "\\"}), 2, 2, false,
     false, STYLE_COUNT_WITH_STRINGS},
    {"NoBeginningNoStringStyle", "[Strings]\nEnd=\"|\n", kNull, ListBytes({"\""}), kNull, 1, 0,
     false, false, STYLE_COUNT},
    {"BarOnlyDeclaresNone", "[Strings]\nBeginning=|\n", ListBytes({""}).substr(1), kNull, kNull,
     0, 0, false, false, STYLE_COUNT},
    {"OptionsAlone", "[Options]\ncaseSENSITIVE=YES\nSplitPunctuation=yes\n", kNull, kNull, kNull,
     0, 0, true, true, STYLE_COUNT},
    {"OnlyYesIsOn", "[Options]\nCaseSensitive=no\nSplitPunctuation=yes \n", kNull, kNull, kNull, 0,
     0, false, false, STYLE_COUNT},
    {"LaterLineWins", "[Options]\nCaseSensitive=yes\nCaseSensitive=no\n[Strings]\n"
                      "Beginning=\"|\nBeginning='|\n",
     ListBytes({"'"}), kNull, kNull, 0, 0, false, false, STYLE_COUNT_WITH_STRINGS},
    // Keys are matched by their first letters, as in every other section.
    {"KeyPrefix", "[Options]\nCaseSensitiveKeywords=yes\n", kNull, kNull, kNull, 0, 0, true,
     false, STYLE_COUNT},
    // A header is matched by its first letters too: [StringsOld] is [Strings].
    {"HeaderPrefix", "[StringsOld]\nBeginning=`|\n", ListBytes({"`"}), kNull, kNull, 0, 0, false,
     false, STYLE_COUNT_WITH_STRINGS},
    {"NotInComments", "[Comments]\nEscape=\\|\n[Keywords]\nCaseSensitive=yes\n", kNull, kNull,
     kNull, 0, 0, false, false, STYLE_COUNT},
};

void PrintTo(const SectionsCase &c, std::ostream *os) { *os << c.name; }

class ExtensionSections : public ::testing::TestWithParam<SectionsCase> {};

TEST_P(ExtensionSections, BuildListsAndStyles)
{
    const SectionsCase &c = GetParam();
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.x\n" + c.sections);
    ASSERT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(Raw(g_syntax.stringBeginning, c.beginning), c.beginning);
    EXPECT_EQ(Raw(g_syntax.stringEnd, c.end), c.end);
    EXPECT_EQ(Raw(g_syntax.stringEscape, c.escape), c.escape);
    EXPECT_EQ(g_syntax.stringEndCount, c.endCount);
    EXPECT_EQ(g_syntax.stringEscapeCount, c.escapeCount);
    EXPECT_EQ(g_syntax.caseSensitive, c.caseSensitive);
    EXPECT_EQ(g_syntax.splitPunctuation, c.split);
    int32_t count = 0;
    StyleEntry *styles = NULL;
    GetSyntax(&count, &styles);
    ASSERT_EQ(count, c.styles);
    if (count == STYLE_COUNT_WITH_STRINGS) {
        const StyleEntry &string = styles[STYLE_STRING];
        EXPECT_STREQ(string.name, "String");
        EXPECT_EQ(string.textColor, 0x00000099u);
        EXPECT_EQ(string.backColor, GENSYN_CLR_NONE);
        EXPECT_EQ(string.weight, 400);
        EXPECT_EQ(string.italic | string.underline | string.strikeOut | string.reserved, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtensionSections, ::testing::ValuesIn(kSectionsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The pack's way of writing C, loaded and walked: the string that held a
// comment delimiter, and what follows it.
TEST(ExtensionStartup, LoadedDescriptionColoursStrings)
{
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.c\n[Comments]\nBeginning=/*|//|\nEnd=*/||\n"
                  "[Strings]\nBeginning=\"|'|\nEnd=\"|'|\nEscape=\\|\\|\nMultiline=no|no|\n"
                  "[Options]\nCaseSensitive=yes\nSplitPunctuation=yes\n[Keywords]\nchar\n");
    ASSERT_EQ(d.Attach(), TRUE);
    int32_t state = 0, index = 0;
    EXPECT_EQ(Walk("glob(\"src/*.c\");// Char", &state, &index),
              "4:glob 4:( 5:\"src/*.c\" 4:); 2:// 1:  2:Char ");
    EXPECT_EQ(Walk("char CHAR", &state, &index), "2:char 1:  2:CHAR ") << "a comment goes on";
    state = 0;
    EXPECT_EQ(Walk("char CHAR", &state, &index), "3:char 1:  4:CHAR ");
}

} // namespace
