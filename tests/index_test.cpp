// The index start-up builds from the comment, string and keyword lists,
// against the lists themselves: random tables walked token by token beside a
// plain model of the tokenizer (and beside the fuzzer's model of the
// extension's rules), keyword look-ups beside the bucket walk, hand-made
// buckets, and start-up refusing the load when the index cannot be allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/token_model.h"
#include "../engine/startup.h"
#include "../resources/string_table.h"
#include "system_call_overrides.h"
#include "table_fixture.h"
#include "temp_dir.h"

namespace {

// ---- A plain model of the tokenizer, read straight off the lists.

bool Blank(unsigned char c) { return g_syntax.charClass[c] == CLASS_BLANK; }

// The walk over the token's bucket, as the lists are defined.
bool KeywordInBucket(const unsigned char *s, int32_t length)
{
    const char *entry = g_syntax.keywords[KeywordBucket(s[0])];
    if (entry == NULL)
        return false;
    for (; *entry; entry += strlen(entry) + 1)
        if ((int32_t)strlen(entry) == length && SameFolded(s, entry, length))
            return true;
    return false;
}

bool EqualFolded(const std::string &line, size_t at, const std::string &pattern)
{
    if (at + pattern.size() > line.size())
        return false;
    for (size_t i = 0; i < pattern.size(); i++)
        if (FoldByte((unsigned char)line[at + i]) != FoldByte((unsigned char)pattern[i]))
            return false;
    return true;
}

std::string EndEntry(const Language &lang, int32_t i)
{
    return lang.hasEnd && i >= 0 && i < (int32_t)lang.end.size() ? lang.end[i] : "";
}

struct Answer {
    int32_t style, length, state, index;
};

Answer Model(const Language &lang, const std::string &line, int32_t start, int32_t state,
             int32_t index)
{
    const int32_t cap = 1024;
    int32_t avail = (int32_t)line.size() - start;
    auto run = [&](auto same) {
        int32_t n = 1;
        while (n < avail && n < cap && same((unsigned char)line[start + n]))
            n++;
        return n;
    };
    unsigned char first = (unsigned char)line[start];
    if (Blank(first))
        return {STYLE_SPACE, run(Blank), state, index};
    if (state == LEX_IN_COMMENT) {
        std::string end = EndEntry(lang, index < 0 ? 0 : index);
        int32_t n = (int32_t)end.size();
        for (int32_t j = 0; n > 0 && n <= cap && j <= avail - n && j < cap && !Blank(line[start + j]);
             j++)
            if (EqualFolded(line, start + j, end))
                return {STYLE_COMMENT, j + n, 4, index};
        return {STYLE_COMMENT, run([](unsigned char c) { return !Blank(c); }), state, index};
    }
    unsigned char cls = g_syntax.charClass[first];
    int32_t length = run([cls](unsigned char c) { return g_syntax.charClass[c] == cls; });
    if (lang.hasBeginning) {
        for (int32_t i = 0; i < (int32_t)lang.beginning.size() && !lang.beginning[i].empty(); i++) {
            const std::string &begin = lang.beginning[i];
            if ((int32_t)begin.size() > avail || (int32_t)begin.size() > cap ||
                !EqualFolded(line, start, begin))
                continue;
            std::string end = EndEntry(lang, i);
            int32_t m = (int32_t)end.size();
            for (int32_t j = 0; m > 0 && j <= length - m; j++)
                if (EqualFolded(line, start + j, end))
                    return {STYLE_COMMENT, j + m, 4, i};
            return {STYLE_COMMENT, length, LEX_IN_COMMENT, i};
        }
    }
    // The token's bucket, in filing order, up to its first empty string.
    for (const std::string &k : lang.keywords) {
        if (KeywordBucket((unsigned char)(k.empty() ? 0 : k[0])) != KeywordBucket(first))
            continue;
        if (k.empty())
            break;
        if ((int32_t)k.size() == length && EqualFolded(line, start, k))
            return {STYLE_KEYWORD, length, 3, index};
    }
    return {STYLE_OTHER, length, 4, index};
}

// ---- Random tables and lines from a small alphabet, so that delimiters,
// keywords, case variants and duplicates meet often.

struct RandomCase {
    const char *name;
    uint32_t seed;
    const char *alphabet; // as bytes; may hold NUL
    size_t alphabetSize;
    int maxDelimiters;
    int maxKeywords;
    int maxLength; // of delimiters and keywords
};

const char kCodeBytes[] = "aAbB/*()!#$_ \t+-=x";
const char kHighBytes[] = "a\xC4\xE4\xD7zZ\0 [{*";
const char kQuoteBytes[] = "aA\"'\\/*#( \tx";

const RandomCase kRandomCases[] = {
    {"CodeLikeText", 1, kCodeBytes, sizeof kCodeBytes - 1, 3, 12, 3},
    {"LongDelimiters", 2, kCodeBytes, sizeof kCodeBytes - 1, 4, 8, 6},
    {"ManyKeywords", 3, "aAbB_+ ", 7, 2, 200, 4},
    {"HighBytesAndNul", 4, kHighBytes, sizeof kHighBytes - 1, 3, 20, 3},
    // Long lists sharing prefixes: the prefix tree against the list walk.
    {"ManyDelimiters", 5, "aB/*( ", 6, 300, 10, 5},
    {"Quotes", 6, kQuoteBytes, sizeof kQuoteBytes - 1, 4, 10, 3},
    // Ends longer than SHORT_END, found through their borders: mostly one
    // letter in both cases, so that long partial matches abound.
    {"LongEndsOfOneLetter", 7, "aaaaAab ", 8, 3, 4, 14},
};

void PrintTo(const RandomCase &c, std::ostream *os) { *os << c.name; }

struct Random {
    std::mt19937 engine;
    const RandomCase &c;
    int Below(int n) { return (int)(engine() % (uint32_t)n); }
    std::string Text(int length, bool nul = true)
    {
        std::string s;
        while ((int)s.size() < length) {
            char ch = c.alphabet[Below((int)c.alphabetSize)];
            if (ch || nul)
                s += ch;
        }
        return s;
    }
    // Entries of 1..maxLength bytes (no NUL: a list cannot hold one), now
    // and then an empty one.
    std::vector<std::string> Delimiters()
    {
        std::vector<std::string> list;
        for (int n = Below(c.maxDelimiters + 1); n > 0; n--) {
            std::string d = Below(8) == 0 ? "" : Text(1 + Below(c.maxLength), false);
            list.push_back(d);
        }
        return list;
    }
    std::vector<std::string> Keywords()
    {
        std::vector<std::string> list;
        for (int n = Below(c.maxKeywords + 1); n > 0; n--) {
            if (!list.empty() && Below(4) == 0) {
                std::string again = list[Below((int)list.size())]; // a duplicate, case flipped
                for (char &ch : again)
                    if (Below(2) && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')))
                        ch = (char)(ch ^ 0x20);
                list.push_back(again);
            } else {
                list.push_back(Below(30) == 0 ? "" : Text(1 + Below(c.maxLength), false));
            }
        }
        return list;
    }
};

class IndexAgainstModel : public ::testing::TestWithParam<RandomCase> {};

TEST_P(IndexAgainstModel, EveryTokenOfRandomLines)
{
    Random rnd{std::mt19937(GetParam().seed), GetParam()};
    const int32_t states[] = {0, LEX_IN_COMMENT, 3, 4};
    const int32_t indices[] = {-1, 0, 1, 2, 5, 100000};
    for (int table = 0; table < 300; table++) {
        Language lang;
        lang.hasBeginning = rnd.Below(6) != 0;
        lang.hasEnd = rnd.Below(6) != 0;
        if (lang.hasBeginning)
            lang.beginning = rnd.Delimiters();
        if (lang.hasEnd)
            lang.end = rnd.Delimiters();
        lang.keywords = rnd.Keywords();
        TablesInUse tables(lang);
        for (int l = 0; l < 20; l++) {
            std::string text = rnd.Text(1 + rnd.Below(30));
            ExactLine line(text);
            int32_t state = states[rnd.Below(4)], index = indices[rnd.Below(6)];
            for (int32_t at = 0; at < (int32_t)text.size();) {
                Answer want = Model(lang, text, at, state, index);
                Token token = {-1, line.get(), at, -1};
                GetToken(&token, &state, &index);
                ASSERT_EQ(token.style, want.style) << "table " << table << " line '" << text
                                                   << "' at " << at;
                ASSERT_EQ(token.length, want.length) << "line '" << text << "' at " << at;
                ASSERT_EQ(state, want.state) << "line '" << text << "' at " << at;
                ASSERT_EQ(index, want.index) << "line '" << text << "' at " << at;
                at += token.length;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexAgainstModel, ::testing::ValuesIn(kRandomCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Random tables that use the extension, against the tokenizer fuzzer's
// model of its rules, token by token and at random starts.

class ExtensionAgainstModel : public ::testing::TestWithParam<RandomCase> {};

TEST_P(ExtensionAgainstModel, EveryTokenOfRandomLines)
{
    Random rnd{std::mt19937(GetParam().seed + 200), GetParam()};
    const int32_t states[] = {0, LEX_IN_COMMENT, 3, 4, LEX_IN_STRING};
    const int32_t indices[] = {-1, 0, 1, 2, 5, 100000};
    for (int table = 0; table < 300; table++) {
        Language lang;
        lang.hasBeginning = rnd.Below(4) != 0;
        lang.hasEnd = rnd.Below(4) != 0;
        if (lang.hasBeginning)
            lang.beginning = rnd.Delimiters();
        if (lang.hasEnd)
            lang.end = rnd.Delimiters();
        lang.keywords = rnd.Keywords();
        lang.stringBeginning = rnd.Delimiters();
        lang.stringEnd = rnd.Delimiters();
        for (int n = rnd.Below(4); n > 0; n--) // one byte, none, or too many
            lang.stringEscape.push_back(rnd.Text(rnd.Below(3), false));
        lang.caseSensitive = rnd.Below(2);
        lang.splitPunctuation = rnd.Below(2);
        TablesInUse tables(lang);
        for (int l = 0; l < 20; l++) {
            // Now and then a line past the cap, so strings meet it.
            std::string text = rnd.Text(rnd.Below(10) ? 1 + rnd.Below(30) : 1000 + rnd.Below(60));
            ExactLine line(text);
            int32_t state = states[rnd.Below(5)], index = indices[rnd.Below(6)];
            bool walk = rnd.Below(3) != 0;
            for (int32_t at = 0; at < (int32_t)text.size();) {
                if (!walk) { // one call at a random start and state
                    at = rnd.Below((int)text.size());
                    state = states[rnd.Below(5)];
                }
                Token want = {-1, line.get(), at, -1};
                int32_t wantState = state, wantIndex = index;
                ModelToken(&want, &wantState, &wantIndex);
                Token token = {-1, line.get(), at, -1};
                GetToken(&token, &state, &index);
                ASSERT_EQ(token.style, want.style) << "table " << table << " line '" << text
                                                   << "' at " << at;
                ASSERT_EQ(token.length, want.length) << "line '" << text << "' at " << at;
                ASSERT_EQ(state, wantState) << "line '" << text << "' at " << at;
                ASSERT_EQ(index, wantIndex) << "line '" << text << "' at " << at;
                at = walk ? at + token.length : (int32_t)text.size();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtensionAgainstModel, ::testing::ValuesIn(kRandomCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Keyword look-ups: the index against the walk of the token's bucket.

class KeywordsAgainstWalk : public ::testing::TestWithParam<RandomCase> {};

TEST_P(KeywordsAgainstWalk, KeywordsTheirVariantsAndOtherWords)
{
    RandomCase big = GetParam();
    big.maxKeywords *= 20; // long buckets, many collisions in the hash
    Random rnd{std::mt19937(big.seed + 100), big};
    for (int table = 0; table < 40; table++) {
        Language lang{{}, false, {}, false, rnd.Keywords()};
        TablesInUse tables(lang);
        std::vector<std::string> probes;
        for (const std::string &k : lang.keywords) {
            if (k.empty())
                continue;
            probes.push_back(k);
            probes.push_back(k + k.back());
            probes.push_back(k.substr(0, k.size() - 1));
        }
        for (int i = 0; i < 500; i++)
            probes.push_back(rnd.Text(1 + rnd.Below(big.maxLength + 1)));
        for (const std::string &p : probes) {
            if (p.empty())
                continue;
            ExactLine line(p); // read no further than the token's own bytes
            const unsigned char *s = (const unsigned char *)line.get()->text;
            ASSERT_EQ(KeywordInIndex(s, (int32_t)p.size()), KeywordInBucket(s, (int32_t)p.size()))
                << "'" << p << "' in table " << table;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordsAgainstWalk, ::testing::ValuesIn(kRandomCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Buckets placed by hand, as no description file can make them.

struct BucketCase {
    const char *name;
    unsigned char bucket;
    std::string bytes; // the bucket's list as it lies in memory
    const char *token;
    bool keyword;
};

const std::string kL70(70, 'l');

const BucketCase kBucketCases[] = {
    {"FiledUnderAnotherByte", 'a', std::string("bx\0ax\0\0", 7), "bx", false},
    {"BesideOneFiledElsewhere", 'a', std::string("bx\0ax\0\0", 7), "ax", true},
    {"StopsAtFirstEmptyString", 'c', std::string("cc\0\0cd\0\0", 8), "cd", false},
    {"BeforeTheEmptyString", 'c', std::string("cc\0\0cd\0\0", 8), "CC", true},
    {"EmptyBucket", 'c', std::string("\0\0", 2), "c", false},
    {"LongKeywordsShareALength", 'l', std::string(1100, 'l') + std::string("\0\0", 2),
     kL70.c_str(), false},
    {"LongKeyword", 'l', kL70 + std::string("\0\0", 2), kL70.c_str(), true},
};

void PrintTo(const BucketCase &c, std::ostream *os) { *os << c.name; }

class HandMadeBucket : public ::testing::TestWithParam<BucketCase> {};

TEST_P(HandMadeBucket, IndexAnswersAsTheWalk)
{
    const BucketCase &c = GetParam();
    TablesInUse tables({{}, false, {}, false, {}});
    std::string bytes = c.bytes;
    g_syntax.keywords[c.bucket] = &bytes[0];
    ASSERT_EQ(BuildIndex(), 0);
    ExactLine line(c.token);
    Token token = {0, line.get(), 0, 0};
    int32_t state = 0, index = 0;
    GetToken(&token, &state, &index);
    EXPECT_EQ(token.style, c.keyword ? STYLE_KEYWORD : STYLE_OTHER);
    const unsigned char *s = (const unsigned char *)line.get()->text;
    EXPECT_EQ(KeywordInBucket(s, token.length), c.keyword);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandMadeBucket, ::testing::ValuesIn(kBucketCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- A keyword list made to crowd the slots of an unseeded hash: FNV-1a
// from its usual basis, low bits all zero, as a crafted description would
// bring them. The load's seed scatters them: no long run of full slots.

uint32_t UnseededFnv(const std::string &s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

std::vector<std::string> CrowdingKeywords(size_t count, uint32_t mask)
{
    std::mt19937 random(20);
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string w = "k";
        for (int i = 0; i < 6; i++)
            w += (char)('a' + random() % 26);
        if ((UnseededFnv(w) & mask) == 0)
            words.push_back(w);
    }
    return words;
}

size_t LongestFullRun()
{
    const ListIndex &index = g_syntax.index;
    size_t longest = 0, run = 0;
    for (uint32_t i = 0; i <= 2 * index.slotMask + 1; i++) {
        run = index.slots[i & index.slotMask] ? run + 1 : 0;
        longest = run > longest ? run : longest;
    }
    return longest;
}

TEST(KeywordHash, CraftedCollisionsAreScattered)
{
    // 1,000 keywords: 2,048 slots, so the slot is the low 11 bits.
    std::vector<std::string> words = CrowdingKeywords(1000, 0x7FF);
    TablesInUse tables({{}, false, {}, false, words});
    ASSERT_EQ(g_syntax.index.slotMask, 0x7FFu);
    EXPECT_LT(LongestFullRun(), 100u);
    for (const std::string &w : {words.front(), words.back(), std::string("kzzzzzz")}) {
        ExactLine line(w);
        Token token = {0, line.get(), 0, 0};
        int32_t state = 0, index = 0;
        GetToken(&token, &state, &index);
        EXPECT_EQ(token.style, w == "kzzzzzz" ? STYLE_OTHER : STYLE_KEYWORD) << w;
    }
}

// ---- Start-up: the index is built last, and freed at detach.

struct Shown {
    std::vector<std::string> texts;
    std::vector<UINT> types;
};

void Collect(const char *text, const char *, UINT type, void *context)
{
    ((Shown *)context)->texts.push_back(text);
    ((Shown *)context)->types.push_back(type);
}

class Startup : public ::testing::Test {
  protected:
    void SetUp() override
    {
        module_ = (dir_.path() / "lang.so").string();
        SetModulePath(module_.c_str());
        SetMessageSink(Collect, &shown_);
        g_syntax = SyntaxTables();
    }
    void TearDown() override
    {
        LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        DisarmFaults();
        SetMessageSink(NULL, NULL);
        SetModulePath(NULL);
    }
    void Describe(const std::string &text) { dir_.Write("lang.INI", text); }
    BOOL Attach() { return LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL); }
    TempDir dir_;
    std::string module_;
    Shown shown_;
};

const char kDescription[] = "[FileTypes]\nTypes=*.c\n[Comments]\nBeginning=/*|//|\nEnd=*/||\n"
                            "[Keywords]\nwhile\nWhile\nreturn\nint\n";

bool IndexEmpty()
{
    static const ListIndex empty = {};
    return std::memcmp(&g_syntax.index, &empty, sizeof empty) == 0;
}

TEST_F(Startup, BuildsTheIndexAndFreesItAtDetach)
{
    Describe(kDescription);
    ASSERT_TRUE(Attach());
    EXPECT_NE(g_syntax.index.slots, nullptr);
    EXPECT_EQ(g_syntax.index.beginningCount, 2);
    EXPECT_EQ(g_syntax.index.endCount, 2);
    ExactLine line("WHILE");
    Token token = {0, line.get(), 0, 0};
    int32_t state = 0, index = 0;
    GetToken(&token, &state, &index);
    EXPECT_EQ(token.style, STYLE_KEYWORD);
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    EXPECT_TRUE(IndexEmpty());
    EXPECT_TRUE(shown_.texts.empty());
}

// Whichever allocation of a load fails, the index's among them, the load is
// refused with message 2 and nothing is left built: also with the borders of
// a long string End and the links of the split's search.
const char kLongDelimiters[] = "[FileTypes]\nTypes=*.c\n[Comments]\nBeginning=/*|//|\nEnd=*/||\n"
                               "[Strings]\nBeginning=\"|((((((((((z|\nEnd=\"\"\"\"\"\"\"\"\"|)|\n"
                               "[Options]\nSplitPunctuation=yes\n"
                               "[Keywords]\nwhile\nWhile\nreturn\nint\n";

TEST_F(Startup, EveryAllocationFailureRefusesWithMessage2)
{
    for (const char *description : {kDescription, kLongDelimiters}) {
        Describe(description);
        ArmFaults(FAULT_ALLOC, 0);
        ASSERT_TRUE(Attach());
        int allocations = FaultsSeen();
        if (description == kLongDelimiters) {
            EXPECT_NE(g_syntax.index.kindBorders, nullptr);
            EXPECT_TRUE(g_syntax.index.cutsAlongLinks);
        }
        LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        ASSERT_GT(allocations, 4); // the file, the lists, and the index's own
        char expected[256];
        LoadStringA(NULL, IDS_NO_MEMORY, expected, sizeof expected);
        for (int nth = 1; nth <= allocations; nth++) {
            shown_ = Shown();
            ArmFaults(FAULT_ALLOC, nth);
            EXPECT_FALSE(Attach()) << "allocation " << nth;
            DisarmFaults();
            ASSERT_EQ(shown_.texts.size(), 1u) << "allocation " << nth;
            EXPECT_EQ(shown_.texts[0], expected);
            EXPECT_EQ(shown_.types[0] & 0xF0u, (UINT)MB_ICONERROR);
            EXPECT_TRUE(IndexEmpty()) << "allocation " << nth;
            EXPECT_EQ(g_syntax.commentBeginning, nullptr);
            EXPECT_EQ(g_syntax.keywords['w'], nullptr);
            LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        }
    }
}

} // namespace
