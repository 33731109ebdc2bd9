// The tokenizer against the behaviour host editors rely on, the style records
// byte for byte, GetSyntax, list walks and keyword buckets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "table_fixture.h"

namespace {

const Language kPascalish = {{"/*", "(*"}, true, {"*/", "*)"}, true, {"while"}};

// One GetToken call: what goes in and what must come out. In the rows the state is 2 inside a
// comment, 3 after a keyword and 4 after other text or a closed comment; a run of blanks hands
// back whatever state came in, which is why one row passes 7.
struct TokenCase {
    const char *name;
    Language lang;
    std::string line;
    int32_t start;
    int32_t stateIn;
    // Selects the End entry while in a comment. A negative value is taken as entry 0 and a
    // position past the list finds no End; either way the value itself comes back unchanged.
    int32_t indexIn;
    int32_t style; // expected; -1 leaves the token untouched
    // In bytes from start. Not compared in rows whose style is -1, where the test wants the
    // token's own -1 still in place.
    int32_t length;
    int32_t stateOut;
    int32_t indexOut;
};

const std::string kX1023(1023, 'x');
const std::string kX1024(1024, 'x');

const TokenCase kTokenCases[] = {
    {"BlankRunKeepsState", kPascalish, "   x", 0, 7, 0, STYLE_SPACE, 3, 7, 0},
    {"TabIsBlank", kPascalish, "\t \tx", 0, 0, 0, STYLE_SPACE, 3, 0, 0},
    {"KeywordBeforeParen", kPascalish, "while(", 0, 0, 0, STYLE_KEYWORD, 5, 3, 0},
    {"ParenTooShortForDelimiter", kPascalish, "while(", 5, 3, 0, STYLE_OTHER, 1, 4, 0},
    {"KeywordFolded", kPascalish, "WHILE", 0, 0, 0, STYLE_KEYWORD, 5, 3, 0},
    {"KeywordWholeTokenOnly", kPascalish, "whiles", 0, 0, 0, STYLE_OTHER, 6, 4, 0},
    {"CommentOpensAtPunctuationRun", kPascalish, "/*abc*/", 0, 0, 5, STYLE_COMMENT, 2, 2, 0},
    {"CommentClosesAfterEnd", kPascalish, "/*abc*/", 2, 2, 0, STYLE_COMMENT, 5, 4, 0},
    {"SelfClosingSharedStar", kPascalish, "/*/", 0, 0, 0, STYLE_COMMENT, 3, 4, 0},
    {"EmptyCommentInOneToken", kPascalish, "/**/", 0, 0, 0, STYLE_COMMENT, 4, 4, 0},
    {"EndBeyondTokenNotSought", kPascalish, "/*x*/", 0, 0, 0, STYLE_COMMENT, 2, 2, 0},
    {"SecondDelimiterIndex", kPascalish, "(*x", 0, 0, 0, STYLE_COMMENT, 2, 2, 1},
    {"ClosedByItsOwnEnd", kPascalish, "y*)", 0, 2, 1, STYLE_COMMENT, 3, 4, 1},
    {"OtherEndDoesNotClose", kPascalish, "*/", 0, 2, 1, STYLE_COMMENT, 2, 2, 1},
    {"EndSearchStopsAtBlank", kPascalish, "ab */", 0, 2, 0, STYLE_COMMENT, 2, 2, 0},
    {"BlankInsideComment", kPascalish, "  */", 0, 2, 0, STYLE_SPACE, 2, 2, 0},
    {"NegativeIndexIsZero", kPascalish, "a*/", 0, 2, -1, STYLE_COMMENT, 3, 4, -1},
    {"IndexFarBeyondEndList", kPascalish, "a*/", 0, 2, 100000, STYLE_COMMENT, 3, 2, 100000},
    {"CommentRunCappedAt1024", kPascalish, kX1024 + "x", 0, 2, 0, STYLE_COMMENT, 1024, 2, 0},
    {"EndAtOffset1023Found", kPascalish, kX1023 + "*/", 0, 2, 0, STYLE_COMMENT, 1025, 4, 0},
    {"EndAtOffset1024NotFound", kPascalish, kX1024 + "*/", 0, 2, 0, STYLE_COMMENT, 1024, 2, 0},
    {"EndAtLineEnd", kPascalish, "abc*/", 0, 2, 0, STYLE_COMMENT, 5, 4, 0},
    {"PartialEndAtLineEnd", kPascalish, "abc*", 0, 2, 0, STYLE_COMMENT, 4, 2, 0},
    {"EndAfterAFalseStart", kPascalish, "a**/b", 0, 2, 0, STYLE_COMMENT, 4, 4, 0},
    {"EndPastFourBytesOfRun", kPascalish, "abcdefg*/", 0, 2, 0, STYLE_COMMENT, 9, 4, 0},
    {"EndFoldedInComment", {{"BEGIN"}, true, {"END"}, true, {}}, "xEnD y", 0, 2, 0,
     STYLE_COMMENT, 4, 4, 0},
    {"EndBeginningWithBlankNotInRun", {{"<"}, true, {" >"}, true, {}}, "a >", 0, 2, 0,
     STYLE_COMMENT, 1, 2, 0},
    {"FifthKindsEnd", {{"<1", "<2", "<3", "<4", "<5"}, true, {"1>", "2>", "3>", "4>", "5>"}, true,
                       {}},
     "x4>5>", 0, 2, 4, STYLE_COMMENT, 5, 4, 4},
    {"BlankRunCappedAt1024", kPascalish, std::string(1030, ' '), 0, 0, 0, STYLE_SPACE, 1024, 0, 0},
    {"WordRunCappedAt1024", kPascalish, std::string(1030, 'a'), 0, 0, 0, STYLE_OTHER, 1024, 4, 0},
    {"WordRunGoesOn", kPascalish, std::string(1030, 'a'), 1024, 4, 0, STYLE_OTHER, 6, 4, 0},
    {"PunctRunCappedAt1024", kPascalish, std::string(1030, '+'), 0, 0, 0, STYLE_OTHER, 1024, 4, 0},
    {"WordCharacters", kPascalish, "$name_1#+", 0, 0, 0, STYLE_OTHER, 8, 4, 0},
    {"Cp1252LetterIsWord", kPascalish, "\xC4\xE9z.", 0, 0, 0, STYLE_OTHER, 3, 4, 0},
    {"TimesSignIsPunctuation", kPascalish, "\xD7\xF7+a", 0, 0, 0, STYLE_OTHER, 3, 4, 0},
    {"LineBreakIsPunctuation", kPascalish, "\r\n", 0, 0, 0, STYLE_OTHER, 2, 4, 0},
    {"FormFeedNotBlank", kPascalish, "\f x", 0, 0, 0, STYLE_OTHER, 1, 4, 0},
    {"NulIsPunctuation", kPascalish, std::string("\0\0a", 3), 0, 0, 0, STYLE_OTHER, 2, 4, 0},
    {"EmptyLineUntouched", kPascalish, "", 0, 2, 3, -1, 0, 2, 3},
    {"StartAtLengthUntouched", kPascalish, "ab", 2, 0, 0, -1, 0, 0, 0},
    {"StartBeyondUntouched", kPascalish, "ab", 9, 0, 0, -1, 0, 0, 0},
    {"NegativeStartUntouched", kPascalish, "ab", -1, 0, 0, -1, 0, 0, 0},
    // Delimiters longer or shorter than the measured token.
    {"ShorterDelimiterCountsIndex", {{"/**", "/*"}, true, {}, false, {}}, "a/*", 1, 0, 0,
     STYLE_COMMENT, 2, 2, 1},
    {"LongerDelimiterOpensAtWord", {{"#!"}, true, {}, false, {}}, "#!x", 0, 0, 0, STYLE_COMMENT,
     1, 2, 0},
    {"LongerDelimiterThenRest", {{"#!"}, true, {}, false, {}}, "#!x", 1, 2, 0, STYLE_COMMENT, 2,
     2, 0},
    {"WordDelimiterTakesWord", {{"REM"}, true, {}, false, {}}, "remark x", 0, 0, 0,
     STYLE_COMMENT, 6, 2, 0},
    {"SameBeginAndEndClose", {{"!"}, true, {"!"}, true, {}}, "!abc", 0, 0, 0, STYLE_COMMENT, 1, 4,
     0},
    {"NoEndListNeverCloses", {{"/*"}, true, {}, false, {}}, "a*/", 0, 2, 0, STYLE_COMMENT, 3, 2,
     0},
    {"NoEndListOpens", {{"/*"}, true, {}, false, {}}, "/*/", 0, 0, 0, STYLE_COMMENT, 3, 2, 0},
    {"IndexPastShortEndList", {{"/*", "(*"}, true, {"*/"}, true, {}}, "y*)", 0, 2, 1,
     STYLE_COMMENT, 3, 2, 1},
    {"EmptyEndEntryNeverCloses", {{"//", "(*"}, true, {"", "*)"}, true, {}}, "x*)", 0, 2, 0,
     STYLE_COMMENT, 3, 2, 0},
    {"EntryBehindEmptyEndCloses", {{"//", "(*"}, true, {"", "*)"}, true, {}}, "x*)", 0, 2, 1,
     STYLE_COMMENT, 3, 4, 1},
    {"EmptyBeginningEndsList", {{"/*", "", "(*"}, true, {}, false, {}}, "(*", 0, 0, 0,
     STYLE_OTHER, 2, 4, 0},
    {"NoBeginningListNoComment", {{}, false, {"*/"}, true, {}}, "/*", 0, 0, 0, STYLE_OTHER, 2, 4,
     0},
    {"DelimiterBeatsKeyword", {{"--"}, true, {}, false, {"--"}}, "--", 0, 0, 0, STYLE_COMMENT, 2,
     2, 0},
    {"PunctuationKeyword", {{}, false, {}, false, {"->"}}, "->x", 0, 0, 0, STYLE_KEYWORD, 2, 3, 0},
    {"BracketNotBrace", {{}, false, {}, false, {"["}}, "{", 0, 0, 0, STYLE_OTHER, 1, 4, 0},
    {"HighBytesNotFolded", {{}, false, {}, false, {"\xC4x"}}, "\xE4x", 0, 0, 0, STYLE_OTHER, 2, 4,
     0},
    {"HighByteKeyword", {{}, false, {}, false, {"\xC4x"}}, "\xC4X", 0, 0, 0, STYLE_KEYWORD, 2, 3,
     0},
    {"DelimiterNotFoldedBeyondAscii", {{"[*"}, true, {}, false, {}}, "{*", 0, 0, 0, STYLE_OTHER,
     2, 4, 0},
    {"DuplicateKeywordsMatch", {{}, false, {}, false, {"Begin", "begin", "BEGIN"}}, "bEgIn", 0,
     0, 0, STYLE_KEYWORD, 5, 3, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then print the row's name and not a dump of the struct.
void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.name; }

class TokenizerCase : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerCase, OneToken)
{
    const TokenCase &c = GetParam();
    TablesInUse tables(c.lang);
    ExactLine line(c.line);
    // Style and length start at -1 because 0 is a real style position; a call that writes nothing
    // can then be told from one that does.
    Token token = {-1, line.get(), c.start, -1};
    int32_t state = c.stateIn;
    int32_t index = c.indexIn;
    GetToken(&token, &state, &index);
    // The untouched rows have a start that is negative, equal to the line's length or beyond it,
    // the empty line included.
    if (c.style < 0) {
        EXPECT_EQ(token.style, -1);
        EXPECT_EQ(token.length, -1);
    } else {
        EXPECT_EQ(token.style, c.style);
        EXPECT_EQ(token.length, c.length);
    }
    // Checked for the untouched rows too: the empty line goes in with state 2 and index 3 and must
    // leave both alone.
    EXPECT_EQ(state, c.stateOut);
    EXPECT_EQ(index, c.indexOut);
}

// The row name becomes the end of the test's name, as in Cases/TokenizerCase.OneToken/TabIsBlank.
// GoogleTest accepts only letters, digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Cases, TokenizerCase, ::testing::ValuesIn(kTokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct WalkCase {
    const char *name;
    const char *line;
    // Style number, colon, text and one space for each token. A single blank therefore reads as
    // "1:" followed by two spaces, its own text and the separator.
    const char *tokens;
};

