// The built module as a host sees it: copies under their own names, each
// configured by the description beside it, loaded side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <malloc.h>
#include <string>

#include "module_copy.h"

namespace {

// Colours one line through a loaded copy and writes one style digit per token, so "while {" in C
// gives "314". Style and length come back in the token, while state and index carry the lexer's
// place from call to call and start at 0.
std::string Styles(const Copy &c, const std::string &text)
{
    TextLine line = {{0, 0}, text.data(), (int32_t)text.size()};
    int32_t state = 0, index = 0;
    std::string out;
    for (int32_t at = 0; at < line.length;) {
        Token token = {0, &line, at, 0};
        c.getToken(&token, &state, &index);
        out += std::to_string(token.style);
        // The next token starts where this one ended, so the loop advances only by a positive
        // length from getToken.
        at += token.length;
    }
    return out;
}

// Each list value ends in '|', because start-up refuses one that does not, as kRefusals shows.
const char kC[] = "[FileTypes]\nTypes=*.c;*.h\n[Comments]\nBeginning=/*|\nEnd=*/|\n"
                  "[Keywords]\nwhile\nreturn\n";
const char kPascal[] = "[FileTypes]\nTypes=*.pas\n[Comments]\nBeginning={|(*|\nEnd=}|*)|\n"
                       "[Keywords]\nbegin\nend\n";

// Both copies are loaded before either is asked, so tables shared between them would show up as
// wrong answers from one of the two.
TEST(Module, TwoLanguagesSideBySide)
{
    TempDir dir;
    Copy c = LoadCopy(InstallCopy(dir, "c", kC));
    Copy pascal = LoadCopy(InstallCopy(dir, "pascal", kPascal));
    ASSERT_NE(c.module, nullptr);
    ASSERT_NE(pascal.module, nullptr);
    ASSERT_NE(c.module, pascal.module);
    ASSERT_TRUE(c.getSyntax && c.getToken && pascal.getSyntax && pascal.getToken);

    // 5 is the number GetSyntax stores in count, and "*.c;*.h" comes back as bare extensions.
    EXPECT_EQ(TypesOf(c), "5:c;h;");
    EXPECT_EQ(TypesOf(pascal), "5:pas;");
    // "while {x} begin /*" as each language sees it.
    EXPECT_EQ(Styles(c, "while {x} begin /*"), "314441412");
    EXPECT_EQ(Styles(pascal, "while {x} begin /*"), "41221314");
    EXPECT_TRUE(FreeLibrary(c.module));
    EXPECT_TRUE(FreeLibrary(pascal.module));
}

TEST(Module, OnlyTheEntryPointsAreExported)
{
    TempDir dir;
    Copy c = LoadCopy(InstallCopy(dir, "c", kC));
    ASSERT_NE(c.module, nullptr);
    for (const char *hidden :
         {"AddStyle", "ReadWholeFile", "FindSection", "ParseEntryLine", "g_syntax", "MessageBoxA",
          "LoadStringA", "PlatformSetSystemCall", "g_systemCalls"})
        EXPECT_EQ(GetProcAddress(c.module, hidden), nullptr) << hidden;
    for (const char *entry : {"GetSyntax", "GetToken", "GetLineTokens", "LoadSyntaxDescription"})
        EXPECT_NE(GetProcAddress(c.module, entry), nullptr) << entry;
    FreeLibrary(c.module);
}

struct RefusalCase {
    const char *name;
    const char *ini; // null for no description at all
    const char *line; // the message line, with %s for the description's path
};

// A bare [FileTypes] header is enough to pass the section check, so the last two cases get as far
// as the refusal of their own key.
const RefusalCase kRefusals[] = {
    {"MissingDescription", nullptr, "error: Error opening file %s !\n"},
    {"NoFileTypes", "[Keywords]\nx\n", "information: Could not find [FileTypes] section !\n"},
    {"BeginningWithoutBar", "[FileTypes]\n[Comments]\nBeginning={\n",
     "error: Value of \"Beginning=\" in Comments section of %s MUST end with a '|' character !\n"},
    {"EndWithoutBar", "[FileTypes]\n[Comments]\nEnd=}\n",
     "error: Value of \"End=\" in Comments section of %s MUST end with a '|' character !\n"},
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, LoadFailsWithTheMessage)
{
    const RefusalCase &c = GetParam();
    TempDir dir;
    std::string module = InstallCopy(dir, "lang", c.ini);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadLibraryA(module.c_str()), nullptr);
    std::string line = c.line;
    // The NoFileTypes message holds no path, and replace would throw at npos.
    size_t at = line.find("%s");
    if (at != std::string::npos)
        line.replace(at, 2, (dir.path() / "lang.INI").string());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
}

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Module, LoadedTwiceNotifiedOnce)
{
    TempDir dir;
    std::string path = InstallCopy(dir, "c", kC);
    Copy first = LoadCopy(path);
    Copy second = LoadCopy(path);
    ASSERT_EQ(first.module, second.module);
    EXPECT_TRUE(FreeLibrary(second.module));
    EXPECT_EQ(TypesOf(first), "5:c;h;") << "the first reference still holds the tables";
    EXPECT_TRUE(FreeLibrary(first.module));
    // Two loads took two references and the two calls above gave them back, so a third has nothing
    // to release.
    EXPECT_FALSE(FreeLibrary(first.module));
}

TEST(Module, RepeatedLoadingDoesNotGrow)
{
    TempDir dir;
    std::string path = InstallCopy(dir, "c", kC);
    auto cycle = [&] {
        Copy c = LoadCopy(path);
        ASSERT_NE(c.module, nullptr);
        ASSERT_EQ(TypesOf(c), "5:c;h;");
        FreeLibrary(c.module);
    };
    // Ten rounds first let one-time allocations settle, so that they do not count as growth.
    for (int i = 0; i < 10; i++)
        cycle();
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; i++)
        cycle();
    size_t after = mallinfo2().uordblks;
    // Adding to before, not subtracting it, keeps the unsigned sum right if the heap shrank. The
    // margin is 16384 bytes over 1000 cycles, so 32 bytes lost per cycle would fail.
    EXPECT_LT(after, before + 16 * 1024) << "heap in use grew by " << after - before;
}

} // namespace
