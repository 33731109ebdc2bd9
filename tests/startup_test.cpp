// Start-up from a description file: the lists it builds, the notifications
// it answers, and its refusals and their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../engine/tables.h"
#include "../engine/startup.h"
#include "description_fixture.h"
#include "startup_fixture.h"
#include "table_fixture.h"
#include "temp_dir.h"

namespace {

// Writes small description files, attaches, and compares the lists in g_syntax byte for byte with
// the expected ones; further tests cover path derivation, repeated notifications and refused
// loads. Each table row supplies the lines of one section, and the test body wraps them in the
// sections needed to load. The lists are strings closed by NUL with one more NUL at the end, so
// they are compared as raw bytes rather than as C strings. g_syntax is shared by the whole process
// and start-up runs once until detach, so a test that attaches by hand must also detach.
struct TypesCase {
    const char *name;
    std::string section; // the lines after [FileTypes]
    std::string list;    // raw bytes, or kNull
};

const TypesCase kTypesCases[] = {
    {"TwoPatterns", "Types=*.c;*.h\n", ListBytes({"c", "h"})},
    {"NoTypesLine", "Other=1\n", kNull},
    {"EmptyValue", "Types=\n", ListBytes({})},
    {"NoEquals", "Types\n", ListBytes({})},
    {"StarsAndDotsOnly", "Types=*.*\n", ListBytes({})},
    {"ThreePatterns", "Types=*.pas;*.pp;*.inc\n", ListBytes({"pas", "pp", "inc"})},
    {"KeyOnlyBeginsWithTypes", "TypesOld=*.x\n", ListBytes({"x"})},
    {"KeyCaseFolded", "tYPES=*.c\n", ListBytes({"c"})},
    {"LeadingBlankNotTypes", "  Types=*.c\n", kNull},
    {"BlankKeptInEntry", "Types=*.c; *.h\n", ListBytes({"c", " h"})},
    {"DoubleSemicolonEndsList", "Types=*.c;;*.h\n", std::string("c\0\0h\0\0", 6)},
    {"DotsDroppedInside", "Types=*.tar.gz\n", ListBytes({"targz"})},
    {"SecondLineWins", "Types=*.a\r\nTypes=*.b\r\n", ListBytes({"b"})},
    {"CommentLineSkipped", ";Types=*.a\nTypes=*.b\n", ListBytes({"b"})},
};

class FileTypes : public ::testing::TestWithParam<TypesCase> {};

TEST_P(FileTypes, BuildsList)
{
    const TypesCase &c = GetParam();
    QuietMessages quiet;
    // The Types line under [Keywords] is a trap: a scan that ran past the end of [FileTypes] would
    // pick up z, most visibly in NoTypesLine, where the list must be null.
    Description d("[FileTypes]\n" + c.section + "[Keywords]\nTypes=*.z\n");
    ASSERT_EQ(d.Attach(), TRUE);
    int32_t count = 0;
    StyleEntry *styles = NULL;
    const char *list = GetSyntax(&count, &styles);
    // The number of styles is the same for every row, whatever the description says.
    EXPECT_EQ(count, STYLE_COUNT);
    EXPECT_EQ(Raw(list, c.list), c.list);
}

// Keeps failure output to the case name; it has to share a namespace with TypesCase for GoogleTest
// to find it.
void PrintTo(const TypesCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, FileTypes, ::testing::ValuesIn(kTypesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each bar closes one entry, and blanks before it belong to the delimiter. End entries pair with
// Beginning entries by position: in EmptyEndEntryKeepsPositions, // has an empty end and (* has
// *), so the empty entry must be kept and counted, giving 2. The substr(1) in BarOnlyIsEmptyList
// drops one byte, since a lone bar is expected to read as an empty list.
const CommentCase kCommentCases[] = {
    {"BothLists", "Beginning=/*|(*|\nEnd=*/|*)|\n", ListBytes({"/*", "(*"}),
     ListBytes({"*/", "*)"}), 2, 0},
    {"EmptyEndEntryKeepsPositions", "Beginning=//|(*|\nEnd=|*)|\n", ListBytes({"//", "(*"}),
     ListBytes({"", "*)"}), 2, 0},
    {"BlankBelongsToDelimiter", "Beginning=(* |\n", ListBytes({"(* "}), kNull, 0, 0},
    {"BarOnlyIsEmptyList", "Beginning=|\n", ListBytes({""}).substr(1), kNull, 0, 0},
    {"EndWithoutBeginning", "End=*/|\n", kNull, ListBytes({"*/"}), 1, 0},
    {"LaterLineReplaces", "Beginning=/*|\nbeginning=//|\n", ListBytes({"//"}), kNull, 0, 0},
};

class Comments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(Comments, BuildsLists)
{
    const CommentCase &c = GetParam();
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.x\n[Comments]\n" + c.section);
    ASSERT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(Raw(g_syntax.commentBeginning, c.begin), c.begin);
    EXPECT_EQ(Raw(g_syntax.commentEnd, c.end), c.end);
    // The count is checked apart from the bytes because an empty End entry looks like the end of
    // the list: a walk that stopped at the first empty string would miss the *) behind it.
    EXPECT_EQ(g_syntax.commentEndCount, c.endCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, Comments, ::testing::ValuesIn(kCommentCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommentsSection, MissingLeavesBothListsNull)
{
    QuietMessages quiet;
    // The Beginning line stands under [Keywords], where it must not be taken for a comment
    // delimiter.
    Description d("[FileTypes]\nTypes=*.x\n[Keywords]\nBeginning=/*|\n");
    ASSERT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(g_syntax.commentBeginning, nullptr);
    EXPECT_EQ(g_syntax.commentEnd, nullptr);
}

struct KeywordCase {
    const char *name;
    std::string section;            // the lines after [Keywords]
    // Unsigned, so that a byte such as 0xC4 indexes bucket 196 and not a negative position where
    // plain char is signed.
    unsigned char bucket;           // the bucket to look at
    std::string bytes;              // its raw bytes, or kNull
};

// The bucket comes from the first byte with ASCII case folded, while the keyword keeps its
// spelling: if and In share bucket i. Bytes above ASCII are not folded, so 0xC4 and 0xE4 stay
// apart although they differ by 0x20 as letter pairs do; the underscore, 0x5F, must not move to
// 0x7F either. An equals sign drops itself, what follows and the blanks before it; without one,
// trailing blanks remain part of the keyword.
const KeywordCase kKeywordCases[] = {
    {"CaseVariantsStayInOrder", "begin\nBegin\nBEGIN\n", 'b', ListBytes({"begin", "Begin", "BEGIN"})},
    {"ValueIgnored", "while=1\n", 'w', ListBytes({"while"})},
    {"BlanksBeforeEqualsDropped", "do  =x\n", 'd', ListBytes({"do"})},
    {"TrailingBlanksKept", "for   \n", 'f', ListBytes({"for   "})},
    {"LeadingBlankFiledUnderBlank", "  while\n", ' ', ListBytes({"  while"})},
    {"EmptyKeysAddNothing", "=x\n   =x\n;x\n\n", '=', kNull},
    {"CommentAddsNothing", ";x\n", ';', kNull},
    {"HighByteOwnBucket", "\xC4x\n\xE4y\n", 0xC4, ListBytes({"\xC4x"})},
    {"UnderscoreBucket", "_Bool\n", 0x5F, ListBytes({"_Bool"})},
    {"SecondSectionIgnored", "one\n[Keywords]\nother\n", 'o', ListBytes({"one"})},
    {"CrLfLines", "if\r\nIn\r\n", 'i', ListBytes({"if", "In"})},
    {"DuplicatesStay", "do\ndo\n", 'd', ListBytes({"do", "do"})},
};

class Keywords : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(Keywords, FilesByFirstByte)
{
    const KeywordCase &c = GetParam();
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.x\n[Keywords]\n" + c.section);
    ASSERT_EQ(d.Attach(), TRUE);
    // Only the row's own bucket is examined, so a keyword wrongly filed elsewhere shows up here as
    // a missing entry.
    EXPECT_EQ(Raw(g_syntax.keywords[c.bucket], c.bytes), c.bytes);
}

void PrintTo(const KeywordCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Keywords, ::testing::ValuesIn(kKeywordCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KeywordsSection, MissingLeavesEveryBucketNull)
{
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.x\n");
    ASSERT_EQ(d.Attach(), TRUE);
    for (const char *bucket : g_syntax.keywords)
        EXPECT_EQ(bucket, nullptr);
}

TEST(KeywordsSection, LongBucketKeepsEveryKeywordInOrder)
{
    std::string section = "[FileTypes]\nTypes=*.x\n[Keywords]\n";
    std::string expected;
    // All 100000 keywords start with k and land in one bucket. Their digits take 488890 bytes, the
    // k and the NUL of each 200000 more, and the closing NUL one: 688891 bytes that must survive
    // every enlargement in file order.
    for (int i = 0; i < 100000; i++) {
        std::string k = "k" + std::to_string(i);
        section += k + "\n";
        expected += k + '\0';
    }
    expected += '\0';
    QuietMessages quiet;
    Description d(section);
    ASSERT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(Raw(g_syntax.keywords['k'], expected), expected);
}

TEST(Sections, AnyOrderAndKeyCaseFolded)
{
    QuietMessages quiet;
    // [FileTypes] comes last and its key is in lower case: start-up must find each section
    // wherever it stands, and fold the case of keys though not of section names.
    Description d("[Keywords]\nwhile\n[Comments]\nBEGINNING=#|\n[FileTypes]\ntypes=*.c\n");
    ASSERT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(Raw(g_syntax.fileTypes, ListBytes({"c"})), ListBytes({"c"}));
    EXPECT_EQ(Raw(g_syntax.commentBeginning, ListBytes({"#"})), ListBytes({"#"}));
    EXPECT_EQ(Raw(g_syntax.keywords['w'], ListBytes({"while"})), ListBytes({"while"}));
}

TEST(Notifications, OnlyTheFirstAttachWorks)
{
    QuietMessages quiet;
    Description d("[FileTypes]\nTypes=*.a\n");
    // Thread notifications arrive before any process attach here; they must answer TRUE without
    // counting as the start-up, or the Attach below would do nothing.
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_THREAD_ATTACH, NULL), TRUE);
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_THREAD_DETACH, NULL), TRUE);
    EXPECT_EQ(g_syntax.styles.count, 0) << "thread notifications start nothing";
    ASSERT_EQ(d.Attach(), TRUE);
    // Kept as a pointer, not as text: the later comparison with it shows that the second attach
    // left the very same list in place instead of building a new one.
    const char *first = g_syntax.fileTypes;
    d.Rewrite("[FileTypes]\nTypes=*.b\n");
    EXPECT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_THREAD_ATTACH, NULL), TRUE);
    EXPECT_EQ(g_syntax.fileTypes, first);
    EXPECT_STREQ(g_syntax.fileTypes, "a");

