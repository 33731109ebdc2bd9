// check on code inside strings: each rule with the line it names, and the
// keys as the pack uses them passing clean.
#include <gtest/gtest.h>

#include <string>

#include "tool_fixture.h"

namespace {

// Checks the warnings about code and bare names inside strings, through the real check command. A
// row adds a few [Strings] keys to a shared opening that defines two kinds of string, and the test
// wants the row's warning at the row's line. The closing test gives the same keys well-formed
// values and wants no output on the error stream.
struct InterpolationCase {
    const char *name;
    const char *ini;
    int line;
    const char *warning;
};

#define FT "[FileTypes]\nTypes=*.x\n[Options]\nSplitPunctuation=yes\n[Strings]\nBeginning=\"|`|\n" \
           "End=\"|`|\n"

// A '|' parts the kinds of string and a blank parts the openings of one kind. "${ $(||" gives '"'
// two openings and '`' none; with "}||" as the ends, '${' has its closing and '$(' has none.
// "||${|" puts its opening in a third entry, past the two kinds.
const InterpolationCase kCases[] = {
    {"OpeningBeginsWithEnd", FT "Interpolation=\"(||\nInterpolationEnd=)||\n", 8,
     "the opening '\"(' of strings opened by '\"' begins with their End '\"': the string ends "
     "there first, no code opens"},
    {"OpeningWithoutClosing", FT "Interpolation=${ $(||\nInterpolationEnd=}||\n", 9,
     "the opening '$(' of strings opened by '\"' has no closing at its place in InterpolationEnd"},
    {"TooManyForms", FT "Interpolation=${ $( $[ $< $a||\nInterpolationEnd=} ) ] > b||\n", 8,
     "have 5 openings: only the first 4 are read"},
    {"PastTheKinds", FT "Interpolation=||${|\nInterpolationEnd=||}|\n", 8,
     "the Interpolation list has 3 entries and the string Beginning list 2"},
    {"MarkBeginsWithEnd", FT "Variables=|`|\n", 8,
     "the bare name mark '`' of strings opened by '`' begins with their End"},
    {"MarkBeginsWithABlank", FT "Variables=| $|\n", 8,
     "the bare name mark ' $' of strings opened by '`' begins with a blank: it marks nothing"},
    {"OnALiteral", FT "Length=1||\nInterpolation=${||\nInterpolationEnd=}||\n", 9,
     "strings opened by '\"' have a Length, so they hold no code"},
    {"WholeKeyOnly", FT "Interpolations=${||\n", 8, "'Interpolations' is not a key of [Strings]"},
};
#undef FT

void PrintTo(const InterpolationCase &c, std::ostream *os) { *os << c.name; }

class CheckInterpolation : public Tool,
                           public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(CheckInterpolation, Warns)
{
    const InterpolationCase &c = GetParam();
    folder.Write("lang.INI", c.ini);
    ToolResult r = Run({"check", "lang.INI"});
    // A mere warning already makes the status 1.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(WarnsAt(r.err, "lang.INI", c.line, c.warning))
        << "wanted lang.INI:" << c.line << ": warning: ..." << c.warning << "\ngot:\n" << r.err;
}

// GoogleTest refuses duplicate names, so a new row needs one of its own.
INSTANTIATE_TEST_SUITE_P(Tool, CheckInterpolation, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Tool, CheckCleanInterpolation)
{
    // The two openings and two closings pair by position: '${' with '}' and '$(' with ')'. The
    // mark '$' is also how both openings begin, which must not be warned of. Strings in ''' have
    // empty entries in these lists, and that is allowed.
    folder.Write("sh.INI", "[FileTypes]\nTypes=*.sh\n[Strings]\nBeginning=\"|'|\nEnd=\"|'|\n"
                           "Escape=\\||\nInterpolation=${ $(||\nInterpolationEnd=} )||\n"
                           "Variables=$||\n[Options]\nSplitPunctuation=yes\n");
    ToolResult r = Run({"check", "sh.INI"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

} // namespace
