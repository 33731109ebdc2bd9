// Copies of the module loaded and unloaded again and again: each load
// answers as the first did, and memory does not grow. LeakSanitizer (asan
// preset) and valgrind's memcheck (reload_valgrind, 100 cycles) check that
// each unload gives back everything its load took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <vector>

#include "module_copy.h"

namespace {

int Cycles()
{
    const char *cycles = getenv("GENSYN_RELOAD_CYCLES");
    return cycles && atoi(cycles) > 0 ? atoi(cycles) : 10000;
}

size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

const char kC[] = "[FileTypes]\nTypes=*.c;*.h\n[Comments]\nBeginning=/*|\nEnd=*/|\n"
                  "[Keywords]\nwhile\nreturn\nint\n";
const char kPascal[] = "[FileTypes]\r\nTypes=*.pas;*.pp\r\n[Comments]\r\nBeginning={|(*|\r\n"
                       "End=}|*)|\r\n[Keywords]\r\nbegin\r\nend\r\n";
// Refused after the file-type list and the Beginning list were built.
const char kRefused[] = "[FileTypes]\nTypes=*.r\n[Comments]\nBeginning=/*|\nEnd=*/\n";

const char kLine[] = "int x; /* begin */ (* while *) return {end}";

struct ReloadCase {
    const char *name;
    const char *first;
    const char *second; // loaded beside the first, or null
    bool refused;       // one of them is
};

const ReloadCase kCases[] = {
    {"OneLanguage", kC, nullptr, false},
    {"TwoLanguagesInterleaved", kC, kPascal, false},
    {"RefusedLoad", kRefused, nullptr, true},
    {"RefusedBesideLoaded", kPascal, kRefused, true},
};

// What one cycle saw: each copy's file types and colours, or "refused".
std::string Cycle(const std::string &first, const std::string &second)
{
    std::string seen;
    std::vector<Copy> copies = {LoadCopy(first)};
    if (!second.empty())
        copies.push_back(LoadCopy(second));
    for (const Copy &c : copies) {
        if (c.module == NULL) {
            seen += "refused|";
            continue;
        }
        int32_t state = 0, index = 0;
        seen += TypesOf(c) + Colour(c, kLine, &state, &index) + "|";
    }
    // The first loaded is the first freed: the other must not notice.
    for (const Copy &c : copies)
        if (c.module)
            FreeLibrary(c.module);
    return seen;
}

class Reload : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(Reload, EveryCycleAnswersAlikeAndMemoryDoesNotGrow)
{
    const ReloadCase &c = GetParam();
    TempDir dir;
    std::string first = InstallCopy(dir, "first", c.first);
    std::string second = c.second ? InstallCopy(dir, "second", c.second) : "";
    // Refusals are shown on standard error; keep them out of the log.
    ::testing::internal::CaptureStderr();
    const std::string expected = Cycle(first, second);
    for (int i = 0; i < 10; i++)
        Cycle(first, second);
    size_t before = HeapInUse();
    int cycles = Cycles(), differing = 0;
    for (int i = 0; i < cycles; i++)
        differing += Cycle(first, second) != expected;
    size_t after = HeapInUse();
    std::string shown = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(differing, 0) << "first cycle saw " << expected;
    EXPECT_LT(after, before + 64 * 1024) << "heap in use grew by " << after - before;
    EXPECT_EQ(expected.find("refused") != std::string::npos, c.refused) << expected;
    size_t lines = 0;
    for (size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at++)
        lines++;
    EXPECT_EQ(lines, c.refused ? (size_t)cycles + 11 : 0u) << "one message per refused load";
}

void PrintTo(const ReloadCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Reload, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy must find its own file among all the objects a host has loaded,
// however many there are.
TEST(ManyObjects, CopyLoadedAfterSixHundredOthersFindsItsDescription)
{
    TempDir dir;
    std::vector<HMODULE> others;
    for (int i = 0; i < 600; i++) {
        std::filesystem::path other = dir.path() / ("other" + std::to_string(i) + ".so");
        std::filesystem::copy_file(OTHER_OBJECT_PATH, other);
        others.push_back(LoadLibraryA(other.c_str()));
        ASSERT_NE(others.back(), nullptr) << other;
    }
    ::testing::internal::CaptureStderr();
    Copy copy = LoadCopy(InstallCopy(dir, "last", kC));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(copy.module, nullptr);
    EXPECT_EQ(TypesOf(copy), "5:c;h;");
    FreeLibrary(copy.module);
    for (HMODULE other : others)
        FreeLibrary(other);
}

} // namespace