    // After detach the copy starts afresh, as a reloaded module does.
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL), TRUE);
    EXPECT_EQ(g_syntax.fileTypes, nullptr);
    // A counter back at zero is what lets the next attach read the file again and find the
    // rewritten type b.
    EXPECT_EQ(g_syntax.startupCounter, 0);
    ASSERT_EQ(d.Attach(), TRUE);
    EXPECT_STREQ(g_syntax.fileTypes, "b");
}

struct PathCase {
    const char *name;
    const char *module;
    const char *description;
};

// Each system has its own separator; the table for the other one is skipped.
const PathCase kSlashPaths[] = {
    {"Extension", "/opt/ed/lang1.so", "/opt/ed/lang1.INI"},
    {"DottedDirectory", "/tools.v2/lang1.so", "/tools.v2/lang1.INI"},
    {"LastDotCounts", "/a.b/c.d.e", "/a.b/c.d.INI"},
    {"NoDotAppends", "/a.b/lang", "/a.b/lang.INI"},
    {"BackslashIsPartOfName", "/x/a\\b.c\\d", "/x/a\\b.INI"},
    {"NoSeparator", "lang.so", "lang.INI"},
};

// Only a dot after the last separator starts an extension: C:\A.B\LANG has none, so .INI is
// appended. The slash is no separator here, so in a/b.c/d the last dot begins the extension .c/d,
// and all of it is replaced.
const PathCase kBackslashPaths[] = {
    {"Extension", "D:\\EDITOR\\LANG1.DLL", "D:\\EDITOR\\LANG1.INI"},
    {"DrivePrefix", "C:LANG1.DLL", "C:LANG1.INI"},
    {"DottedDirectory", "C:\\TOOLS.V2\\LANG1.DLL", "C:\\TOOLS.V2\\LANG1.INI"},
    {"LastDotCounts", "C:\\A.B\\C.D.E", "C:\\A.B\\C.D.INI"},
    {"NoDotAppends", "C:\\A.B\\LANG", "C:\\A.B\\LANG.INI"},
    {"SlashIsPartOfName", "C:\\X\\a/b.c/d", "C:\\X\\a/b.INI"},
};

