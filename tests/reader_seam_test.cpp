// The description file reader's messages and failures, through the POSIX
// stand-ins' test seam (message sink, failing allocations, locks and reads).
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

#include "../loader/reader.h"
#include "message_capture.h"
#include "temp_dir.h"

namespace {

// The offset is moved even when the search fails: "[Keywords]\nx\n" is 13 bytes long, so it ends
// at the end of the text.
TEST(FindSectionReport, MissingSectionShownWithInformationIcon)
{
    MessageCapture messages;
    int32_t offset = -1;
    EXPECT_EQ(FindSection(NULL, "Cap", NULL, "FileTypes", 1, "[Keywords]\nx\n", &offset), -1);
    EXPECT_EQ(offset, 13);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Could not find [FileTypes] section !");
    EXPECT_EQ(messages.shown[0].caption, "Cap");
    // The mask keeps only the icon bits of the type, so button flags do not matter.
    EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONINFORMATION);
}

// The count includes ".", ".." and the descriptor opendir itself uses. These are the same in each
// call, so only the difference between two counts has a meaning.
int OpenDescriptors()
{
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    while (readdir(dir))
        count++;
    closedir(dir);
    return count;
}

struct ReadCase {
    const char *name;
    int faultKinds; // with the first such operation failing
    bool directory; // a directory where the file should be
    bool missing;
    const char *message; // with %s for the path; null: success
    bool memoryKept;     // the handle output holds a buffer afterwards
    // False means the text output must be untouched. True also covers LockFails, where null is
    // written to it.
    bool textWritten;
};

// ShortRead reports failure and still hands over the buffer, so a caller must free it after that
// error too. After LockFails both outputs are null and nothing is left to free.
const ReadCase kReadCases[] = {
    {"Success", 0, false, false, nullptr, true, true},
    {"MissingFile", 0, false, true, "Error opening file %s !", false, false},
    {"Directory", 0, true, false, "Error opening file %s !", false, false},
    {"AllocationFails", FAULT_ALLOC, false, false, "Not enough memory available !", false, false},
    {"LockFails", FAULT_LOCK, false, false, "Could not lock memory !", false, true},
    {"ShortRead", FAULT_READ, false, false, "Error reading file %s !", true, true},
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
    int descriptors = OpenDescriptors();
    // Each output starts as its own address, which is neither null nor a block an allocation could
    // return, so "untouched" can be told from "set to null".
    HGLOBAL memory = (HGLOBAL)&memory;
    char *text = (char *)&text;
    // Armed last, so that the set-up above cannot use up the one failure. The destructor of
    // messages disarms it.
    if (c.faultKinds)
        PlatformFaultArm(c.faultKinds, 1);

    int result = ReadWholeFile(NULL, NULL, NULL, path.c_str(), &memory, &text);

    EXPECT_EQ(OpenDescriptors(), descriptors) << "the file stays open";
    if (c.message == nullptr) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(messages.shown.empty());
        // Reading text as a C string needs a NUL after the content, and the comparison shows that
        // "\r\n" is kept as it was.
        EXPECT_EQ(std::string(text), content);
    } else {
        EXPECT_EQ(result, -1);
        ASSERT_EQ(messages.shown.size(), 1u);
        std::string expected = c.message;
        size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(messages.shown[0].text, expected);
        EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
        EXPECT_EQ(messages.shown[0].caption, "");
    }
    if (c.memoryKept) {
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(text, GlobalLock(memory)) << "both outputs hold the buffer";
        GlobalFree(memory);
    } else if (c.faultKinds == 0) {
        // With no fault armed, these are the missing file and the directory, which fail at
        // opening, before there is any memory to store.
        EXPECT_EQ(memory, (HGLOBAL)&memory) << "nothing was allocated: output untouched";
    } else {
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

// 1 << 31 is 2147483648, one more than an int32_t offset can hold. The cast to uintmax_t keeps the
// shift itself from overflowing an int.
TEST(ReadWhole, FileTooLargeForOffsetsRefusedBeforeAllocating)
{
    TempDir dir;
    std::string path = dir.Write("huge.INI", "");
    // Sparse: 2 GB of nothing costs no disk.
    std::filesystem::resize_file(path, (uintmax_t)1 << 31);
    MessageCapture messages;
    PlatformFaultArm(FAULT_ALLOC, 0);
    HGLOBAL memory = (HGLOBAL)&memory;
    char *text = (char *)&text;
    EXPECT_EQ(ReadWholeFile(NULL, NULL, NULL, path.c_str(), &memory, &text), -1);
    EXPECT_EQ(PlatformFaultSeen(), 0) << "allocated for a file it cannot read";
    EXPECT_EQ(memory, (HGLOBAL)&memory);
    EXPECT_EQ(text, (char *)&text);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error reading file " + path + " !");
}

TEST(ReadWhole, LongPathMessageCutTo255)
{
    std::string path = "/nonexistent/" + std::string(300, 'p') + ".INI";
    MessageCapture messages;
    HGLOBAL memory;
    char *text;
    EXPECT_EQ(ReadWholeFile(NULL, "caption", NULL, path.c_str(), &memory, &text), -1);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The full message would be 19 + 317 + 2 = 338 characters. The cut at 255 leaves 236 of the
    // path and drops the closing " !", so the expected text omits it.
    EXPECT_EQ(messages.shown[0].text, ("Error opening file " + path).substr(0, 255));
    EXPECT_EQ(messages.shown[0].caption, "caption");
}

} // namespace
