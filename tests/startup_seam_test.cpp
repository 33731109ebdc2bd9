// Start-up's refusals and messages, through the POSIX stand-ins' test seam
// (message sink, module path, failing allocations).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../engine/tables.h"
#include "../loader/startup.h"
#include "message_capture.h"
#include "platform_fixture.h"
#include "startup_fixture.h"
#include "table_fixture.h"
#include "temp_dir.h"

namespace {

// Gives start-up descriptions, paths and allocations that must make it fail, then checks the FALSE
// answer, the single message shown and, in several tests, that the shared g_syntax holds no lists.
// The table-driven cases go through Description, while the long-path tests set the module path and
// send the attach and detach notifications themselves. A failed attach is remembered until detach,
// so each test has to leave start-up fresh for the next one.
const CommentCase kCommentRefusals[] = {
    {"NoBarBeginning", "Beginning={\n", kNull, kNull, 0, 6},
    {"NoBarEnd", "Beginning={|\nEnd=}\n", kNull, kNull, 0, 7},
    {"EmptyBeginning", "Beginning=\n", kNull, kNull, 0, 6},
    {"BeginningWithoutEquals", "Beginning\n", kNull, kNull, 0, 6},
    {"BlankAfterLastBar", "Beginning=/*| \n", kNull, kNull, 0, 6},
    {"EmptyEnd", "End=\n", kNull, kNull, 0, 7},
};

class CommentRefusals : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentRefusals, RefuseWithMessage)
{
    const CommentCase &c = GetParam();
    MessageCapture messages;
    // A good [FileTypes] section comes first, so the refusal can only come from the [Comments]
    // lines under it. In NoBarEnd the Beginning line is well formed too, and End alone is refused.
    Description d("[FileTypes]\nTypes=*.x\n[Comments]\n" + c.section);
    EXPECT_EQ(d.Attach(), FALSE);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The id only picks the key expected in the text, 6 for Beginning and 7 for End; the begin,
    // end and endCount fields are not read here.
    const char *key = c.messageId == 6 ? "Beginning" : "End";
    EXPECT_EQ(messages.shown[0].text, std::string("Value of \"") + key +
                                          "=\" in Comments section of " + d.iniPath() +
                                          " MUST end with a '|' character !");
    // 0xF0 masks the icon bits of a message-box type, so button or modality flags do not affect
    // the comparison.
    EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
    EXPECT_EQ(g_syntax.commentBeginning, nullptr) << "a refused load keeps nothing";
    EXPECT_EQ(g_syntax.fileTypes, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommentRefusals, ::testing::ValuesIn(kCommentRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// A [Strings] list without its closing bar: one message naming the key and
// the file, like the comment lists', and nothing kept.
struct StringRefusal {
    const char *name;
    const char *section; // the lines after [Strings]
    const char *key;
};

// The bar must be the very last character of the value: a blank after it is refused as well. A key
// without an equals sign is treated like an empty value, which has no closing bar either.
const StringRefusal kStringRefusals[] = {
    {"NoBarBeginning", "Beginning=\"\n", "Beginning"},
    {"NoBarEnd", "Beginning=\"|\nEnd=\"\n", "End"},
    {"NoBarEscape", "Escape=\\\n", "Escape"},
    {"NoBarMultiline", "Multiline=yes\n", "Multiline"},
    {"EmptyEnd", "End=\n", "End"},
    {"BlankAfterLastBar", "Beginning=\"| \n", "Beginning"},
    {"KeyWithoutEquals", "Escape\n", "Escape"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StringRefusal. Failures then print the case name instead of the raw bytes of the struct.
void PrintTo(const StringRefusal &c, std::ostream *os) { *os << c.name; }

class StringRefusals : public ::testing::TestWithParam<StringRefusal> {};

TEST_P(StringRefusals, RefuseWithMessage8)
{
    const StringRefusal &c = GetParam();
    MessageCapture messages;
    // The [Comments] section after the bad list is well formed, so it adds no message of its own
    // and its list must still be null at the end.
    Description d(std::string("[FileTypes]\nTypes=*.x\n[Strings]\n") + c.section +
                  "[Comments]\nBeginning=/*|\n");
    EXPECT_EQ(d.Attach(), FALSE);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, std::string("Value of \"") + c.key +
                                          "=\" in Strings section of " + d.iniPath() +
                                          " MUST end with a '|' character !");
    EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
    EXPECT_EQ(g_syntax.stringBeginning, nullptr) << "a refused load keeps nothing";
    EXPECT_EQ(g_syntax.commentBeginning, nullptr);
    // A load that succeeds reports STYLE_COUNT styles; zero shows that the refused one left no
    // style table behind.
    EXPECT_EQ(g_syntax.styles.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringRefusals, ::testing::ValuesIn(kStringRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// A path long enough to fill the box: the message is cut at 255 characters.
TEST(StringRefusalsLongPath, MessageCutToTheBox)
{
    MessageCapture messages;
    TempDir dir;
    std::string folder = (dir.path() / std::string(200, 'd')).string();
    std::filesystem::create_directory(folder);
    std::string module = folder + "/lang.so";
    // Only the description is written. lang.so never exists on disk; it is just the name from
    // which the path of lang.INI is derived.
    std::ofstream(folder + "/lang.INI") << "[FileTypes]\n[Strings]\nMultiline=no\n";
    PlatformSetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), FALSE);
    // Detach is needed even after a refusal, or the next attach would answer TRUE without reading
    // its file. Both clean-up calls stand before the ASSERT because a failing ASSERT returns from
    // the test at once.
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    PlatformSetModulePath(NULL);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The words before the path take 44 characters, the separator and folder name 201 and
    // /lang.INI 9: 254 before the temporary directory's own path is added. The limit is therefore
    // reached before the closing words, which are left out here.
    std::string full = "Value of \"Multiline=\" in Strings section of " + folder + "/lang.INI";
    EXPECT_EQ(messages.shown[0].text, full.substr(0, 255));
}

TEST(Sections, MissingFileTypesRefusesWithInformation)
{
    // Section names are matched exactly, unlike keys: lower case or a leading blank hides the
    // section. Each round makes a new Description, since a remembered failure would answer TRUE
    // instead of FALSE.
    for (const char *ini : {"", "[filetypes]\ntypes=*.c\n", "[Keywords]\nx\n", " [FileTypes]\n"}) {
        MessageCapture messages;
        Description d(ini);
        EXPECT_EQ(d.Attach(), FALSE) << ini;
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Could not find [FileTypes] section !");
        EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONINFORMATION);
        EXPECT_EQ(messages.shown[0].caption, "");
    }
}

TEST(Notifications, FailedStartUpIsNotTriedAgain)
{
    MessageCapture messages;
    Description d("[Comments]\n");
    EXPECT_EQ(d.Attach(), FALSE);
    d.Rewrite("[FileTypes]\nTypes=*.a\n");
    EXPECT_EQ(d.Attach(), TRUE);
    // The file is valid by now, so TRUE together with a null list shows that the second attach did
    // not read it.
    EXPECT_EQ(g_syntax.fileTypes, nullptr);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(Memory, FailedAllocationRefusesWithMessage2)
{
    // Only the first allocation after the text's: the file-type list.
    MessageCapture messages;
    Description d("[FileTypes]\nTypes=*.a\n");
    // Armed just before Attach so that the count covers start-up's own allocations: the first, for
    // the text, succeeds and the second fails.
    PlatformFaultArm(FAULT_ALLOC, 2);
    EXPECT_EQ(d.Attach(), FALSE);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Not enough memory available !");
    EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
}

TEST(LongPaths, ModulePathThatDoesNotFitIsRefused)
{
    std::string module = "/" + std::string(GS_PATH_MAX + 10, 'm') + ".so";
    MessageCapture messages;
    PlatformSetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), FALSE);
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    PlatformSetModulePath(NULL);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The opening words take 19 characters, which leaves at most 236 for the path. It is the
    // module that is named, not a description file.
    EXPECT_EQ(messages.shown[0].text, ("Error opening file " + module).substr(0, 255));
}

TEST(LongPaths, CommentMessageCutTo255)
{
    TempDir dir;
    std::string sub = (dir.path() / std::string(200, 'd')).string();
    std::filesystem::create_directory(sub);
    std::string ini = sub + "/lang.INI";
    std::ofstream(ini) << "[FileTypes]\n[Comments]\nEnd=x\n";
    std::string module = sub + "/lang.so";
    MessageCapture messages;
    PlatformSetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), FALSE);
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    PlatformSetModulePath(NULL);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Here the closing words are included, so the expected text is right whether the cut falls in
    // the path or after it.
    std::string full = "Value of \"End=\" in Comments section of " + ini +
                       " MUST end with a '|' character !";
    EXPECT_EQ(messages.shown[0].text, full.substr(0, 255));
}

} // namespace
