// The description model: which line of each key counts, which header opens
// each section, and which line start-up refuses first, as one table.
#include <gtest/gtest.h>

#include <string>

#include "../format/model.h"
#include "../resources/string_table.h"

namespace {

struct ModelCase {
    const char *name;
    std::string text;
    DescriptionKey key; // the key looked at, with its last line and value
    int32_t line;       // 0: not given
    const char *value;
    UINT refusal; // 0: start-up takes it
    int32_t refusalLine;
};

#define FT "[FileTypes]\nTypes=*.c\n"

// count header lines of another section, then two of FileTypes: the
// headers are found in one walk up to a number of them, then one section
// at a time, with the same answers.
std::string AfterHeaders(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "[Other]\n";
    return text + "[FileTypes]\nTypes=*.a\n[FileTypes]\nTypes=*.b\n";
}

const ModelCase kCases[] = {
    {"LastLineWins", "[FileTypes]\nTypes=*.a\nTypes=*.b\n", KEY_TYPES, 3, "*.b", 0, 0},
    {"KeyMatchedByItsStart", "[FileTypes]\nTypesOld=*.x\n", KEY_TYPES, 2, "*.x", 0, 0},
    {"KeyWithoutEquals", "[FileTypes]\nTypes\n", KEY_TYPES, 2, "", 0, 0},
    {"CrLfLeftOutOfTheValue", "[FileTypes]\r\nTypes=*.c\r\n", KEY_TYPES, 2, "*.c", 0, 0},
    {"FirstHeaderOnly", "[FileTypes]\nTypes=*.a\n[FileTypes]\nTypes=*.b\n", KEY_TYPES, 2, "*.a",
     0, 0},
    {"HeaderMatchedByItsStart", "[FileTypesOld]\nTypes=*.a\n", KEY_TYPES, 2, "*.a", 0, 0},
    {"OtherSectionEndsTheWalk", "[FileTypes]\n[Keywords]\nTypes=*.a\n", KEY_TYPES, 0, "", 0, 0},
    {"NulEndsTheText", std::string("[FileTypes]\nTypes=*.a\n\0Types=*.b\n", 33), KEY_TYPES, 2,
     "*.a", 0, 0},
    {"NoFileTypes", "[Comments]\nBeginning=/*\n", KEY_COMMENT_BEGINNING, 2, "/*", IDS_NO_SECTION,
     0},
    {"FirstBadLineRefused", FT "[Comments]\nBeginning=/*\nBeginning=/*|\n", KEY_COMMENT_BEGINNING,
     5, "/*|", IDS_BAD_BEGINNING, 4},
    {"EndRefused", FT "[Comments]\nBeginning=/*|\nEnd=*/\n", KEY_COMMENT_END, 5, "*/", IDS_BAD_END,
     5},
    {"CommentsBeforeStrings", FT "[Strings]\nEnd=\"\n[Comments]\nEnd=x\n", KEY_STRING_END, 4, "\"",
     IDS_BAD_END, 6},
    {"StringListRefused", FT "[Strings]\nMultiline=yes\n", KEY_STRING_MULTILINE, 4, "yes",
     IDS_BAD_STRING_LIST, 4},
    {"OptionNotAList", FT "[Options]\nCaseSensitive=yes\n", KEY_CASE_SENSITIVE, 4, "yes", 0, 0},
    {"DetectionKeyIsWhole", FT "[Detection]\nNamesOld=Makefile\n", KEY_DETECTION_NAMES, 0, "", 0,
     0},
    {"DetectionKeyNeedsAValue", FT "[Detection]\nNames=Makefile\nNames\n", KEY_DETECTION_NAMES, 4,
     "Makefile", 0, 0},
    {"SixtyThreeHeadersBefore", AfterHeaders(63), KEY_TYPES, 65, "*.a", 0, 0},
    {"SixtyFourHeadersBefore", AfterHeaders(64), KEY_TYPES, 66, "*.a", 0, 0},
    {"HundredHeadersBefore", AfterHeaders(100) + "[Strings]\nEnd=x\n", KEY_STRING_END, 106, "x",
     IDS_BAD_STRING_LIST, 106},
};

class Model : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Model, LastLineAndRefusal)
{
    const ModelCase &c = GetParam();
    DescriptionNames names;
    LoadDescriptionNames(NULL, &names);
    DescriptionModel model;
    int result = ParseDescription(c.text.c_str(), &names, &model);
    EXPECT_EQ(result, c.refusal ? -1 : 0);
    EXPECT_EQ(model.refusal.id, c.refusal);
    EXPECT_EQ(model.refusal.line, c.refusalLine);
    const KeyPlace &place = model.keys[c.key];
    EXPECT_EQ(place.line, c.line);
    EXPECT_EQ(std::string(model.text + place.value.offset, (size_t)place.value.length),
              place.line ? c.value : "");
}

void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Model, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A module whose string table lacks the extension's names reads neither of
// its sections, as its own start-up would.
TEST(ModelNames, SectionWithoutANameIsAbsent)
{
    DescriptionNames names;
    LoadDescriptionNames(NULL, &names);
    names.strings[0] = '\0';
    DescriptionModel model;
    EXPECT_EQ(ParseDescription(FT "[Strings]\nBeginning=\"\n", &names, &model), 0);
    EXPECT_EQ(model.sections[SECTION_STRINGS].headerLine, 0);
    EXPECT_EQ(model.keys[KEY_STRING_BEGINNING].line, 0);
}

} // namespace
