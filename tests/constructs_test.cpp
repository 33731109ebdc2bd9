// The second part's token rules, with tables placed directly: numbers, the
// word groups, directive lines, function names, word characters, nested
// comments and literals of a fixed length; and start-up reading their keys,
// the style table they grow and the refusals of their lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../engine/constructs.h"
#include "../engine/tables.h"
#include "../fuzz/token_model.h"
#include "description_fixture.h"
#include "message_capture.h"
#include "startup_fixture.h"
#include "table_fixture.h"

namespace {

// C as the pack writes it, with every part of the second part it has.
Language CWithConstructs()
{
    Language c = {{"/*", "//"}, true, {"*/", ""}, true, {"int", "return", "if", "def"}};
    c.stringBeginning = {"\"", "'"};
    c.stringEnd = {"\"", "'"};
    c.stringEscape = {"\\", "\\"};
    c.stringLength = {"", "1"};
    c.caseSensitive = true;
    c.splitPunctuation = true;
    c.groups[GROUP_TYPE] = {"size_t", "int"};
    c.groups[GROUP_CONSTANT] = {"NULL"};
    c.groups[GROUP_BUILTIN] = {"printf", "NULL"};
    c.directives = {"#"};
    c.numbers = true;
    c.digitSeparators = {"'"};
    c.functions = true;
    c.definitions = {"def"};
    return c;
}

Language With(Language lang, void (*change)(Language *))
{
    change(&lang);
    return lang;
}

// OCaml's comments, which nest; Lisp's words.
const Language kNesting = With(Language{{"(*", "{-"}, true, {"*)", "-}"}, true, {"let"}},
                               [](Language *l) { l->nested = {"yes", "no"}; });
const Language kLisp = With(Language{{";"}, true, {""}, true, {"set!", "let*", "-"}},
                            [](Language *l) { l->wordCharacters = {"!?*-"}; });
// Erlang's $x: a literal of one character without an End.
const Language kDollar = With(Language{{"%"}, true, {""}, true, {}}, [](Language *l) {
    l->stringBeginning = {"\"", "$"};
    l->stringEnd = {"\"", ""};
    l->stringEscape = {"\\", "\\"};
    l->stringLength = {"", "1"};
});
// Rust's characters, whose escapes are sequences: '\u{1F600}', '\x7f'.
const Language kSequences = With(CWithConstructs(), [](Language *l) {
    l->stringSequences = {"", "YES"};
});
// C's continuation: a '"' string and a '//' comment go on past a '\' at
// their line's end.
const Language kContinued = With(CWithConstructs(), [](Language *l) {
    l->stringContinued = {"yes", ""};
    l->commentContinuation = {"", "\\"};
});
// Comment kinds past the fourth, and an End longer than eight bytes: the
// Ends searched for rather than met in one pass.
const Language kManyKinds = With(CWithConstructs(), [](Language *l) {
    l->beginning = {"/*", "//", "<<", "{{", "[["};
    l->end = {"*/", "", "=end-of-it", "}}", "]]"};
});
const Language kInsensitive = With(CWithConstructs(), [](Language *l) { l->caseSensitive = false; });

struct WalkCase {
    const char *name;
    Language lang;
    const char *line;
    int32_t stateIn, indexIn;
    const char *tokens; // style:text of each token
    int32_t stateOut, indexOut;
};

const WalkCase kWalkCases[] = {
    // Numbers: one token each, whatever their radix, fraction, exponent,
    // suffix or separator; a '.' or a sign only where a number goes on.
    {"Numbers", CWithConstructs(), "0x1F 1.5e3 10uL 1'000 .5 3.14j 2e-9", 0, 0,
     "6:0x1F 1:  6:1.5e3 1:  6:10uL 1:  6:1'000 1:  6:.5 1:  6:3.14j 1:  6:2e-9 ", 6, 0},
    {"HexSignIsNotExponent", CWithConstructs(), "0x1e+2", 0, 0, "6:0x1e 4:+ 6:2 ", 6, 0},
    {"RangeIsTwoNumbers", CWithConstructs(), "1..10 x1 1.a", 0, 0,
     "6:1 4:.. 6:10 1:  4:x1 1:  6:1 4:. 4:a ", 4, 0},
    {"SeparatorNeedsDigitAfter", CWithConstructs(), "1' x", 0, 0, "6:1 4:' 1:  4:x ", 4, 0},
    // Groups: matched as keywords are, a keyword or an earlier group first.
    {"Groups", CWithConstructs(), "size_t n = NULL; int", 0, 0,
     "7:size_t 1:  4:n 1:  4:= 1:  8:NULL 4:; 1:  3:int ", 3, 0},
    {"GroupsAsWritten", CWithConstructs(), "null Size_t", 0, 0, "4:null 1:  4:Size_t ", 4, 0},
    {"GroupsFolded", kInsensitive, "null Size_t PRINTF", 0, 0, "8:null 1:  7:Size_t 1:  9:PRINTF ",
     9, 0},
    // Functions: a word before '(', or after a definition word.
    {"CallAndDefinition", CWithConstructs(), "f(x) def g printf(1)", 0, 0,
     "11:f 4:( 4:x 4:) 1:  3:def 1:  11:g 1:  9:printf 4:( 6:1 4:) ", 4, 0},
    {"KeywordBeforeParenStays", CWithConstructs(), "if(f (x)", 0, 0, "3:if 4:( 4:f 1:  4:( 4:x 4:) ",
     4, 0},
    {"DefinitionNeedsBlank", CWithConstructs(), "def(g)", 0, 0, "3:def 4:( 4:g 4:) ", 4, 0},
    {"DollarParenIsNoCall", CWithConstructs(), "$(x) #(y) 2(z)", 0, 0,
     "4:$ 4:( 4:x 4:) 1:  4:# 4:( 4:y 4:) 1:  6:2 4:( 4:z 4:) ", 4, 0},
    // Directives: a mark first on its line, blanks allowed around it; a
    // comment inside is a comment, a string leaves the line a directive.
    {"Directive", CWithConstructs(), "#  include <stdio.h> // x", 0, 0,
     "10:# 1:   10:include 1:  10:< 10:stdio 10:. 10:h 10:> 1:  2:// 1:  2:x ", LEX_IN_COMMENT, 1},
    {"DirectiveAfterBlanks", CWithConstructs(), "  # error x", 0, 0,
     "1:   10:# 1:  10:error 1:  10:x ", 4, 0},
    {"DirectiveStringThenMore", CWithConstructs(), "#define S \"a // b\" 1", 0, 0,
     "10:#define 1:  10:S 1:  5:\"a // b\" 1:  10:1 ", 4, 0},
    {"MarkNotFirstIsNoDirective", CWithConstructs(), "x # y", 0, 0, "4:x 1:  4:# 1:  4:y ", 4, 0},
    {"BackslashGoesOn", CWithConstructs(), "#define X \\", 0, 0, "10:#define 1:  10:X 1:  10:\\ ",
     LEX_IN_DIRECTIVE, 0},
    {"NextLineOfDirective", CWithConstructs(), "  f(1)", LEX_IN_DIRECTIVE, 0, "1:   10:f 10:( 10:1 10:) ",
     4, 0},
    {"TrailingBlanksEndIt", CWithConstructs(), "#x  ", 0, 0, "10:#x 1:   ", 4, 0},
    // Literals of one character: a quote inside never opens a string.
    {"CharLiterals", CWithConstructs(), "c == '\"' || c == '\\'' x", 0, 0,
     "4:c 1:  4:== 1:  5:'\"' 1:  4:|| 1:  4:c 1:  4:== 1:  5:'\\'' 1:  4:x ", 4, 1},
    {"TooLongIsNoLiteral", CWithConstructs(), "x'ab' y", 0, 0, "4:x 4:' 4:ab 4:' 1:  4:y ", 4, 0},
    {"Utf8CharacterIsOne", CWithConstructs(), "'\xc3\xa9' x", 0, 0, "5:'\xc3\xa9' 1:  4:x ", 4, 1},
    // Escape sequences, where the kind says so: a word, or one byte, after
    // the escape, then a braced word.
    {"SequencesAreOneCharacter", kSequences, "'\\u{1F600}' '\\x7f' '\\'' '\\n'", 0, 0,
     "5:'\\u{1F600}' 1:  5:'\\x7f' 1:  5:'\\'' 1:  5:'\\n' ", 4, 1},
    {"SequencesNotDeclared", CWithConstructs(), "'\\x7f'", 0, 0, "4:'\\ 4:x7f 4:' ", 4, 0},
    {"BraceWithoutItsEnd", kSequences, "'\\u{1F6'", 0, 0, "4:'\\ 4:u 4:{ 6:1F6 4:' ", 4, 0},
    {"BraceHoldsWordsOnly", kSequences, "'\\u{1 }'", 0, 0, "4:'\\ 4:u 4:{ 6:1 1:  4:} 4:' ", 4, 0},
    {"EscapeAtLineEnd", kSequences, "'\\", 0, 0, "4:'\\ ", 4, 0},
    {"SequenceInStringIsEscapePair", kSequences, "\"\\x\"", 0, 0, "5:\"\\x\" ", 4, 0},
    {"LiteralWithoutEnd", kDollar, "$\" $\\n $", 0, 0, "5:$\" 1:  5:$\\n 1:  4:$ ", 4, 1},
    // Continuation: the line's last token leaves a continued state, which
    // the next line reads as inside (but at blanks) where a host left it.
    {"StringContinued", kContinued, "s = \"abc\\", 0, 0, "4:s 1:  4:= 1:  5:\"abc\\ ",
     LEX_STRING_CONTINUED, 0},
    {"EscapedEscapeDoesNotContinue", kContinued, "\"a\\\\", 0, 0, "5:\"a\\\\ ", LEX_IN_STRING, 0},
    {"EscapeNotLastDoesNotContinue", kContinued, "\"a\\ ", 0, 0, "5:\"a\\  ", LEX_IN_STRING, 0},
    {"KindNotContinued", kContinued, "'\\", 0, 0, "4:'\\ ", 4, 0},
    {"ContinuedStringReadInside", kContinued, "def\" x", LEX_STRING_CONTINUED, 0, "5:def\" 1:  4:x ",
     4, 0},
    {"ContinuedStringBlanksAreSpace", kContinued, "  d\"", LEX_STRING_CONTINUED, 0, "1:   5:d\" ", 4,
     0},
    {"CommentContinued", kContinued, "// x \\", 0, 0, "2:// 1:  2:x 1:  2:\\ ", LEX_COMMENT_CONTINUED,
     1},
    {"CommentContinuedBeforeBlanks", kContinued, "x; // a\\  ", 0, 0, "4:x 4:; 1:  2:// 1:  2:a\\ 1:   ",
     LEX_COMMENT_CONTINUED, 1},
    {"OpeningTokenContinues", kContinued, "//\\", 0, 0, "2://\\ ", LEX_COMMENT_CONTINUED, 1},
    {"ContinuationNotLast", kContinued, "// a\\ b", 0, 0, "2:// 1:  2:a\\ 1:  2:b ", LEX_IN_COMMENT, 1},
    {"KindWithoutContinuation", kContinued, "/* a \\", 0, 0, "2:/* 1:  2:a 1:  2:\\ ", LEX_IN_COMMENT,
     0},
    {"ContinuedCommentReadInside", kContinued, "  y \\", LEX_COMMENT_CONTINUED, 1, "1:   2:y 1:  2:\\ ",
     LEX_COMMENT_CONTINUED, 1},
    {"ContinuedCommentGoesOnThenEnds", kContinued, "y */ z", LEX_COMMENT_CONTINUED, 0,
     "2:y 1:  2:*/ 1:  4:z ", 4, 0},
    {"ContinuedStatesMeanNothingElsewhere", CWithConstructs(), "x \"a\\", LEX_COMMENT_CONTINUED, 1,
     "4:x 1:  5:\"a\\ ", LEX_IN_STRING, 0},
    // Word characters: keywords may hold them, and '-' alone is a word.
    {"WordCharacters", kLisp, "(set! x) (let* y) a-b -", 0, 0,
     "4:( 3:set! 1:  4:x 4:) 1:  4:( 3:let* 1:  4:y 4:) 1:  4:a-b 1:  3:- ", 3, 0},
    // Nested comments: the depth in the index above the kind.
    {"Nested", kNesting, "(* a (* b *) c *) d", 0, 0,
     "2:(* 1:  2:a 1:  2:(* 1:  2:b 1:  2:*) 1:  2:c 1:  2:*) 1:  4:d ", 4, 0},
    {"NestedInOneToken", kNesting, "(*(**)*)x", 0, 0, "2:(*(**)*) 4:x ", 4, 0},
    {"NestedOpenAtLineEnd", kNesting, "(* (* x", 0, 0, "2:(* 1:  2:(* 1:  2:x ", LEX_IN_COMMENT,
     0x10000},
    {"NestedGoesOn", kNesting, "*) y *) z", LEX_IN_COMMENT, 0x10000, "2:*) 1:  2:y 1:  2:*) 1:  4:z ",
     4, 0},
    {"OwnBeginningLooksPastIt", kNesting, "(*) x", 0, 0, "2:(*) 1:  2:x ", LEX_IN_COMMENT, 0},
    {"OtherKindDoesNotNest", kNesting, "{- {- -} x", 0, 0, "2:{- 1:  2:{- 1:  2:-} 1:  4:x ", 4, 1},
    {"DepthCappedNeverWraps", kNesting, "(*", LEX_IN_COMMENT, 0x7FFF0000, "2:(* ", LEX_IN_COMMENT,
     0x7FFF0000},
    {"LongEndInComment", kManyKinds, "a =end-of-i =end-of-it b", LEX_IN_COMMENT, 2,
     "2:a 1:  2:=end-of-i 1:  2:=end-of-it 1:  4:b ", 4, 2},
    {"FifthKindsEndInComment", kManyKinds, "x}}]] y", LEX_IN_COMMENT, 4, "2:x}}]] 1:  4:y ", 4, 4},
    {"NegativeIndexIsFirstKind", kNesting, "*) x", LEX_IN_COMMENT, -1, "2:*) 1:  4:x ", 4, 0},
};

void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class ConstructsWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ConstructsWalk, WholeLine)
{
    const WalkCase &c = GetParam();
    TablesInUse tables(c.lang);
    int32_t state = c.stateIn, index = c.indexIn;
    EXPECT_EQ(Walk(c.line, &state, &index), c.tokens);
    EXPECT_EQ(state, c.stateOut);
    EXPECT_EQ(index, c.indexOut);
    ASSERT_TRUE(ModelUsesConstructs());
    state = c.stateIn, index = c.indexIn;
    EXPECT_EQ(Walk(c.line, &state, &index, ModelToken), c.tokens) << "the fuzzer's model";
    EXPECT_EQ(state, c.stateOut);
    EXPECT_EQ(index, c.indexOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstructsWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A token never reaches past the 1,024 cap, nor reads before its line.
TEST(Constructs, NumberAndDirectiveStayWithinTheCap)
{
    TablesInUse tables(CWithConstructs());
    for (const std::string &text : {std::string(1500, '7'), "#" + std::string(1500, 'x')}) {
        ExactLine line(text);
        Token token = {-1, line.get(), 0, -1};
        int32_t state = 0, index = 0;
        GetToken(&token, &state, &index);
        EXPECT_EQ(token.length, MAX_RUN) << text.substr(0, 2);
    }
}

// ---- Start-up: the keys read, and the style table up to the highest style
// the description declares, each at its index.

struct StylesCase {
    const char *name;
    std::string sections; // after [FileTypes]
    int32_t count;
};

const StylesCase kStylesCases[] = {
    {"NumbersOnly", "[Options]\nNumbers=YES\n", STYLE_NUMBER + 1},
    {"ConstantsOnly", "[Constants]\nnil\n", STYLE_CONSTANT + 1},
    {"Directives", "[Options]\nDirectives=#|\n[Types]\nint\n", STYLE_PREPROCESSOR + 1},
    {"Definitions", "[Options]\nDefinitions=def|\n", STYLE_COUNT_MAX},
    {"EmptyListsDeclareNothing", "[Options]\nDirectives=|\n[Builtins]\n", STYLE_COUNT},
    {"NestedAndLengthAddNoStyle", "[Comments]\nBeginning=(*|\nEnd=*)|\nNested=yes|\n"
                                  "[Strings]\nBeginning='|\nEnd='|\nLength=1|\n",
     STYLE_COUNT_WITH_STRINGS},
};

void PrintTo(const StylesCase &c, std::ostream *os) { *os << c.name; }

class ConstructsStyles : public ::testing::TestWithParam<StylesCase> {};

TEST_P(ConstructsStyles, TableUpToTheLastDeclared)
{
    const StylesCase &c = GetParam();
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.x\n" + c.sections);
    ASSERT_EQ(d.Attach(), TRUE);
    int32_t count = 0;
    StyleEntry *styles = NULL;
    GetSyntax(&count, &styles);
    ASSERT_EQ(count, c.count);
    const char *const names[] = {"Selected text", "Space",    "Comment", "Keyword",
                                 "Other",         "String",   "Number",  "Type",
                                 "Constant",      "Builtin",  "Preprocessor", "Function"};
    for (int32_t i = 0; i < count; i++) {
        EXPECT_STREQ(styles[i].name, names[i]);
        EXPECT_EQ(styles[i].backColor, GENSYN_CLR_NONE);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstructsStyles, ::testing::ValuesIn(kStylesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The keys as written, loaded and walked: the lists reach the tokenizer.
TEST(ConstructsStartup, LoadedDescriptionColoursEveryPart)
{
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.c\n[Comments]\nBeginning=/*|//|(*|\nEnd=*/||*)|\n"
                  "nested=no|no|YES|\n[Strings]\nBeginning=\"|'|\nEnd=\"|'|\nEscape=\\|\\|\n"
                  "Length=|1|\n[Options]\nCaseSensitive=yes\nSplitPunctuation=yes\nNumbers=yes\n"
                  "DigitSeparators='|\nDirectives=#|\nFunctions=yes\nDefinitions=def|\n"
                  "WordCharacters=!|\n[Keywords]\nint\n[Types]\nsize_t\n[Constants]\nNULL\n"
                  "[Builtins]\nprintf\n");
    ASSERT_EQ(d.Attach(), TRUE);
    int32_t state = 0, index = 0;
    EXPECT_EQ(Walk("#  include <a.h>", &state, &index),
              "10:# 1:   10:include 1:  10:< 10:a 10:. 10:h 10:> ");
    EXPECT_EQ(state, 4);
    EXPECT_EQ(Walk("int f(size_t n) { printf(\"%d\", '\"', 1'000, NULL); } (* (* *) *) x!",
                   &state, &index),
              "3:int 1:  11:f 4:( 7:size_t 1:  4:n 4:) 1:  4:{ 1:  9:printf 4:( 5:\"%d\" 4:, "
              "1:  5:'\"' 4:, 1:  6:1'000 4:, 1:  8:NULL 4:); 1:  4:} 1:  2:(* 1:  2:(* 1:  2:*) "
              "1:  2:*) 1:  4:x! ");
}

// A list of the second part without its closing bar: one message naming the
// key, its section and the file, and nothing kept.
struct ListRefusal {
    const char *name;
    const char *sections; // after [FileTypes]
    const char *key;
    const char *section;
};

const ListRefusal kListRefusals[] = {
    {"Nested", "[Comments]\nBeginning=(*|\nEnd=*)|\nNested=yes\n", "Nested", "Comments"},
    {"Length", "[Strings]\nBeginning='|\nLength=1\n", "Length", "Strings"},
    {"Sequences", "[Strings]\nBeginning='|\nLength=1|\nSequences=yes\n", "Sequences", "Strings"},
    {"Continued", "[Strings]\nBeginning=\"|\nEscape=\\|\nContinued=yes\n", "Continued", "Strings"},
    {"Continuation", "[Comments]\nBeginning=//|\nContinuation=\\\n", "Continuation", "Comments"},
    {"Interpolation", "[Strings]\nBeginning=\"|\nInterpolation=${\n", "Interpolation", "Strings"},
    {"InterpolationEnd", "[Strings]\nBeginning=\"|\nInterpolationEnd=}\n", "InterpolationEnd",
     "Strings"},
    {"Variables", "[Strings]\nBeginning=\"|\nVariables=$\n", "Variables", "Strings"},
    {"DigitSeparators", "[Options]\nDigitSeparators='\n", "DigitSeparators", "Options"},
    {"WordCharacters", "[Options]\nWordCharacters=-\n", "WordCharacters", "Options"},
    {"Directives", "[Options]\nDirectives=#\n", "Directives", "Options"},
    {"DefinitionsWithoutEquals", "[Options]\nDefinitions\n", "Definitions", "Options"},
};

void PrintTo(const ListRefusal &c, std::ostream *os) { *os << c.name; }

class ConstructsRefusals : public ::testing::TestWithParam<ListRefusal> {};

TEST_P(ConstructsRefusals, RefuseWithTheKeyAndSection)
{
    const ListRefusal &c = GetParam();
    MessageCapture messages;
    Description d(std::string("[FileTypes]\nTypes=*.x\n") + c.sections + "[Types]\nint\n");
    EXPECT_EQ(d.Attach(), FALSE);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, std::string("Value of \"") + c.key + "=\" in " + c.section +
                                          " section of " + d.iniPath() +
                                          " MUST end with a '|' character !");
    EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
    EXPECT_EQ(g_syntax.groups[GROUP_TYPE], nullptr) << "a refused load keeps nothing";
    EXPECT_EQ(g_syntax.styles.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstructsRefusals, ::testing::ValuesIn(kListRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