TEST(DescriptionPathTable, DerivedBesideModule)
{
    bool slash = GS_PATH_SEPARATOR == '/';
    for (const PathCase &c : slash ? kSlashPaths : kBackslashPaths) {
        // DescriptionPath rewrites its argument in place, so each literal is first copied into a
        // writable buffer with room for the longer result.
        char path[64];
        std::strcpy(path, c.module);
        EXPECT_EQ(DescriptionPath(path, sizeof path), 0) << c.name;
        EXPECT_STREQ(path, c.description) << c.name;
    }
}

TEST(DescriptionPathTable, RefusedWhenItWouldNotFit)
{
    char path[16];
    std::strcpy(path, "/a/bcdefghij.s"); // would be 16 characters and the NUL
    EXPECT_EQ(DescriptionPath(path, sizeof path), -1);
    EXPECT_STREQ(path, "/a/bcdefghij.s") << "nothing written";
    // There is no extension to replace here: 13 characters plus .INI make 17, and the NUL 18, for
    // a buffer of 16.
    std::strcpy(path, "/a/bcdefghijk");
    EXPECT_EQ(DescriptionPath(path, sizeof path), -1);
    std::strcpy(path, "/a/bcdefghi.so"); // ".INI" replaces ".so": 15 + 1 fits
    EXPECT_EQ(DescriptionPath(path, sizeof path), 0);
    EXPECT_STREQ(path, "/a/bcdefghi.INI");
}

