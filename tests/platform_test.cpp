// The POSIX stand-ins keep the contracts of the Windows services they replace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../resources/string_table.h"
#include "message_capture.h"
#include "platform.h"

namespace {

// A size of 6 leaves room for five characters and the NUL, so "Selected text" becomes "Selec" and
// buffer[6] keeps its 'z'. The result counts characters without the NUL; an unknown id and a size
// of 0 both give 0.
TEST(LoadString, CopiesAtMostBufferLessOne)
{
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(LoadStringA(NULL, IDS_STYLE_SELECTED_TEXT, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Selec");
    EXPECT_EQ(buffer[6], 'z') << "wrote past the size it was given";
    EXPECT_EQ(LoadStringA(NULL, IDS_KEY_END, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "End");
    EXPECT_EQ(LoadStringA(NULL, 999, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadStringA(NULL, IDS_KEY_END, buffer, 0), 0);
}

// Ids stand here as plain numbers, so a text moved to another id fails even if its constant moves
// with it. The "%s" marks come back unfilled, as loading only copies.
TEST(LoadString, EveryTextAsTheUserSeesIt)
{
    const struct {
        UINT id;
        const char *text;
    } texts[] = {
        {1, "Error opening file %s !"},
        {2, "Not enough memory available !"},
        {3, "Could not lock memory !"},
        {4, "Error reading file %s !"},
        {5, "Could not find [%s] section !"},
        {6, "Value of \"Beginning=\" in Comments section of %s MUST end with a '|' character !"},
        {7, "Value of \"End=\" in Comments section of %s MUST end with a '|' character !"},
        {16, "FileTypes"},
        {17, "Types"},
        {18, "Comments"},
        {19, "Beginning"},
        {20, "End"},
        {21, "Keywords"},
        {32, "Selected text"},
        {33, "Space"},
        {34, "Comment"},
        {35, "Keyword"},
        {36, "Other"},
    };
    for (const auto &t : texts) {
        char buffer[256];
        EXPECT_EQ(LoadStringA(NULL, t.id, buffer, sizeof buffer), (int)std::strlen(t.text));
        EXPECT_STREQ(buffer, t.text) << "id " << t.id;
    }
}

// The 1023 characters are '<' and 1022 of the 3000 'a's; the closing '>' is lost. The buffer is
// longer than the limit, so a write past it would land on the 'z' at 1024 and be seen.
TEST(Wsprintf, StopsAt1024BytesWithTheNul)
{
    std::string arg(3000, 'a');
    std::string buffer(2000, 'z');
    EXPECT_EQ(wsprintfA(&buffer[0], "<%s>", arg.c_str()), 1023);
    EXPECT_EQ(buffer.substr(0, 2), "<a");
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], 'z');
}

// The module formats nothing but "%s" with a path or a name; a '%' in the
// format otherwise, or in the argument, is shown as it stands.
TEST(Wsprintf, PutsTheArgumentForPercentS)
{
    // Only the format is scanned: "%s" and "%d" inside the second argument come out unchanged. The
    // last format ends in a lone '%', with no character after it to examine.
    const struct {
        const char *format;
        const char *arg;
        const char *shown;
    } cases[] = {
        {"Error opening file %s !", "/a/b.INI", "Error opening file /a/b.INI !"},
        {"[%s]", "100%s %d", "[100%s %d]"},
        {"%d%% %s", "x", "%d%% x"},
        {"at the end %", "x", "at the end %"},
    };
    for (const auto &c : cases) {
        char buffer[64];
        EXPECT_EQ(wsprintfA(buffer, c.format, c.arg), (int)std::strlen(c.shown)) << c.format;
        EXPECT_STREQ(buffer, c.shown);
    }
}

TEST(Classification, Code1252LettersAndDigits)
{
    // 0xD6 and 0xD8 are taken but 0xD7 between them is not, and likewise 0xF7 between 0xF6 and
    // 0xF8, so one unbroken range for the upper bytes would fail.
    const unsigned char alnum[] = {'a', 'Z', '0', '9', 0x83, 0x8A, 0x8C, 0x9A, 0x9F, 0xAA,
                                   0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xC0, 0xD6, 0xD8, 0xF6, 0xF8,
                                   0xFF};
    const unsigned char other[] = {' ', '_', '$', '#', '@', '[', '`', '{', 0x7F, 0x80, 0x81,
                                   0x85, 0xA0, 0xA9, 0xAB, 0xBF, 0xD7, 0xF7, '\0', '\r'};
    // Where char is signed, the cast passes bytes from 0x80 up as negative values, which the
    // function must still classify. Keeping c unsigned makes the failure text print "ff" and not
    // "ffffffff".
    for (unsigned char c : alnum)
        EXPECT_TRUE(IsCharAlphaNumericA((char)c)) << std::hex << (int)c;
    for (unsigned char c : other)
        EXPECT_FALSE(IsCharAlphaNumericA((char)c)) << std::hex << (int)c;
}

TEST(MessageBox, OneLineOnStandardError)
{
    // The icon in type picks the word, and a null caption drops the prefix with its colon. The
    // "%s" must survive, which shows that the text is not used as a format.
    const struct {
        const char *caption;
        UINT type;
        const char *line;
    } cases[] = {
        {nullptr, MB_ICONERROR, "error: a %s text\n"},
        {nullptr, MB_ICONINFORMATION | MB_OK, "information: a %s text\n"},
        {"c.so", MB_ICONERROR, "c.so: error: a %s text\n"},
    };
    for (const auto &c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(NULL, "a %s text", c.caption, c.type), IDOK);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
}

TEST(Files, OnlyRegularFilesOpen)
{
    for (const char *path : {"/", "/dev/null", "/nonexistent/file"})
        EXPECT_EQ(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, NULL),
                  INVALID_HANDLE_VALUE)
            << path;
}

// The address of a local variable belongs to no module, so the answer is 0. NULL means the running
// program, whose path is absolute.
TEST(ModuleName, UnknownHandleFailsCleanly)
{
    char path[64] = "unchanged";
    int local = 0;
    EXPECT_EQ(GetModuleFileNameA((HMODULE)&local, path, sizeof path), 0u);
    EXPECT_EQ(GetModuleFileNameA(NULL, path, sizeof path) > 0, true);
    EXPECT_EQ(path[0], '/');
    // When the path does not fit, the result is the buffer size itself, 4, and the buffer holds
    // three characters and a NUL.
    EXPECT_EQ(GetModuleFileNameA(NULL, path, 4), 4u);
    EXPECT_EQ(std::strlen(path), 3u);
}

} // namespace
