// One loaded copy coloured from 8 threads at once: every token as a single
// thread sees it, and (under ThreadSanitizer, the tsan preset) no race.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "module_copy.h"

namespace {

const int kThreads = 8;
const int kRounds = 20;

std::string Read(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

const std::string kDescription = Read(GENSYN_SOURCE_DIR "/languages/c.INI");

// The pack's C sample, then lines of every kind the tokenizer tells apart,
// comments running across lines, and runs longer than its 1024-character
// limit.
std::vector<std::string> Document()
{
    std::vector<std::string> lines;
    std::istringstream sample(Read(GENSYN_SOURCE_DIR "/tests/examples/c/sample.c"));
    for (std::string line; std::getline(sample, line);)
        lines.push_back(line);
    const std::string pieces[] = {
        "int main(void) { return 0; }",
        "\twhile (p->next) /* walk",
        "   the list */ p = p->next;",
        "// to the end",
        "(* open",
        "  still open *) WHILE begin",
        std::string(1500, 'x') + "*/",
        "$name_1# \xC4x \xE4x \xD7\xF7 a+b",
        std::string(1023, 'y') + "*/ tail",
        "/*/ /**/ /*x*/",
        "\r\n\f",
        std::string(2100, ' ') + "x",
    };
    for (int i = 0; i < 240; i++)
        lines.push_back(pieces[i % 12] + (i % 5 ? "" : " /* " + std::to_string(i)));
    return lines;
}

struct Expected {
    int32_t state, index; // at the line's start
    std::string tokens;
};

TEST(Threads, EveryResultAsOneThreadSeesIt)
{
    TempDir dir;
    Copy copy = LoadCopy(InstallCopy(dir, "c", kDescription.c_str()));
    ASSERT_NE(copy.module, nullptr);
    std::string types = TypesOf(copy);

    const std::vector<std::string> lines = Document();
    std::vector<Expected> expected;
    int32_t state = 0, index = 0;
    for (const std::string &line : lines) {
        Expected e = {state, index, ""};
        e.tokens = Colour(copy, line, &state, &index);
        expected.push_back(e);
    }

    std::atomic<int> waiting(kThreads);
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            waiting--;
            while (waiting > 0)
                std::this_thread::yield();
            for (int round = 0; round < kRounds; round++) {
                // Each thread its own lines, a different slice every round.
                for (size_t i = (size_t)(t + round) % kThreads; i < lines.size(); i += kThreads) {
                    int32_t s = expected[i].state, x = expected[i].index;
                    wrong[t] += Colour(copy, lines[i], &s, &x) != expected[i].tokens;
                }
                wrong[t] += TypesOf(copy) != types;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    EXPECT_TRUE(FreeLibrary(copy.module));
}

// Hosts may load and free the same copy from several threads: the
// references are counted, and a copy in use is never detached under a thread.
TEST(Threads, LoadedAndFreedFromManyThreads)
{
    TempDir dir;
    std::string path = InstallCopy(dir, "c", kDescription.c_str());
    const std::string line = "while (x) /* c */ return 0;";
    std::string expected;
    {
        Copy copy = LoadCopy(path);
        ASSERT_NE(copy.module, nullptr);
        int32_t state = 0, index = 0;
        expected = Colour(copy, line, &state, &index);
        FreeLibrary(copy.module);
    }
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; round++) {
                Copy copy = LoadCopy(path);
                if (copy.module == NULL) {
                    wrong[t]++;
                    continue;
                }
                int32_t state = 0, index = 0;
                wrong[t] += Colour(copy, line, &state, &index) != expected;
                wrong[t] += !FreeLibrary(copy.module);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

} // namespace