// A value has to end in a bar, so empty values, keys without an equals sign and a blank after the
// last bar are all refused. NoBarEnd fails only after its Beginning line was accepted, which also
// tests that a list already built is given up.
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
    // The [FileTypes] part is valid, so the message must be about [Comments], and the file-type
    // list has to be gone again after the refusal.
    Description d("[FileTypes]\nTypes=*.x\n[Comments]\n" + c.section);
    EXPECT_EQ(d.Attach(), FALSE);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The two ids stand for the two keys; the message itself is compared as text, with the
    // description's full path in it.
    const char *key = c.messageId == 6 ? "Beginning" : "End";
    EXPECT_EQ(messages.shown[0].text, std::string("Value of \"") + key +
                                          "=\" in Comments section of " + d.iniPath() +
                                          " MUST end with a '|' character !");
    // Only the icon bits of the type are compared; other message-box flags are masked out.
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

// The check is the same for all four keys, even for Multiline, whose value is a word and not a
// delimiter. An accepted Beginning list does not excuse a bad End after it.
const StringRefusal kStringRefusals[] = {
    {"NoBarBeginning", "Beginning=\"\n", "Beginning"},
    {"NoBarEnd", "Beginning=\"|\nEnd=\"\n", "End"},
    {"NoBarEscape", "Escape=\\\n", "Escape"},
    {"NoBarMultiline", "Multiline=yes\n", "Multiline"},
    {"EmptyEnd", "End=\n", "End"},
    {"BlankAfterLastBar", "Beginning=\"| \n", "Beginning"},
    {"KeyWithoutEquals", "Escape\n", "Escape"},
};

