// The walk's contract at the buffer's edge, whatever the reads return:
// every byte once, CR LF one break, the last line ended, a read error after
// what was read.
#include <gtest/gtest.h>

#include <errno.h>

#include "walk_model.h"

namespace {

struct EdgeCase {
    const char *name;
    std::string input;
    size_t room;
    std::vector<size_t> chunks;
    std::vector<WalkEvent> expected; // without a language
};

const EdgeCase kEdgeCases[] = {
    // The CR fills the buffer; its LF comes with the next read.
    {"CrLfAcrossTheBuffer", "abcdefg\r\nh\n", 8, {}, {{-1, "abcdefg"}, {LINE_END, "\r\n"}, {-1, "h"}, {LINE_END, "\n"}}},
    {"CrLfAcrossReads", "ab\r\ncd\r\n", 64, {3, 1}, {{-1, "ab"}, {LINE_END, "\r\n"}, {-1, "cd"}, {LINE_END, "\r\n"}}},
    // The last line fills the buffer exactly and has no break.
    {"LastLineFillsTheBuffer", "abcdefgh", 8, {}, {{-1, "abcdefgh"}, {LINE_END, ""}}},
    {"LongLastLine", "abcdefghijklmnopqrstu", 8, {5}, {{-1, "abcdefghijklmnopqrstu"}, {LINE_END, ""}}},
    {"LoneCrStaysText", "a\rb\r", 2, {1}, {{-1, "a\rb\r"}, {LINE_END, ""}}},
    {"Empty", "", 8, {}, {}},
};

class Edge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(Edge, WithoutLanguage)
{
    const EdgeCase &c = GetParam();
    WalkRun run = RunWalk(c.input, nullptr, c.room, c.chunks);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(Shown(Merged(run.events)), Shown(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Walk, Edge, ::testing::ValuesIn(kEdgeCases),
                         [](const auto &info) { return info.param.name; });

// Bytes read before a failure still reach the sink, their line ended.
TEST(Walk, ReadErrorAfterWhatWasRead)
{
    for (const Language *language :
         {(const Language *)nullptr, ModelLanguage(), ModelLanguage(true)}) {
        WalkRun run = RunWalk("int x;\n/* half a line", language, 1 << 16, {4}, 15);
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.failure, EIO);
        std::string text;
        for (const WalkEvent &event : run.events)
            text += event.text;
        EXPECT_EQ(text, "int x;\n/* half ");
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.back().style, LINE_END);
    }
}

// A failed output stops the reading; what was read still ends its line.
TEST(Walk, ReadsNoMoreOnceStopped)
{
    const int stopped = 1;
    WalkRun run = RunWalk("ab\ncd\nef", nullptr, 64, {3}, -1, &stopped);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(Shown(run.events), "[-1]ab<\\n>");
}

// With a language, any cut of the input gives the very tokens of the whole,
// and so does the module's line entry (the states too), to a sink that
// takes its tokens one or many at a time, in lines of more tokens than one
// call of it gives.
TEST(Walk, CutsGiveTheWholeLinesTokens)
{
    std::string input = "int /* a */ x;\r\n";
    input += std::string(3000, 'w') + " /*" + std::string(2500, 'c') + "*/ y\n";
    input += "/*" + std::string(5000, '.') + "\r\n*/ z\n";
    for (int i = 0; i < 300; i++)
        input += "a+";
    WalkRun whole = RunWalk(input, ModelLanguage(), 1 << 20, {});
    for (int form = 0; form < 3; form++) {
        for (std::vector<size_t> chunks :
             {std::vector<size_t>{}, {1}, {7, 3}, {4099}, {1000, 1}}) {
            WalkRun cut =
                RunWalk(input, ModelLanguage(form > 0), 4200, chunks, -1, nullptr, form > 1);
            EXPECT_EQ(cut.result, 0);
            EXPECT_TRUE(cut.events == whole.events) << form << " " << chunks.size();
            EXPECT_TRUE(cut.states == whole.states) << form << " " << chunks.size();
        }
    }
    // A first read short of the first block, then a line longer than it:
    // the room is taken then, and windows cut at the room it became.
    std::string big = "int x;\n";
    for (int i = 0; i < 40000; i++)
        big += i % 50 ? "w x " : "/* c */ ";
    big += "\nz\n";
    WalkRun read = RunWalk(big, ModelLanguage(), 1 << 20, {});
    for (size_t room : {(size_t)1 << 20, (size_t)1 << 17}) {
        WalkRun shortFirst = RunWalk(big, ModelLanguage(), room, {100});
        EXPECT_EQ(shortFirst.result, 0);
        EXPECT_TRUE(shortFirst.events == read.events) << room;
        EXPECT_TRUE(shortFirst.states == read.states) << room;
    }
}

// An input of many chunks, walked on several threads: the same tokens,
// states, lines and columns as on one, wherever a chunk's first line
// begins inside a comment, whatever the reads and the sink's form, a
// line longer than the buffer in the middle, a failed read, a stop.
TEST(Walk, ThreadsGiveTheOneThreadWalk)
{
    std::string input;
    for (int i = 0; i < 4000; i++) {
        input += "int x" + std::to_string(i) + " = a + b;";
        input += i % 7 == 0 ? "\r\n" : "\n";
        if (i % 97 == 0) // a comment over many lines, across chunks' edges
            input += "/* open\n" + std::string(i % 5000, 'c') + std::string(40, '\n') + "*/ x\n";
    }
    std::string longLine = input + std::string(300000, 'w') + " y\n" + input + "tail";
    struct Form {
        std::string input;
        size_t room;
        std::vector<size_t> chunks;
        long failAfter;
    };
    // The first read fills the first block, as a large file's does.
    const Form forms[] = {
        {input, 1 << 20, {}, -1},
        {input, 1 << 20, {65536, 1000, 1}, -1},
        {input, 4200, {4200, 3}, -1},
        {longLine, 1 << 18, {}, -1},
        {longLine, 1 << 20, {70000}, 200000},
        // The first block's first line longer than a chunk, and than the block.
        {std::string(3000, 'v') + "\n" + input, 4200, {}, -1},
        {std::string(5000, 'v') + "\n" + input, 4200, {}, -1},
    };
    for (const Form &form : forms) {
        for (int line = 0; line < 3; line++) {
            const Language *language = ModelLanguage(line > 0);
            WalkRun one = RunWalk(form.input, language, form.room, form.chunks, form.failAfter,
                                  nullptr, line > 1, true);
            WalkRun spread = RunWalk(form.input, language, form.room, form.chunks,
                                     form.failAfter, nullptr, line > 1);
            SCOPED_TRACE(std::to_string(form.input.size()) + " " + std::to_string(line));
            EXPECT_EQ(spread.result, one.result);
            EXPECT_EQ(spread.failure, one.failure);
            EXPECT_TRUE(spread.events == one.events);
            EXPECT_TRUE(spread.states == one.states);
            EXPECT_TRUE(spread.places == one.places);
        }
    }
    // Stopped before it begins: what the first block holds, its lines ended.
    const int stopped = 1;
    WalkRun run = RunWalk(input, ModelLanguage(true), 1 << 20, {100}, -1, &stopped, true);
    EXPECT_EQ(run.result, 0);
    std::string text;
    for (const WalkEvent &event : run.events)
        text += event.text;
    EXPECT_LT(text.size(), input.size());
    EXPECT_EQ(text, input.substr(0, text.size()));
}

// A module's line entry is not trusted: whatever it answers, every byte
// reaches the sink once, in order, and the walk goes on.
struct FaultCase {
    const char *name;
    int32_t (*answer)(const TextLine *line, int32_t start, MeasuredToken *tokens, int32_t room);
};

const FaultCase kFaults[] = {
    {"NoLength", [](const TextLine *, int32_t, MeasuredToken *tokens, int32_t) {
         tokens[0] = {0, STYLE_OTHER, 4, 0};
         return 1;
     }},
    {"PastTheLine", [](const TextLine *line, int32_t, MeasuredToken *tokens, int32_t) {
         tokens[0] = {line->length + 5, STYLE_OTHER, 4, 0};
         return 1;
     }},
    {"NoTokens", [](const TextLine *, int32_t, MeasuredToken *, int32_t) { return 0; }},
    {"MoreThanRoom", [](const TextLine *, int32_t, MeasuredToken *, int32_t room) { return room + 1; }},
    {"OneByteThenPastTheLine", [](const TextLine *line, int32_t start, MeasuredToken *tokens, int32_t) {
         tokens[0] = {1, STYLE_OTHER, 4, 0};
         tokens[1] = {line->length - start, STYLE_OTHER, 4, 0};
         return 2;
     }},
};

const FaultCase *g_fault;

int32_t FaultyLineTokens(const TextLine *line, int32_t start, int32_t, MeasuredToken *tokens,
                         int32_t room, int32_t *, int32_t *)
{
    return g_fault->answer(line, start, tokens, room);
}

class LineEntryFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LineEntryFault, EveryByteOnce)
{
    g_fault = &GetParam();
    Language faulty = *ModelLanguage();
    faulty.getLineTokens = FaultyLineTokens;
    std::string input = "int x;\n" + std::string(5000, 'w') + " y\n\nz";
    for (bool atOnce : {false, true}) {
        WalkRun run = RunWalk(input, &faulty, 4200, {}, -1, nullptr, atOnce);
        EXPECT_EQ(run.result, 0);
        std::string text;
        int lines = 0;
        for (const WalkEvent &event : run.events) {
            text += event.text;
            lines += event.style == LINE_END;
        }
        EXPECT_EQ(text, input) << atOnce;
        EXPECT_EQ(lines, 4) << atOnce;
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, LineEntryFault, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return info.param.name; });

} // namespace
