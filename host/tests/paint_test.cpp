// The painter fed tokens directly: one at a time and a line entry's batch
// at once give the same bytes, and tokens drawn alike go out together
// without changing what is written where a control's two bytes, a tab or
// an entity fall across them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/paint.h"

namespace {

struct Piece {
    int32_t style;
    std::string text;
};

struct PaintCase {
    const char *name;
    const TextForm *const *form;
    int tabs;
    std::vector<Piece> pieces; // one line
    std::string painted;
    uint64_t wrap = 0; // columns of a row, rows after the first starting with ">"
};

// Other (4) drawn as <o>, Comment (2) as <c>; Space (1) stays in a span the
// same style goes on with, else follows it.
const PaintCase kPaintCases[] = {
    {"RunAcrossTokens", &g_rawText, 0, {{4, "a"}, {1, " "}, {4, "b"}, {2, "/**/"}, {4, "c"}},
     "<o>a b</><c>/**/</><o>c</>\n"},
    {"ControlAcrossTokensOfOneStyle", &g_terminalText, 0, {{4, "x\xc2"}, {4, "\x9b""2J"}},
     "<o>x<U+009B>2J</>\n"},
    {"ControlBrokenByAStyle", &g_terminalText, 0, {{4, "x\xc2"}, {2, "\x9b"}},
     "<o>x\xc2</><c>\x9b</>\n"},
    {"TabsCountAcrossTokens", &g_terminalText, 4, {{4, "ab"}, {1, "\t"}, {2, "c\td"}},
     "<o>ab</>  <c>c   d</>\n"},
    {"EntitiesAcrossTokens", &g_htmlText, 0, {{4, "a<"}, {4, "&"}, {1, "\t"}, {2, "\""}},
     "<o>a&lt;&amp;</>\t<c>&quot;</>\n"},
    // Long runs go eight bytes at a time where they can: what falls at
    // and across those edges is written as byte by byte.
    {"TabsAfterLongRuns", &g_rawText, 8, {{4, "abcdefgh\tij"}, {4, "klmnopqrstuvwxy\tz"}},
     "<o>abcdefgh        ijklmnopqrstuvwxy       z</>\n"},
    {"TabsAfterLongRunsOnATerminal", &g_terminalText, 8,
     {{4, "abcdefgh\tij"}, {4, "klmnopqrstuvwxy\tz"}},
     "<o>abcdefgh        ijklmnopqrstuvwxy       z</>\n"},
    {"CharactersNotBytesBeforeATab", &g_rawText, 8,
     {{4, "\xc3\xa9\xc3\xa9" "abcdefg\t|"}, {2, "abcdefgh\xe2\x86\x92\t|"}},
     "<o>\xc3\xa9\xc3\xa9" "abcdefg       |</><c>abcdefgh\xe2\x86\x92      |</>\n"},
    {"CharactersNotBytesBeforeATabOnATerminal", &g_terminalText, 8,
     {{4, "\xc3\xa9\xc3\xa9" "abcdefg\t|"}, {2, "abcdefgh\xe2\x86\x92\t|"}},
     "<o>\xc3\xa9\xc3\xa9" "abcdefg       |</><c>abcdefgh\xe2\x86\x92      |</>\n"},
    {"ControlsAfterLongRuns", &g_terminalText, 8,
     {{4, "abcdefgh\x01" "abcdefg\xc2"}, {4, "\x9b" "abcdefgh\x7f\t|"}},
     "<o>abcdefgh^Aabcdefg<U+009B>abcdefgh^?     |</>\n"},
    {"RowsEndInsideLongRuns", &g_terminalText, 8, {{4, "abcdefghijklmnopq"}},
     "<o>abcdefgh\n>ijklmnop\n>q</>\n", 8},
    {"RowsEndJustAfterLongRuns", &g_terminalText, 8, {{4, "abcdefghi"}, {4, "jklmnopqr\t|"}},
     "<o>abcdefghi\n>jklmnopqr\n>        |</>\n", 9},
    {"RowsEndBeforeLongRuns", &g_terminalText, 8, {{4, "abcdefghijklmnop"}, {2, "q"}},
     "<o>abcdefg\n>hijklmn\n>op</><c>q</>\n", 7},
};

int Collect(void *context, const char *bytes, size_t count)
{
    ((std::string *)context)->append(bytes, count);
    return 0;
}

Output g_out;

std::string Paint(const PaintCase &c, bool atOnce)
{
    std::string painted;
    OutputOpenSink(&g_out, Collect, &painted);
    static Painter painter;
    StartPainter(&painter, &g_out, *c.form, c.tabs);
    if (c.wrap)
        PaintWrapped(&painter, c.wrap, ">");
    ResetPainter(&painter, STYLE_COUNT);
    SetPaintStyle(&painter, STYLE_OTHER, "<o>", 0);
    SetPaintStyle(&painter, STYLE_COMMENT, "<c>", 0);
    painter.close = "</>";
    painter.openCloses = 0;
    painter.gutter = NULL;
    WalkSink sink = PaintSink(&painter);
    std::string line;
    std::vector<MeasuredToken> batch;
    for (const Piece &piece : c.pieces) {
        line += piece.text;
        batch.push_back({(int32_t)piece.text.size(), piece.style, 0, 0});
    }
    if (atOnce) {
        sink.tokens(sink.context, line.data(), batch.data(), (int32_t)batch.size());
    } else {
        size_t at = 0;
        for (const MeasuredToken &token : batch) {
            TokenView view = {line.data() + at, token.length, token.style, 1, at + 1, 0, 0, 0};
            sink.token(sink.context, &view);
            at += (size_t)token.length;
        }
    }
    sink.lineEnd(sink.context, "\n", 1);
    EndPainting(&painter);
    OutputFlush(&g_out);
    return painted;
}

class Painted : public ::testing::TestWithParam<PaintCase> {};

TEST_P(Painted, OneAtATimeAndAtOnce)
{
    const PaintCase &c = GetParam();
    EXPECT_EQ(Paint(c, false), c.painted);
    EXPECT_EQ(Paint(c, true), c.painted);
}

INSTANTIATE_TEST_SUITE_P(Paint, Painted, ::testing::ValuesIn(kPaintCases),
                         [](const auto &info) { return info.param.name; });

void Hash(Painter *painter) { OutputWrite(painter->out, "#", 1); }

// Raw lines that end outside a span go out with the next ones in one run:
// the breaks, the spans between and each line's gutter stay where they were.
TEST(Paint, LinesOutsideSpansGoOnAsOneRun)
{
    const struct {
        PaintGutter gutter;
        const char *painted;
    } cases[] = {
        {NULL, "x\n<o>a</>\ny\r\n\nz"},
        {Hash, "#x\n#<o>a</>\n#y\r\n#\n#z"},
    };
    // Keyword (3) is drawn plain.
    const char text[] = "x\na\ny\r\n\nz";
    const struct {
        int32_t at, length, style, breakLength;
    } lines[] = {{0, 1, 3, 1}, {2, 1, 4, 1}, {4, 1, 3, 2}, {7, 0, 3, 1}, {8, 1, 3, 0}};
    for (const auto &c : cases) {
        std::string painted;
        OutputOpenSink(&g_out, Collect, &painted);
        static Painter painter;
        StartPainter(&painter, &g_out, g_rawText, 0);
        ResetPainter(&painter, STYLE_COUNT);
        SetPaintStyle(&painter, STYLE_OTHER, "<o>", 0);
        painter.close = "</>";
        painter.openCloses = 0;
        painter.gutter = c.gutter;
        WalkSink sink = PaintSink(&painter);
        for (const auto &line : lines) {
            MeasuredToken token = {line.length, line.style, 0, 0};
            if (line.length)
                sink.tokens(sink.context, text + line.at, &token, 1);
            sink.lineEnd(sink.context, line.breakLength ? text + line.at + line.length : "",
                         line.breakLength);
        }
        sink.waiting(sink.context);
        EndPainting(&painter);
        OutputFlush(&g_out);
        EXPECT_EQ(painted, c.painted);
    }
}

} // namespace
