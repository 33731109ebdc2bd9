// check on the extension's sections: each rule with the line it names.
#include <gtest/gtest.h>

#include <string>

#include "tool_fixture.h"

namespace {

// Runs the tool's check command on small descriptions with one mistake apiece and looks for a
// given warning at a given line. A row of the table carries the description, the line and the
// words; the parameterised test fills in the over-long delimiters, writes the text as lang.INI and
// searches what the tool writes to its error output. A last test feeds check a description that
// uses the same sections properly and wants silence, so a rule that warns too readily fails there.
struct ExtensionCase {
    const char *name;
    const char *ini;
    int line;
    // May be just a piece of the message, as "begins with a blank" is, so the wording around it
    // can change without touching the row.
    const char *warning;
};

// A macro, so that it joins the literals after it into one string. A line added here moves the
// expected line of the rows that follow it.
#define FT "[FileTypes]\nTypes=*.x\n"
#define ON "[Options]\nSplitPunctuation=yes\n"

// Lists are split at '|', and order matters. In EarlierPrefix the entries are '"' and then '"""':
// a text starting with three quotes already matches the first. In BeginningCutShort the value
// "||'| gives '"', an empty entry 2 and ''', and the list stops at the empty one.
const ExtensionCase kCases[] = {
    {"UnknownStringsKey", FT ON "[Strings]\nBeginning=\"|\nEscapes=\\|\nQuote=x\n", 8,
     "'Quote' is not a key of [Strings]"},
    {"KeyPrefix", FT ON "[Strings]\nBeginning=\"|\nEscapes=\\|\n", 7,
     "the key 'Escapes' only begins with 'Escape'"},
    {"Replaced", FT ON "[Strings]\nBeginning=\"|\nBeginning='|\n", 7, "replaces the one at line 6"},
    {"EscapeTooLong", FT ON "[Strings]\nBeginning=\"|\nEnd=\"|\nEscape=\\\\|\n", 8,
     "the escape '\\\\' of strings opened by '\"' is not one character: only '\\' escapes"},
    {"EscapeBeginsEnd", FT ON "[Strings]\nBeginning='|\nEnd='|\nEscape='|\n", 8,
     "strings opened by ''' never end at ''': their escape ''' takes the character after it"},
    {"NoEnd", FT ON "[Strings]\nBeginning=\"|'|\nEnd=\"|\n", 7,
     "strings opened by ''' have no End delimiter: they end only with their line"},
    {"NoEndMultiline", FT ON "[Strings]\nBeginning=\"|\nMultiline=yes|\n", 6,
     "have no End delimiter: they never end"},
    {"MultilineWord", FT ON "[Strings]\nBeginning=\"|\nEnd=\"|\nMultiline=true|\n", 8,
     "the Multiline entry 'true' is neither yes nor no"},
    {"ListLongerThanBeginning", FT ON "[Strings]\nBeginning=\"|\nEnd=\"|'|\n", 7,
     "the End list has 2 entries and the string Beginning list 1"},
    {"EndWithoutBeginning", FT ON "[Strings]\nEnd=\"|\n", 6,
     "a string End list without a Beginning list is never used"},
    {"BeginningCutShort", FT ON "[Strings]\nBeginning=\"||'|\nEnd=\"||'|\n", 6,
     "the string Beginning list ends at its empty entry 2: ''' and any after it never open"},
    {"EarlierPrefix", FT ON "[Strings]\nBeginning=\"|\"\"\"|\nEnd=\"|\"\"\"|\n", 6,
     "the string delimiter '\"\"\"' never opens a string: the earlier '\"' matches first"},
    // <1025>: 1,025 bytes, one longer than a token.
    {"BeginningTooLong", FT ON "[Strings]\nBeginning=<1025>|\nEnd=\"|\n", 6,
     "longer than a token can be (1024 characters): it never opens a string"},
    {"EndTooLong", FT ON "[Strings]\nBeginning=\"|\nEnd=<1025>|\n", 7,
     "longer than a token can be (1024 characters): they end only with their line"},
    {"BlankDelimiter", FT ON "[Strings]\nBeginning=\"| '|\nEnd=\"|'|\n", 6, "begins with a blank"},
    {"ShadowedByComment", FT ON "[Comments]\nBeginning=#|\nEnd=|\n[Strings]\nBeginning=#\"|\nEnd=\"|\n",
     9, "the string delimiter '#\"' never opens a string: the comment delimiter '#' is tried first"},
    {"CommentBeginsWithString", FT ON "[Comments]\nBeginning=''|\nEnd=|\n[Strings]\nBeginning='|\n"
                                      "End='|\n",
     9, "the string delimiter ''' opens no string where the line goes on with the comment "
        "delimiter '''': a comment opens there"},
    {"KeywordOpensString", FT ON "[Strings]\nBeginning=@\"|\nEnd=\"|\n[Keywords]\n@\n@\"x\n", 10,
     "the keyword '@\"x' begins with the string delimiter '@\"'"},
    {"NoSplit", FT "[Strings]\nBeginning=\"|\nEnd=\"|\n", 4,
     "'SplitPunctuation' is not yes in [Options]"},
    {"UnknownOption", FT "[Options]\nCaseInsensitive=yes\n", 4,
     "'CaseInsensitive' is not a key of [Options]"},
    {"OptionValue", FT "[Options]\nCaseSensitive=true\n", 4,
     "the value 'true' of 'CaseSensitive' is neither yes nor no: it is read as no"},
    {"OptionTrailingBlank", FT "[Options]\nSplitPunctuation=yes \n", 4,
     "the value 'yes ' of 'SplitPunctuation' is neither yes nor no"},
    {"OptionReplaced", FT "[Options]\nCaseSensitive=yes\nCaseSensitive=no\n", 5,
     "this 'CaseSensitive' line replaces the one at line 4"},
    {"HeaderCase", FT "[strings]\nBeginning=\"|\n", 3,
     "'[strings]' is not the [Strings] header: section names are case-sensitive"},
    {"HeaderBlank", FT "[ Options]\nCaseSensitive=yes\n", 3, "a blank follows its '['"},
    {"HeaderLonger", FT "[StringsOld]\nBeginning=\"|\nEnd=\"|\n" ON, 3,
     "'[StringsOld]' is read as the [Strings] header"},
    {"SecondSection", FT ON "[Options]\nCaseSensitive=yes\n", 5,
     "a second [Options] section is ignored: the one at line 3 is read"},
    // Case-insensitive keywords: variants are the same keyword.
    {"CaseVariantsWithoutOption", FT "[Keywords]\nNone\nNONE\n", 5, "only in case"},
};
#undef FT

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing case would be shown as raw bytes.
void PrintTo(const ExtensionCase &c, std::ostream *os) { *os << c.name; }

class CheckExtension : public Tool, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(CheckExtension, Warns)
{
    const ExtensionCase &c = GetParam();
    std::string ini = c.ini;
    // The placeholder is 6 characters long, hence the 6. The search restarts from the beginning
    // after a replacement, and it ends because a run of 'e' can't contain the placeholder again.
    for (size_t at; (at = ini.find("<1025>")) != std::string::npos;)
        ini.replace(at, 6, std::string(1025, 'e'));
    folder.Write("lang.INI", ini);
    ToolResult r = Run({"check", "lang.INI"});
    // Warnings alone are enough for status 1; no error is needed.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(WarnsAt(r.err, "lang.INI", c.line, c.warning))
        << "wanted lang.INI:" << c.line << ": warning: ..." << c.warning << "\ngot:\n" << r.err;
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Tool, CheckExtension, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return info.param.name; });

// The extension used as meant: strings paired with their ends and escapes,
// both options, keywords that differ only in case kept apart.
TEST_F(Tool, CheckCleanExtension)
{
    // The triple quote stands before the single one, the reverse of the EarlierPrefix row, so both
    // can open. The four string lists have three entries apiece, and None and none are distinct
    // keywords only because CaseSensitive is yes.
    folder.Write("py.INI", "[FileTypes]\nTypes=*.py\n[Comments]\nBeginning=#|\nEnd=|\n"
                           "[Strings]\nBeginning=\"\"\"|\"|'|\nEnd=\"\"\"|\"|'|\nEscape=\\|\\|\\|\n"
                           "Multiline=yes|no|no|\n[Options]\nCaseSensitive=yes\n"
                           "SplitPunctuation=yes\n[Keywords]\nNone\nnone\nTrue\n");
    ToolResult r = Run({"check", "py.INI"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The status alone would not show a stray message, so the error output must be empty too.
    EXPECT_EQ(r.err, "");
}

} // namespace
#undef ON