const WalkCase kWalkCases[] = {
    {"CommentSpansTokens", "/* x */y", "2:/* 1:  2:x 1:  2:*/ 4:y "},
    {"ThreeTokens", "a+b", "4:a 4:+ 4:b "},
    {"KeywordThenComment", "while(*x*)", "3:while 2:(* 2:x*) "},
    {"CommentCarriedIntoText", "a/*b */ while", "4:a 2:/* 2:b 1:  2:*/ 1:  3:while "},
};

void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class TokenizerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TokenizerWalk, WholeLine)
{
    TablesInUse tables(kPascalish);
    int32_t state = 0, index = 0;
    EXPECT_EQ(Walk(GetParam().line, &state, &index), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenizerWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Tokenizer, StateCarriesAcrossLines)
{
    TablesInUse tables(kPascalish);
    // Both walks share these two and nothing resets them in between, as for consecutive lines of
    // one text.
    int32_t state = 0, index = 0;
    EXPECT_EQ(Walk("x (* a", &state, &index), "4:x 1:  2:(* 1:  2:a ");
    EXPECT_EQ(state, LEX_IN_COMMENT);
    EXPECT_EQ(Walk("*/ b *) c", &state, &index), "2:*/ 1:  2:b 1:  2:*) 1:  4:c ");
}

// The record image the host reads, style by style.
TEST(Styles, DefaultRecordsByteForByte)
{
    // The tables are global and shared by the tests in this program, so the test starts from empty
    // ones and empties them again at its end.
    g_syntax = SyntaxTables();
    AddDefaultStyles(NULL);
    struct Expected {
        const char *name;
        uint32_t text;
        int32_t weight;
        uint8_t italic;
    } expected[STYLE_COUNT] = {{"Selected text", 0xFF000000u, 400, 0},
                               {"Space", 0x00990000u, 400, 0},
                               {"Comment", 0x00009900u, 700, 0xFF},
                               {"Keyword", 0x00990000u, 700, 0},
                               {"Other", 0xFF000000u, 400, 0}};
    // Each record takes 48 bytes: name at 0, text colour at 32, background at 36, weight at 40,
    // italic at 44. The zero fill is part of the expectation: the rest of the name field and bytes
    // 45 to 47 must be zero.
    unsigned char image[48 * STYLE_COUNT] = {};
    for (int i = 0; i < STYLE_COUNT; i++) {
        unsigned char *r = image + 48 * i;
        std::memcpy(r, expected[i].name, std::strlen(expected[i].name));
        // Values are laid out low byte first by shifting, whatever the byte order of the machine
        // running the test. Weight 700 is 0x2BC and gives BC 02 00 00 at offsets 40 to 43.
        for (int b = 0; b < 4; b++) {
            r[32 + b] = (unsigned char)(expected[i].text >> (8 * b));
            r[36 + b] = 0xFF;
            r[40 + b] = (unsigned char)((uint32_t)expected[i].weight >> (8 * b));
        }
        r[44] = expected[i].italic;
    }
    int32_t count = -1;
    StyleEntry *styles = NULL;
    GetSyntax(&count, &styles);
    // Has to stop the test on a mismatch, because the loop below reads STYLE_COUNT whole records
    // through the returned pointer.
    ASSERT_EQ(count, STYLE_COUNT);
    for (int i = 0; i < 48 * STYLE_COUNT; i++)
        EXPECT_EQ(((const unsigned char *)styles)[i], image[i]) << "byte " << i;
    g_syntax = SyntaxTables();
}

TEST(Styles, LongNameCutTo31)
{
    g_syntax = SyntaxTables();
    std::string name(40, 'n');
    AddStyle(name.c_str(), 1, 400, 0);
    // Building the string reads up to the NUL, so a length of 31 also shows that the last byte of
    // the 32-byte field was kept for the terminator.
    EXPECT_EQ(std::string(g_syntax.styles.entries[0].name), name.substr(0, 31));
    EXPECT_EQ(g_syntax.styles.count, 1);
    g_syntax = SyntaxTables();
}

TEST(GetSyntaxQuery, SameAnswerEveryCall)
{
    g_syntax = SyntaxTables();
    AddDefaultStyles(NULL);
    std::string types = ListBytes({"c", "h"});
    // Only a pointer into the local string is stored, so that string must outlive the queries
    // below.
    g_syntax.fileTypes = &types[0];
    int32_t count1 = 0, count2 = 0;
    StyleEntry *styles1 = NULL, *styles2 = NULL;
    const char *list1 = GetSyntax(&count1, &styles1);
    const char *list2 = GetSyntax(&count2, &styles2);
    // On char pointers EXPECT_EQ compares addresses, not text: the host must get the stored list
    // itself, the same one at each call, and likewise the stored style records.
    EXPECT_EQ(list1, g_syntax.fileTypes);
    EXPECT_EQ(list1, list2);
    EXPECT_EQ(styles1, g_syntax.styles.entries);
    EXPECT_EQ(styles1, styles2);
    EXPECT_EQ(count1, 5);
    EXPECT_EQ(count2, 5);
    g_syntax.fileTypes = NULL;
    EXPECT_EQ(GetSyntax(&count1, &styles1), nullptr);
    g_syntax = SyntaxTables();
}

// Lookup goes by the count and does not stop at an empty entry: "*)" is found at position 1 behind
// "". A position at or past the count, however large, and a null list yield an empty string, not a
// null pointer.
TEST(StringLists, LookupByPositionCountsEmptyEntries)
{
    std::string bytes = ListBytes({"", "*)", "x"});
    EXPECT_STREQ(StringListEntry(bytes.data(), 3, 0), "");
    EXPECT_STREQ(StringListEntry(bytes.data(), 3, 1), "*)");
    EXPECT_STREQ(StringListEntry(bytes.data(), 3, 2), "x");
    EXPECT_STREQ(StringListEntry(bytes.data(), 3, 3), "");
    EXPECT_STREQ(StringListEntry(bytes.data(), 3, 1 << 30), "");
    EXPECT_STREQ(StringListEntry(NULL, 0, 0), "");
}

TEST(StringLists, WalkStopsAtFirstEmptyString)
{
    // 'c', NUL, NUL, 'h', NUL, NUL reads as the single entry 'c'.
    TablesInUse tables({{}, false, {}, false, {}});
    static const char types[] = {'c', 0, 0, 'h', 0, 0};
    // The size is passed because construction from a plain char pointer would stop at the first
    // NUL and lose the bytes from 'h' on.
    std::string keywordBucket(types, sizeof types);
    g_syntax.keywords['c'] = &keywordBucket[0];
    g_syntax.keywords['h'] = &keywordBucket[3];
    BuildIndex(); // as start-up does once the lists stand
    ExactLine c("c"), h("h");
    Token token = {0, c.get(), 0, 0};
    int32_t state = 0, index = 0;
    GetToken(&token, &state, &index);
    EXPECT_EQ(token.style, STYLE_KEYWORD);
    g_syntax.keywords['h'] = &keywordBucket[1]; // starts at the empty string
    // The bucket pointer has changed, so the index is built again before the next lookup. The walk
    // for 'h' now meets the empty string at offset 1 and ends there, though an 'h' stands two
    // bytes further on.
    BuildIndex();
    token = {0, h.get(), 0, 0};
    GetToken(&token, &state, &index);
    EXPECT_EQ(token.style, STYLE_OTHER);
}

// Only 'A' to 'Z' fold, so 'W' and 'w' share bucket 0x77. '@' and '[' stand just outside that
// range and check its two ends; 0xC4 and 0xE4 are one letter's two cases in code page 1252 and
// still keep separate buckets.
TEST(Buckets, FirstByteFoldedAsciiOnly)
{
    const struct {
        // Unsigned, so that 0xC4 stays 196 where plain char may be signed and turn it negative.
        unsigned char first;
        int bucket;
    } cases[] = {{'W', 0x77}, {'w', 0x77}, {'_', 0x5F}, {0xC4, 0xC4}, {0xE4, 0xE4}, {'@', '@'},
                 {'[', '['}, {'Z', 'z'}, {'A', 'a'}, {0xFF, 0xFF}, {0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(KeywordBucket(c.first), c.bucket) << (int)c.first;
}

} // namespace
