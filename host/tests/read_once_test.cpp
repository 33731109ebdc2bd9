// Each file read once per run: the tool under strace, counting the opens of
// the files it needs. The module reads its own copy of a description when
// it loads; the tool reads each description once and keeps its model, and
// the module it copies or loads once.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

#include "tool_fixture.h"

namespace {

// Successful opens of the file named by the path's end.
int Opens(const std::string &trace, const std::string &pathEnd)
{
    int opens = 0;
    size_t at = 0;
    std::string quoted = pathEnd + "\"";
    while ((at = trace.find(quoted, at)) != std::string::npos) {
        size_t end = trace.find('\n', at);
        std::string rest = trace.substr(at, end == std::string::npos ? std::string::npos : end - at);
        opens += rest.find("= -1") == std::string::npos;
        at += quoted.size();
    }
    return opens;
}

struct OpenCase {
    const char *name;
    const char *command; // "show" a file of the language, or "check" its description
    bool packLanguage;   // C from the pack, or a language of the user's without a module
    int runs;            // the count is of the last run (a warm cache after the first)
    int mostOpens;       // of the description the tool was given or chose
    const char *module;  // the module whose bytes the run reads, once
};

const OpenCase kOpenCases[] = {
    // The tool once, the module once.
    {"ShowPackLanguage", "show", true, 1, 2, "/c" HOST_MODULE_SUFFIX},
    // The module reads the cache's copy.
    {"ShowUserLanguage", "show", false, 1, 1, "/gensyn" HOST_MODULE_SUFFIX},
    {"ShowUserLanguageWarm", "show", false, 2, 1, "/gensyn" HOST_MODULE_SUFFIX},
    {"CheckDescription", "check", false, 1, 1, "/gensyn" HOST_MODULE_SUFFIX},
};

class ReadOnce : public OwnHome, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ReadOnce, EachDescriptionOpenedAtMostAsOften)
{
    if (system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed: the read-once counts cannot be measured";
    const OpenCase &c = GetParam();
    Mkdir("mine");
    folder.Write("mine/zed.INI", "[FileTypes]\nTypes=*.zz\n[Keywords]\nfoo\n");
    folder.Write("x.c", "int main(void) { return 0; }\n");
    folder.Write("a.zz", "foo bar\n");
    std::string description = c.packLanguage ? "/c.INI" : Path("mine/zed.INI");
    std::vector<std::string> args;
    if (std::string(c.command) == "check")
        args = {"check", Path("mine/zed.INI")};
    else
        args = {"show", "--color=never", c.packLanguage ? "x.c" : "a.zz"};
    std::string trace = Path("trace");
    ToolResult result;
    for (int run = 0; run < c.runs; run++) {
        ToolCall call;
        call.args = args;
        call.env = {"HOME=" + Path("home"), "XDG_CACHE_HOME=" + Path("cache"),
                    "XDG_DATA_HOME=" + Path("data"), "TMPDIR=" + Path("tmp"),
                    "GENSYN_MODULES=" + Path("mine"),
                    // The leak checker cannot run under ptrace, and would fail the run.
                    "ASAN_OPTIONS=detect_leaks=0"};
        call.wrapper = "strace -f -qq -e trace=openat,open -o '" + trace + "'";
        call.seconds = 60;
        Mkdir("tmp");
        result = RunTool(folder.path, call);
    }
    std::string opens = ReadFileBytes(trace);
    if (opens.empty())
        GTEST_SKIP() << "strace could not trace the tool here (ptrace refused?): " << result.err;
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_LE(Opens(opens, description), c.mostOpens) << opens;
    EXPECT_GE(Opens(opens, description), 1) << "the trace does not show the description";
    EXPECT_EQ(Opens(opens, c.module), 1) << opens;
    // The pack's index stands for the descriptions the run does not use.
    EXPECT_EQ(Opens(opens, "/pascal.INI"), 0) << opens;
}

void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Tool, ReadOnce, ::testing::ValuesIn(kOpenCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
