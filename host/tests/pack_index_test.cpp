// The pack's index of claims: what it holds is what reading each file
// gives, a file changed since is read again, and an index this tool did
// not write is no index.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "languages/pack_index.h"
#include "os/host_os.h"
#include "tool_run.h"

namespace {

DescriptionClaims ClaimsOf(const std::string &path)
{
    DescriptionClaims claims;
    std::shared_ptr<const Description> read = ReadDescription(path.c_str(), CLAIMS_SIZE_LIMIT);
    if (read)
        ReadClaims(&read->model, &claims);
    return claims;
}

bool Same(const DescriptionClaims &a, const DescriptionClaims &b)
{
    return a.types == b.types && a.names == b.names && a.interpreters == b.interpreters;
}

// The file's time of change set to when the index saw it, moved.
void SetTime(const std::string &path, const struct timespec &indexed, time_t seconds,
             long nanoseconds)
{
    struct timespec times[2] = {indexed, indexed};
    times[1].tv_sec += seconds;
    times[1].tv_nsec = nanoseconds;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Escapes a claim may need: a tab and a backslash in a type.
const char kOdd[] = "[FileTypes]\nTypes=*.a\tb;*.c\\d\n[Detection]\nNames=Oddfile\n"
                    "Interpreters=odd\n";
const char kPlain[] = "[FileTypes]\nTypes=*.pl1\n";

void WriteText(const std::string &path, const std::string &text)
{
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

struct Change {
    const char *name;
    // To plain.INI after the index, which saw it changed at indexed.
    void (*apply)(const std::string &path, const struct timespec &indexed);
    bool indexed; // its claims still come from the index
};

const Change kChanges[] = {
    {"Unchanged", [](const std::string &, const struct timespec &) {}, true},
    // Copied by what keeps whole seconds only (an install, an archive).
    {"CopyKeepingSeconds",
     [](const std::string &path, const struct timespec &indexed) { SetTime(path, indexed, 0, 0); },
     true},
    {"SameSizeLater",
     [](const std::string &path, const struct timespec &indexed) {
         WriteText(path, "[FileTypes]\nTypes=*.pl2\n");
         SetTime(path, indexed, 5, indexed.tv_nsec);
     },
     false},
    {"SameSizeSameSecond",
     [](const std::string &path, const struct timespec &indexed) {
         WriteText(path, "[FileTypes]\nTypes=*.pl2\n");
         SetTime(path, indexed, 0, indexed.tv_nsec == 1 ? 2 : 1);
     },
     false},
    {"Longer",
     [](const std::string &path, const struct timespec &) {
         WriteText(path, std::string(kPlain) + "\n");
     },
     false},
    {"Gone",
     [](const std::string &path, const struct timespec &) { HostRemoveFile(path.c_str()); },
     false},
};

class IndexChange : public ::testing::TestWithParam<Change> {};

TEST_P(IndexChange, OnlyTheFileIndexedIsTakenFromIt)
{
    TempFolder folder;
    folder.Write("odd.INI", kOdd);
    std::string plainPath = folder.Write("plain.INI", kPlain);
    // A time with a fraction of a second, as most file systems keep it.
    struct timespec indexed = {1700000000, 123456789};
    SetTime(plainPath, indexed, 0, indexed.tv_nsec);
    std::string index = folder.path + "/" PACK_INDEX_NAME;
    ASSERT_EQ(WritePackIndex(folder.path.c_str(), index.c_str()), 0);
    DescriptionClaims indexedPlain = ClaimsOf(plainPath);
    GetParam().apply(plainPath, indexed);

    PackIndex read;
    ReadPackIndex(folder.path.c_str(), &read);
    DescriptionClaims claims;
    ASSERT_EQ(IndexedClaimsOf(read, "odd", (folder.path + "/odd.INI").c_str(), &claims), 1);
    EXPECT_TRUE(Same(claims, ClaimsOf(folder.path + "/odd.INI")));
    EXPECT_EQ(claims.types, (std::vector<std::string>{"a\tb", "c\\d"}));
    DescriptionClaims plain;
    EXPECT_EQ(IndexedClaimsOf(read, "plain", (folder.path + "/plain.INI").c_str(), &plain),
              GetParam().indexed ? 1 : 0);
    if (GetParam().indexed) {
        EXPECT_TRUE(Same(plain, indexedPlain));
    }
}

INSTANTIATE_TEST_SUITE_P(PackIndex, IndexChange, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return info.param.name; });

// Anything but a whole index as this tool writes it is ignored whole.
TEST(PackIndex, ForeignIndexIgnored)
{
    TempFolder folder;
    folder.Write("plain.INI", kPlain);
    std::string path = folder.path + "/" PACK_INDEX_NAME;
    ASSERT_EQ(WritePackIndex(folder.path.c_str(), path.c_str()), 0);
    std::string good = ReadFileBytes(path);
    for (const std::string &bad :
         {std::string(""), "gensyn claims index 2" + good.substr(good.find('\n')),
          good.substr(0, good.size() - 1), good + "x\t1\t2\t0\t0\t\n",
          good + "x\t1\t2\t5\ta\t0\t0\t\n", good + "x\\q\t1\t2\t0\t0\t0\t\n"}) {
        folder.Write(PACK_INDEX_NAME, bad);
        PackIndex read;
        ReadPackIndex(folder.path.c_str(), &read);
        EXPECT_TRUE(read.empty()) << bad;
    }
}

// The build's pack: its index made after the descriptions were placed.
TEST(PackIndex, BuiltPackIndexed)
{
    PackIndex read;
    ReadPackIndex(GENSYN_PACK, &read);
    ASSERT_FALSE(read.empty());
    for (const auto &entry : read) {
        std::string path = std::string(GENSYN_PACK) + "/" + entry.first + ".INI";
        DescriptionClaims claims;
        EXPECT_EQ(IndexedClaimsOf(read, entry.first, path.c_str(), &claims), 1) << path;
        EXPECT_TRUE(Same(claims, ClaimsOf(path))) << path;
    }
}

} // namespace