void PrintTo(const StringRefusal &c, std::ostream *os) { *os << c.name; }

class StringRefusals : public ::testing::TestWithParam<StringRefusal> {};

TEST_P(StringRefusals, RefuseWithMessage8)
{
    const StringRefusal &c = GetParam();
    MessageCapture messages;
    // The row's lines end in a newline, so [Comments] starts a line of its own. Its list is valid,
    // which leaves the [Strings] key as the only cause for a message.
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
    // Zero styles, as before any start-up: GetSyntax would otherwise report styles for a
    // description that was refused.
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
    // A [FileTypes] section with no Types line is enough to get past the section check, so the
    // load goes on to the Multiline value without its bar.
    std::ofstream(folder + "/lang.INI") << "[FileTypes]\n[Strings]\nMultiline=no\n";
    SetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), FALSE);
    // The refused attach still used up the one start-up try. Detach resets it, and the path is
    // withdrawn, before the ASSERT can leave the test early.
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    SetModulePath(NULL);
    ASSERT_EQ(messages.shown.size(), 1u);
    // With 44 characters of opening words, 201 for the separator and folder name and 9 for the
    // file name, any temporary path brings this to 255 or more, so the closing words never fit.
    std::string full = "Value of \"Multiline=\" in Strings section of " + folder + "/lang.INI";
    EXPECT_EQ(messages.shown[0].text, full.substr(0, 255));
}

TEST(Sections, MissingFileTypesRefusesWithInformation)
{
    // An empty file, a section name in the wrong case, another section alone and a blank before
    // the bracket must all count as having no [FileTypes].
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
    // TRUE does not mean loaded here: the attach is only counted, the lists stay null and no
    // second message appears, although the file has since become valid.
    EXPECT_EQ(d.Attach(), TRUE);
    EXPECT_EQ(g_syntax.fileTypes, nullptr);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(Memory, FailedAllocationRefusesWithMessage2)
{
    // Only the first allocation after the text's: the file-type list.
    MessageCapture messages;
    Description d("[FileTypes]\nTypes=*.a\n");
    // The 2 lets the allocation for the file's text through and fails the next one. Arming comes
    // after the Description is made, so start-up's allocations are the ones counted.
    ArmFaults(FAULT_ALLOC, 2);
    EXPECT_EQ(d.Attach(), FALSE);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Not enough memory available !");
    EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
}

TEST(LongPaths, ModulePathThatDoesNotFitIsRefused)
{
    // The slash, the name and .so together make GS_PATH_MAX + 14 characters, past the limit before
    // any description name is derived.
    std::string module = "/" + std::string(GS_PATH_MAX + 10, 'm') + ".so";
    MessageCapture messages;
    SetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), FALSE);
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    SetModulePath(NULL);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ("Error opening file " + module).substr(0, 255));
}

TEST(LongPaths, CommentMessageCutTo255)
{
    TempDir dir;
    std::string sub = (dir.path() / std::string(200, 'd')).string();
    std::filesystem::create_directory(sub);
    std::string ini = sub + "/lang.INI";
    // End is checked by itself: it is refused for its missing bar although there is no Beginning
    // line.
    std::ofstream(ini) << "[FileTypes]\n[Comments]\nEnd=x\n";
    std::string module = sub + "/lang.so";
    MessageCapture messages;
    SetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), FALSE);
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    SetModulePath(NULL);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The 39 characters of opening words, the path with its 200-letter folder and the closing
    // words together pass 255, so substr really cuts.
    std::string full = "Value of \"End=\" in Comments section of " + ini +
                       " MUST end with a '|' character !";
    EXPECT_EQ(messages.shown[0].text, full.substr(0, 255));
}

} // namespace
