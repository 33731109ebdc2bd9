// The description file reader: line splitting, section search and walk, the
// key test, value splitting, and the whole-file read on the system's own
// files, with its messages and its failures when an allocation, a lock or a
// read fails.
#include <gtest/gtest.h>

#include <string>

#include "../engine/messages.h"
#include "../format/reader.h"
#include "../resources/string_table.h"
#include "description_fixture.h"
#include "temp_dir.h"

namespace {

// One line of text with the outputs ParseEntryLine must give for it. The advance counts the line
// break, while keyLength counts from the first byte of the line, so leading blanks belong to the
// key: "  Types=x" has 2 blanks and 5 letters, which makes 7.
struct EntryCase {
    const char *name;
    std::string text;
    int32_t advance;
    int32_t keyLength;
    const char *value;   // null: no value at all
    // Compared as a pointer into text, so the value has to be a place in the caller's buffer and
    // not a copy of it.
    int32_t valueOffset; // where the value starts in text
};

// The rows fix these rules. Blanks before '=' leave the key when there is an '=', yet stay when
// there is none: "Types   =" gives 5, "Types   " gives 8. Any mix of '=' and blanks after the
// first '=' is skipped, so the value of "Types= = =*.c" starts at byte 10. A '=' inside the value
// stays. A line ends at LF or CR LF, and a CR that is not directly before the LF is content.
const EntryCase kEntryCases[] = {
    {"LeadingBlanksInKey", "  Types=x", 9, 7, "x", 8},
    {"BlanksAroundEquals", "Types   =   *.c", 15, 5, "*.c", 12},
    {"RepeatedEquals", "Types==*.c", 10, 5, "*.c", 7},
    {"EqualsAndBlanksSkipped", "Types= = =*.c", 13, 5, "*.c", 10},
    {"LaterEqualsInValue", "a=b=c", 5, 1, "b=c", 2},
    {"EmptyKey", "=x", 2, 0, "x", 1},
    {"BlankKey", "   =x", 5, 0, "x", 4},
    {"EmptyValueAtLineEnd", "Types=\nx", 7, 5, "", 6},
    {"BlankValueIsEmpty", "Types =   \r\nx", 12, 5, "", 10},
    {"NoEqualsNoValue", "Types", 5, 5, nullptr, 0},
    {"NoEqualsKeepsTrailingBlanks", "Types   ", 8, 8, nullptr, 0},
    {"TrailingBlanksStayInValue", "Types=*.c  ", 11, 5, "*.c  ", 6},
    {"CrLfBreak", "abc\r\nx", 5, 3, nullptr, 0},
    {"LfBreak", "abc\nx", 4, 3, nullptr, 0},
    {"LoneCrAtEndIsContent", "abc\r", 4, 4, nullptr, 0},
    {"CrBeforeCrLfIsContent", "abc\r\r\nx", 6, 4, nullptr, 0},
    {"CrOnlyLineIsEmpty", "\r\nx", 2, 0, nullptr, 0},
    {"EmptyLine", "\nx", 1, 0, nullptr, 0},
    {"CommentLine", ";x=y\n", 5, 0, nullptr, 0},
    {"BlankBeforeSemicolonIsEntry", " ;x=y", 5, 3, "y", 4},
    {"BlankBeforeBracketIsEntry", "  [Keywords]\n", 13, 12, nullptr, 0},
    {"EqualsOnlyInLaterLine", "ab\nc=d", 3, 2, nullptr, 0},
};

class ParseEntry : public ::testing::TestWithParam<EntryCase> {};

// The outputs start at values no row expects, so an output the parser forgets to write fails the
// test.
TEST_P(ParseEntry, SplitsLine)
{
    const EntryCase &c = GetParam();
    int32_t keyLength = -1, valueLength = -1;
    const char *value = "unset";
    EXPECT_EQ(ParseEntryLine(c.text.c_str(), &keyLength, &value, &valueLength), c.advance);
    EXPECT_EQ(keyLength, c.keyLength);
    // A missing '=' gives a null value, while "Types=" gives a non-null value of length 0. Callers
    // can tell the two apart by the pointer alone.
    if (c.value == nullptr) {
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(valueLength, 0);
    } else {
        EXPECT_EQ(value, c.text.c_str() + c.valueOffset);
        // The value has no NUL of its own and runs on into the rest of the text, so it can be read
        // only together with its length.
        EXPECT_EQ(std::string(value, valueLength), c.value);
    }
}

// GoogleTest finds this overload by argument lookup when it prints a parameter. Without it, a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const EntryCase &c, std::ostream *os) { *os << c.name; }

// The row's name becomes the end of the test's name, so names must be unique in the table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An advance of 0 marks the end of a section, at a '[' in the first column or at the NUL. An empty
// line is different, as it still advances over its break. The outputs keep their old values at the
// end of a section, so a caller must test the result before using them.
TEST(ParseEntry, SectionEndWritesNothing)
{
    for (const char *text : {"", "[Keywords]", "[", "[x\ny=z"}) {
        int32_t keyLength = 7, valueLength = 9;
        const char *value = "unset";
        EXPECT_EQ(ParseEntryLine(text, &keyLength, &value, &valueLength), 0) << text;
        EXPECT_EQ(keyLength, 7);
        EXPECT_STREQ(value, "unset");
        EXPECT_EQ(valueLength, 9);
    }
}

// A text, the section looked for and where the search ends. On success the offset is the start of
// the line after the header; on failure it is the end of the text, as in "[filetypes]\n", which
// gives -1 and 12.
struct SectionCase {
    const char *name;
    std::string text;
    const char *section;
    int result;
    int32_t offset;
};

// A header matches when its line starts with '[' and the name follows at once, with case
// respected. What comes after the name is not looked at, so "[FileTypesOld]" is taken for
// "FileTypes" and the offset is 15. By the same rule an empty name matches the first header of any
// kind. The NulEndsText row gives its length of 15, because a plain literal would end at the NUL.
const SectionCase kSectionCases[] = {
    {"HeaderThenLine", "[FileTypes]\nTypes=x", "FileTypes", 0, 12},
    {"CrLfHeader", "a\r\n[FileTypes]\r\nx", "FileTypes", 0, 16},
    {"HeaderIsLastLine", "x\n[FileTypes", "FileTypes", 0, 12},
    {"RestOfHeaderNotExamined", "[FileTypesOld]\n[FileTypes]\n", "FileTypes", 0, 15},
    {"FirstOfRepeatedWins", "[K]\na\n[K]\nb\n", "K", 0, 4},
    {"CaseMatters", "[filetypes]\n", "FileTypes", -1, 12},
    {"BlankAfterBracket", "[ FileTypes]\n", "FileTypes", -1, 13},
    {"BlankBeforeBracket", "  [FileTypes]", "FileTypes", -1, 13},
    {"HeaderEndsBeforeName", "[File\nTypes]", "FileTypes", -1, 12},
    {"CommentedHeader", ";[FileTypes]\n", "FileTypes", -1, 13},
    {"EmptyText", "", "FileTypes", -1, 0},
    {"EmptyNameMatchesFirstHeader", "x\n[A]\ny", "", 0, 6},
    {"NulEndsText", std::string("x\n\0[FileTypes]\n", 15), "FileTypes", -1, 2},
};

class FindSectionCase : public ::testing::TestWithParam<SectionCase> {};

TEST_P(FindSectionCase, Finds)
{
    const SectionCase &c = GetParam();
    QuietMessages quiet;
    // No row expects -5, so the test also shows that the offset is written when the section is not
    // found.
    int32_t offset = -5;
    EXPECT_EQ(FindSection(c.section, c.text.c_str(), &offset), c.result);
    EXPECT_EQ(offset, c.offset);
}

void PrintTo(const SectionCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, FindSectionCase, ::testing::ValuesIn(kSectionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Walks a section as the loader does and returns its keys.
std::string Keys(const std::string &text, const char *section)
{
    int32_t offset;
    // The offset is used only after a successful search, since it is the search that sets it.
    if (FindSection(section, text.c_str(), &offset) != 0)
        return "<none>";
    std::string keys;
    WalkEntries(text.c_str() + offset, [&](const EntryLine &entry) {
        // The mark follows every key, even an empty one, so that blank lines and comment lines
        // leave a trace in the result.
        keys += std::string(entry.line, entry.keyLength) + "|";
        return 0;
    });
    return keys;
}

TEST(SectionWalk, EndsAtAnyBracketLineAndAtNul)
{
    QuietMessages quiet;
    // The blank line and ";c" are both visited with an empty key, which gives the two extra marks
    // in "a|||b|". The line "[not a header" ends the walk though it has no closing bracket, so x
    // is not reached.
    EXPECT_EQ(Keys("[K]\na\n\n;c\nb\n[not a header\nx\n", "K"), "a|||b|");
    EXPECT_EQ(Keys(std::string("[K]\na\nb\0c\n", 10), "K"), "a|b|");
    // A blank before the bracket makes the line an ordinary entry, and the walk goes on through
    // it.
    EXPECT_EQ(Keys("[K]\r\na\r\n  [L]\r\n", "K"), "a|  [L]|");
}

// A visit returning 0 asks for the next line; any other result ends the walk and becomes its
// result. Here b returns -1, so c is not visited.
TEST(SectionWalk, StopsWhereTheVisitSaysAndPassesItOn)
{
    std::string text = "a\nb\nc\n";
    std::string seen;
    int result = WalkEntries(text.c_str(), [&](const EntryLine &entry) {
        seen += entry.line[0];
        return entry.line[0] == 'b' ? -1 : 0;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(seen, "ab");
}

struct KeyCase {
    const char *line;
    const char *key;
    bool has;
};

// The key is compared as a prefix from the first byte of the line. That is why "TypesOld" passes
// for "Types", while a leading blank or ';' fails. The byte C5 differs from 'E' only in its top
// bit, so the last row shows that the folding does not drop that bit.
TEST(LineHasKey, ComparesTheNameFoldedAndNothingAfterIt)
{
    const KeyCase cases[] = {
        {"Types=*.c", "Types", true},  {"TYPES=*.c", "Types", true},
        {"TypesOld=*.c", "Types", true}, {"Types", "Types", true},
        {"Type=*.c", "Types", false},  {" Types=*.c", "Types", false},
        {";Types=*.c", "Types", false}, {"Typ\xC5s", "Types", false},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(LineHasKey(c.line, c.key), c.has) << c.line;
}

struct SplitCase {
    const char *name;
    std::string value;
    char mark;
    const char *items; // each item, then '+' when a mark ended it or '-'
};

const SplitCase kSplitCases[] = {
    {"BarList", "/*|//|", '|', "/*+ //+ -"},
    {"TextAfterLastBar", "/*|x", '|', "/*+ x-"},
    {"EmptyEntries", "||", '|', "+ + -"},
    {"NoMark", "abc", '|', "abc-"},
    {"EmptyValue", "", ';', "-"},
    {"TypesList", "*.c;;*.h", ';', "*.c+ + *.h-"},
    {"OtherMarkIsContent", "a|b;c", ';', "a|b+ c-"},
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesEachItemAndWhetherAMarkEndedIt)
{
    const SplitCase &c = GetParam();
    std::string items;
    EXPECT_EQ(SplitValue(c.value.data(), (int32_t)c.value.size(), c.mark,
                         [&](const char *item, int32_t length, bool ended) {
                             items += (items.empty() ? "" : " ") + std::string(item, length) +
                                      (ended ? "+" : "-");
                             return 0;
                         }),
              0);
    EXPECT_EQ(items, c.items);
}

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Split, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The value would give four items, the last one empty. The second visit returns 7, which ends the
// split and comes back as its result.
TEST(Split, StopsWhereTheVisitSays)
{
    int calls = 0;
    auto visit = [&](const char *, int32_t, bool) { return ++calls == 2 ? 7 : 0; };
    EXPECT_EQ(SplitValue("a|b|c|", 6, '|', visit), 7);
    EXPECT_EQ(calls, 2);
}

TEST(ReadWhole, EmptyFileIsOneNul)
{
    TempDir dir;
    std::string path = dir.Write("empty.INI", "");
    HGLOBAL memory = NULL;
    char *text = NULL;
    UINT failure = 0;
    // A failed read may leave text null, so the test has to stop here before text is used.
    ASSERT_EQ(ReadWholeFile(path.c_str(), &memory, &text, &failure), 0);
    EXPECT_EQ(text[0], '\0');
    // Any start other than 0 would do; it makes the write of 0 visible.
    int32_t offset = 9;
    QuietMessages quiet;
    EXPECT_EQ(FindSection("FileTypes", text, &offset), -1);
    EXPECT_EQ(offset, 0);
    GlobalFree(memory);
}

TEST(ReadWhole, WholeFileWithItsClosingNul)
{
    TempDir dir;
    // A bare LF, bytes above 7F and a CR at the very end would all show a read that translates
    // line breaks or trims the text.
    std::string content = "[FileTypes]\r\nTypes=*.c\n\xC4\xE9\r\n\r";
    std::string path = dir.Write("lang.INI", content);
    QuietMessages quiet;
    HGLOBAL memory = NULL;
    char *text = NULL;
    UINT failure = 0;
    ASSERT_EQ(ReadWholeFile(path.c_str(), &memory, &text, &failure), 0);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(text, nullptr);
    // One byte more than the content is compared, which takes in the closing NUL.
    EXPECT_EQ(std::string(text, content.size() + 1), content + '\0');
    EXPECT_EQ(text, GlobalLock(memory)) << "the text is the locked buffer";
    // The buffer belongs to the caller after a successful read, so the test frees it.
    GlobalFree(memory);
}

// Files the reader opened and has not closed, while a FileCount lives.
int g_filesOpen;

// The type of the security argument is left open, so that the compiler takes it from the function
// pointer this hook is assigned to.
template <typename Security>
HANDLE WINAPI CountedCreateFile(LPCSTR path, DWORD access, DWORD share, Security security,
                                DWORD disposition, DWORD flags, HANDLE templateFile)
{
    HANDLE file = REAL_SYSTEM_CALL(CreateFileA)(path, access, share, security, disposition,
                                                flags, templateFile);
    // A failed open adds 0, because there is no handle to close afterwards.
    g_filesOpen += file != INVALID_HANDLE_VALUE;
    return file;
}

BOOL WINAPI CountedCloseHandle(HANDLE file)
{
    // A handle closed twice takes the count below 0, so the check for 0 finds a double close as
    // well as a forgotten one.
    g_filesOpen--;
    return REAL_SYSTEM_CALL(CloseHandle)(file);
}

// Counts opens and closes by standing in for both system calls during its lifetime. The count is
// global because the hooks are plain functions without state, so two of these must not live at the
// same time.
class FileCount {
  public:
    FileCount()
    {
        g_filesOpen = 0;
        SET_SYSTEM_CALL(CreateFileA, &CountedCreateFile);
        SET_SYSTEM_CALL(CloseHandle, &CountedCloseHandle);
    }
    ~FileCount()
    {
        PlatformSetSystemCall("CreateFileA", NULL);
        PlatformSetSystemCall("CloseHandle", NULL);
    }
    int open() const { return g_filesOpen; }
};

// One way for the read to end, and what the two outputs hold afterwards. The outputs are judged
// separately, as a failure can leave one untouched and the other written.
struct ReadCase {
    const char *name;
    int faultKinds; // with the first such operation failing
    bool directory; // a directory where the file should be
    bool missing;
    UINT failure; // the message id it gives; 0: success
    bool memoryKept;     // the handle output holds a buffer afterwards
    bool textWritten;
};

// How far the read got decides the outputs. Before the allocation neither is touched. A failed
// allocation sets the handle to null, and a failed lock sets both to null. A short read leaves the
// buffer with the caller, who must free it even though the result is -1.
const ReadCase kReadCases[] = {
    {"Success", 0, false, false, 0, true, true},
    {"MissingFile", 0, false, true, IDS_ERROR_OPENING, false, false},
    {"Directory", 0, true, false, IDS_ERROR_OPENING, false, false},
    {"AllocationFails", FAULT_ALLOC, false, false, IDS_NO_MEMORY, false, false},
    {"LockFails", FAULT_LOCK, false, false, IDS_NO_LOCK, false, true},
    {"ShortRead", FAULT_READ, false, false, IDS_ERROR_READING, true, true},
};

class ReadWhole : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWhole, ReadsOrReports)
{
    const ReadCase &c = GetParam();
    TempDir dir;
    std::string content = "[FileTypes]\r\nTypes=*.c\n";
    std::string path = dir.Write("lang.INI", content);
    if (c.missing)
        path += ".gone";
    if (c.directory)
        path = dir.path().string();
    MessageCapture messages;
    FileCount files;
    // Both outputs start as their own addresses, which are neither null nor a buffer the reader
    // could return. Untouched, set to null and filled can then be told apart.
    HGLOBAL memory = (HGLOBAL)&memory;
    char *text = (char *)&text;
    UINT failure = 0;
    // Armed after the files and hooks are in place, directly before the read, so that the first
    // operation counted is the reader's own.
    if (c.faultKinds)
        ArmFaults(c.faultKinds, 1);

    int result = ReadWholeFile(path.c_str(), &memory, &text, &failure);

    EXPECT_EQ(files.open(), 0) << "the file stays open";
    EXPECT_TRUE(messages.shown.empty()) << "the reader shows nothing; start-up does";
    if (c.failure == 0) {
        EXPECT_EQ(result, 0);
        // The string is built up to the first NUL, so it equals the content only if the reader
        // closed the text.
        EXPECT_EQ(std::string(text), content);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(failure, c.failure);
    }
    if (c.memoryKept) {
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(text, GlobalLock(memory)) << "both outputs hold the buffer";
        GlobalFree(memory);
    } else if (c.faultKinds == 0) {
        // Without an armed fault the failing rows are those where the file cannot be opened.
        EXPECT_EQ(memory, (HGLOBAL)&memory) << "nothing was allocated: output untouched";
    } else {
        // Reached when the allocation or the lock fails. The handle must be null here, or the
        // caller might free a block that is not there.
        EXPECT_EQ(memory, nullptr);
    }
    if (!c.textWritten) {
        EXPECT_EQ(text, (char *)&text);
    } else if (c.faultKinds == FAULT_LOCK) {
        EXPECT_EQ(text, nullptr);
    }
}

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, ReadWhole, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The file is 2^31 bytes long, one more than the largest int32_t, so offsets into it would not
// fit. The faults are armed with 0, which counts allocations without failing one, and the count
// has to stay 0.
TEST(ReadWhole, FileTooLargeForOffsetsRefusedBeforeAllocating)
{
    TempDir dir;
    std::string path = dir.Write("huge.INI", "");
    // Sparse: 2 GB of nothing costs no disk.
    std::filesystem::resize_file(path, (uintmax_t)1 << 31);
    MessageCapture messages;
    ArmFaults(FAULT_ALLOC, 0);
    HGLOBAL memory = (HGLOBAL)&memory;
    char *text = (char *)&text;
    UINT failure = 0;
    EXPECT_EQ(ReadWholeFile(path.c_str(), &memory, &text, &failure), -1);
    EXPECT_EQ(FaultsSeen(), 0) << "allocated for a file it cannot read";
    EXPECT_EQ(memory, (HGLOBAL)&memory);
    EXPECT_EQ(text, (char *)&text);
    EXPECT_EQ(failure, (UINT)IDS_ERROR_READING);
}

// The fixed words take 19 bytes and the path 317, so the cut at 255 leaves 236 bytes of the path
// and drops the closing " !".
TEST(ReadWhole, LongPathMessageCutTo255)
{
    std::string path = "/nonexistent/" + std::string(300, 'p') + ".INI";
    MessageCapture messages;
    ShowMessage(NULL, IDS_ERROR_OPENING, path.c_str(), MB_ICONERROR);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ("Error opening file " + path).substr(0, 255));
    EXPECT_EQ(messages.shown[0].caption, "");
}

} // namespace
