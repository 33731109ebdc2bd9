// Every allocation, lock and read that start-up makes, failed one at a time
// through its system calls: the load is refused with its message, nothing of
// the failed start-up is kept, and nothing leaks (every block taken is given
// back, on every system, and LeakSanitizer looks too).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../engine/tables.h"
#include "../engine/startup.h"
#include "message_capture.h"
#include "temp_dir.h"

namespace {

// Everything start-up builds, as one string, to compare two loads.
std::string Digest()
{
    // Lists are strings laid end to end, with an empty string as the end. A null list is written
    // out as such, so that it differs from an empty one.
    auto list = [](const char *l) {
        std::string out = l ? "" : "<null>";
        for (; l && *l; l += strlen(l) + 1)
            out += std::string(l) + ",";
        return out + ";";
    };
    std::string out = std::to_string(g_syntax.styles.count) + list(g_syntax.fileTypes) +
                      list(g_syntax.commentBeginning) + std::to_string(g_syntax.commentEndCount);
    // Read by count and not up to an empty string, so an empty entry does not end the list early.
    for (int32_t i = 0; i < g_syntax.commentEndCount; i++)
        out += std::string(StringListEntry(g_syntax.commentEnd, g_syntax.commentEndCount, i)) + ",";
    for (const char *bucket : g_syntax.keywords)
        if (bucket)
            out += list(bucket);
    return out;
}

// Looks at the pointers alone; the counts are not part of the test.
bool TablesEmpty()
{
    for (const char *bucket : g_syntax.keywords)
        if (bucket)
            return false;
    return !g_syntax.fileTypes && !g_syntax.commentBeginning && !g_syntax.commentEnd;
}

// The 300 words all begin with k and land in one bucket, which has to grow many times. The last
// two words begin with other letters and need buckets of their own.
std::string ManyKeywords()
{
    std::string ini = "[FileTypes]\nTypes=*.k\n[Keywords]\n";
    for (int i = 0; i < 300; i++)
        ini += "k" + std::to_string(i) + "\n";
    return ini + "a\nB\n";
}

struct DescriptionCase {
    const char *name;
    std::string ini;
};

// The descriptions differ in which operations start-up makes. The second repeats Types= and
// Beginning= within their sections, so values are also met when an earlier one has already been
// stored.
const DescriptionCase kDescriptions[] = {
    {"TypesOnly", "[FileTypes]\nTypes=*.a\n"},
    {"EverySection",
     "[FileTypes]\nTypes=*.c\nTypes=*.c;*.h\n[Comments]\nBeginning=/*|//|\nEnd=*/||\n"
     "Beginning=/*|\n[Keywords]\nwhile\nreturn\nWhile\n_x\n\xC4x\n"},
    {"GrowingBucket", ManyKeywords()},
};

struct FaultCase {
    const char *name;
    int kind;
    const char *message; // %s: the description's path
};

const FaultCase kFaults[] = {
    {"Allocation", FAULT_ALLOC, "Not enough memory available !"},
    {"Lock", FAULT_LOCK, "Could not lock memory !"},
    {"ShortRead", FAULT_READ, "Error reading file %s !"},
};

void PrintTo(const DescriptionCase &c, std::ostream *os) { *os << c.name; }
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

// Runs every description with every kind of fault, nine cases in all. The module's file is not
// created: start-up takes its path and looks for the .INI file of the same name beside it.
class EachFault : public ::testing::TestWithParam<std::tuple<DescriptionCase, FaultCase>> {
  protected:
    void SetUp() override
    {
        ini_ = dir_.Write("lang.INI", std::get<0>(GetParam()).ini);
        module_ = (dir_.path() / "lang.so").string();
        SetModulePath(module_.c_str());
    }
    // Runs after a failed assertion too, so a case that stops halfway does not leave its tables or
    // its path to the next one.
    void TearDown() override
    {
        LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        SetModulePath(NULL);
    }
    BOOL Attach() { return LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL); }
    void Detach() { LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL); }

    TempDir dir_;
    std::string ini_;
    std::string module_;
};

TEST_P(EachFault, RefusesWithItsMessageAndKeepsNothing)
{
    const FaultCase &fault = std::get<1>(GetParam());
    MessageCapture messages;
    // A count of 0 lets every operation succeed and only counts them. This first load gives the
    // number of operations to fail and the digest to compare with later.
    ArmFaults(fault.kind, 0);
    ASSERT_EQ(Attach(), TRUE);
    // Both the count and the digest are taken before detaching, which empties the tables and could
    // make operations of its own.
    int count = FaultsSeen();
    std::string loaded = Digest();
    Detach();
    EXPECT_EQ(BlocksHeld(), 0) << "detaching kept memory";
    // With a count of 0 the loop below would not run, and the test would pass without testing
    // anything.
    ASSERT_GT(count, 0) << "start-up made no such operation";
    ASSERT_TRUE(messages.shown.empty());

    std::string expected = fault.message;
    size_t at = expected.find("%s");
    if (at != std::string::npos)
        expected.replace(at, 2, ini_);

    // Fails operation 1, then 2, up to the last. The same description makes the same operations in
    // each load, so the counted number reaches them all.
    for (int n = 1; n <= count; n++) {
        SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(count));
        messages.shown.clear();
        ArmFaults(fault.kind, n);
        EXPECT_EQ(Attach(), FALSE);
        EXPECT_EQ(BlocksHeld(), 0) << "a refused load kept memory";
        // The fault is taken away before the next attach. If that attach did load, it would
        // succeed and fill the tables, and the check for empty tables would show it.
        DisarmFaults();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, expected);
        // The mask keeps the icon bits of the message box type and drops the buttons.
        EXPECT_EQ(messages.shown[0].type & 0xF0u, MB_ICONERROR);
        EXPECT_TRUE(TablesEmpty()) << "a refused load keeps what it built";
        EXPECT_EQ(Attach(), TRUE) << "a failed start-up is not tried again";
        EXPECT_TRUE(TablesEmpty());

        // Detached, the copy starts afresh and builds the same tables.
        Detach();
        ASSERT_EQ(Attach(), TRUE);
        EXPECT_EQ(Digest(), loaded);
        Detach();
        // Still the one message of the refused load: neither of the two later attaches added
        // another.
        EXPECT_EQ(messages.shown.size(), 1u);
    }
}

// Joins the two names, as in "TypesOnly_Allocation", which keeps all nine apart.
std::string CaseName(const ::testing::TestParamInfo<EachFault::ParamType> &info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Table, EachFault,
                         ::testing::Combine(::testing::ValuesIn(kDescriptions),
                                            ::testing::ValuesIn(kFaults)),
                         CaseName);

} // namespace
