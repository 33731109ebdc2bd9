// Hostile description files and paths: each gives its message (or loads) and
// nothing crashes; and a line of 100 MB handed to GetToken is read within
// its length only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../engine/tables.h"
#include "../engine/startup.h"
#include "message_capture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Entries(const char *list)
{
    std::string out;
    for (; list && *list; list += strlen(list) + 1)
        out += std::string(list) + ",";
    // The walk ends on the empty string, where the pointer is not null, so only a list that was
    // null from the start gives the word for null.
    return list ? out : "<null>";
}

// Bytes 1 to 255 in a fixed scrambled order: no NUL, lines of every kind.
std::string Binary(size_t size, bool lineBreaks)
{
    std::string bytes(size, 'x');
    uint32_t seed = 12345;
    for (char &c : bytes) {
        // Unsigned arithmetic wraps round, so the fixed seed gives the same bytes in each run and
        // on each system.
        seed = seed * 1103515245u + 12345u;
        // The remainder lies between 0 and 254, and adding 1 moves it to 1 to 255, which leaves
        // out the NUL.
        c = (char)(1 + (seed >> 16) % 255);
        // Without breaks the bytes stay one line and can serve as the value of a key.
        if (!lineBreaks && (c == '\n' || c == '\r'))
            c = 'x';
    }
    return bytes;
}

// Even numbers give a [Keywords] header and odd ones an [Other] header with its number, each
// followed by one word: k0 under [Keywords], k1 under [Other1], k2 under [Keywords] again.
// [FileTypes] comes last, so the search for it has to pass all the other headers.
std::string ManySections()
{
    std::string ini;
    for (int i = 0; i < 100000; i++)
        ini += (i % 2 ? "[Other" + std::to_string(i) + "]\n" : std::string("[Keywords]\n")) + "k" +
               std::to_string(i) + "\n";
    return ini + "[FileTypes]\nTypes=*.z\n";
}

std::string TenMegabyteTypes()
{
    std::string ini = "[FileTypes]\nTypes=";
    // Each piece is 4 bytes long, so 10 MB hold 2,621,440 of them. The value ends with a ';', and
    // the check on the count shows that no empty entry is added for it.
    for (int i = 0; i < 10 * 1024 * 1024 / 4; i++)
        ini += "*.c;";
    return ini;
}

// One description with its outcome. The functions are plain pointers, so the lambdas in the table
// cannot capture anything and get the path as an argument.
struct HostileCase {
    const char *name;
    const char *folder; // the module's folder in the temp dir; may hold '%'
    // Puts something where the description should be.
    void (*place)(const std::string &path);
    BOOL loads;
    const char *message; // %s for the description's path; null when none
    UINT icon;
    void (*check)(); // what a load built
};

void Write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Written out in full instead of taken from the string table, so a change to a message's text
// shows up here. The test itself puts the path in place of %s.
const char kNoSection[] = "Could not find [FileTypes] section !";
const char kOpening[] = "Error opening file %s !";
const char kBadBeginning[] =
    "Value of \"Beginning=\" in Comments section of %s MUST end with a '|' character !";

// The rows cover what can lie at the description's path: text of extreme size, bytes in no order,
// NULs, and things that are not ordinary files. A file that opens but has no section gives the
// information icon; one that cannot be opened gives the error icon.
const HostileCase kCases[] = {
    {"EmptyFile", "", [](const std::string &p) { Write(p, ""); }, FALSE, kNoSection,
     MB_ICONINFORMATION, nullptr},
    {"TenMegabytesOnOneLine", "", [](const std::string &p) { Write(p, std::string(10 << 20, 'x')); },
     FALSE, kNoSection, MB_ICONINFORMATION, nullptr},
    {"TenMegabyteTypesLine", "", [](const std::string &p) { Write(p, TenMegabyteTypes()); }, TRUE,
     nullptr, 0,
     [] {
         // Stops at the first wrong entry, which avoids millions of failures from one mistake.
         size_t entries = 0;
         for (const char *t = g_syntax.fileTypes; *t; t += strlen(t) + 1, entries++)
             ASSERT_STREQ(t, "c");
         EXPECT_EQ(entries, (size_t)10 * 1024 * 1024 / 4);
     }},
    {"BinaryFile", "", [](const std::string &p) { Write(p, Binary(1 << 20, true)); }, FALSE,
     kNoSection, MB_ICONINFORMATION, nullptr},
    {"ModuleAsDescription", "", [](const std::string &p) { fs::copy_file(GENSYN_MODULE_PATH, p); },
     FALSE, kNoSection, MB_ICONINFORMATION, nullptr},
    {"BinaryValues", "",
     [](const std::string &p) {
         // The '|' is added after the bytes because a Beginning value without it at the end is
         // refused. The keywords keep their line breaks and so become many lines.
         Write(p, "[FileTypes]\nTypes=" + Binary(4096, false) + "\n[Comments]\nBeginning=" +
                      Binary(4096, false) + "|\nEnd=" + Binary(4096, false) + "|\n[Keywords]\n" +
                      Binary(65536, true));
     },
     TRUE, nullptr, 0,
     [] {
         // The bytes decide what the lists contain, so the check asks just that the lists were
         // built.
         EXPECT_NE(g_syntax.fileTypes, nullptr);
         EXPECT_NE(g_syntax.commentBeginning, nullptr);
         EXPECT_GT(g_syntax.commentEndCount, 0);
     }},
    {"NulFirst", "", [](const std::string &p) { Write(p, std::string("\0[FileTypes]\nTypes=*.c\n", 23)); },
     FALSE, kNoSection, MB_ICONINFORMATION, nullptr},
    {"NulEndsTheText", "",
     [](const std::string &p) {
         Write(p, std::string("[FileTypes]\nTypes=*.c\0;*.h\n[Keywords]\nx\n", 39));
     },
     TRUE, nullptr, 0,
     [] {
         // The NUL ends the text in the middle of the value, so "*.h" and the whole keyword
         // section behind it are not seen.
         EXPECT_EQ(Entries(g_syntax.fileTypes), "c,");
         EXPECT_EQ(g_syntax.keywords['x'], nullptr);
     }},
    {"OnlyNuls", "", [](const std::string &p) { Write(p, std::string(1 << 20, '\0')); }, FALSE,
     kNoSection, MB_ICONINFORMATION, nullptr},
    {"Directory", "", [](const std::string &p) { fs::create_directory(p); }, FALSE, kOpening,
     MB_ICONERROR, nullptr},
    // A FIFO without a writer: opening it for reading must not wait.
    {"Fifo", "", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, FALSE,
     kOpening, MB_ICONERROR, nullptr},
    {"EndlessDevice", "", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }, FALSE,
     kOpening, MB_ICONERROR, nullptr},
    {"EmptyDevice", "", [](const std::string &p) { fs::create_symlink("/dev/null", p); }, FALSE,
     kOpening, MB_ICONERROR, nullptr},
    {"FormatInPathMissing", "a%s%n%x%%d", [](const std::string &) {}, FALSE, kOpening,
     MB_ICONERROR, nullptr},
    {"FormatInPathBadBeginning", "%s%n%s%n",
     [](const std::string &p) { Write(p, "[FileTypes]\n[Comments]\nBeginning={\n"); }, FALSE,
     kBadBeginning, MB_ICONERROR, nullptr},
    {"HundredThousandSections", "", [](const std::string &p) { Write(p, ManySections()); }, TRUE,
     nullptr, 0,
     [] {
         // The last section is found after all the headers before it.
         EXPECT_EQ(Entries(g_syntax.fileTypes), "z,");
         EXPECT_EQ(Entries(g_syntax.keywords['k']), "k0,") << "only the first [Keywords] counts";
     }},
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, GivesItsMessageWithoutCrashing)
{
    const HostileCase &c = GetParam();
    TempDir dir;
    fs::path folder = dir.path() / c.folder;
    fs::create_directories(folder);
    std::string module = (folder / "lang.so").string();
    std::string ini = (folder / "lang.INI").string();
    // The description has to be in place before attaching, as start-up reads it then.
    c.place(ini);
    MessageCapture messages;
    SetModulePath(module.c_str());
    EXPECT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), c.loads);
    // The tables exist only while the copy is attached, so they are examined before it is
    // detached.
    if (c.check)
        c.check();
    LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
    SetModulePath(NULL);

    if (c.message == nullptr) {
        EXPECT_TRUE(messages.shown.empty());
        return;
    }
    std::string expected = c.message;
    size_t at = expected.find("%s");
    if (at != std::string::npos)
        expected.replace(at, 2, ini); // verbatim: the path's own '%' are never a format
    ASSERT_EQ(messages.shown.size(), 1u);
    // Messages are cut at 255 bytes, which a long temporary path could reach.
    EXPECT_EQ(messages.shown[0].text, expected.substr(0, 255));
    EXPECT_EQ(messages.shown[0].type & 0xF0u, c.icon);
}

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The module binary itself shows the path as it stands, '%' and all.
TEST(FormatInPath, ShownVerbatimByTheModule)
{
    TempDir dir;
    fs::path folder = dir.path() / "%s%n%x%";
    fs::create_directory(folder);
    std::string module = (folder / "lang.so").string();
    // The copy works out its path from where it was loaded, so it looks for the description in
    // this folder. There is none, and the load is refused.
    fs::copy_file(GENSYN_MODULE_PATH, module);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadLibraryA(module.c_str()), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "error: Error opening file " + (folder / "lang.INI").string() + " !\n");
}

// A module path of exactly the given length in dir, made of real folders.
std::string PathOfLength(const fs::path &dir, size_t length)
{
    std::string path = dir.string();
    // Adds folders of 201 bytes, slash included, while more than 10 bytes stay free for the file's
    // name. From a directory of 20 bytes to a length of 500 the path grows to 221 and 422, then
    // stops. What is left for the name is at most 210 bytes, within the usual limit of 255 for one
    // name.
    while (path.size() + 1 + 200 + 10 < length) {
        path += "/" + std::string(200, 'd');
        fs::create_directory(path);
    }
    path += "/";
    // The slash is already counted here. In the same example the path has 423 bytes, so 74 letters
    // and ".so" make 500.
    path += std::string(length - path.size() - 3, 'm') + ".so";
    return path;
}

// The system's longest path, with the description's one byte longer than the
// module's: the longest that fits loads; one more is refused, and the path is
// never cut to a shorter one that happens to exist.
TEST(LongPath, LongestThatFitsLoadsOneMoreIsRefused)
{
    const std::string ini = "[FileTypes]\nTypes=*.long\n";
    // The description's path is one byte longer, so these two lengths give GS_PATH_MAX - 1, which
    // fits with its NUL, and GS_PATH_MAX, which does not.
    for (size_t length : {(size_t)GS_PATH_MAX - 2, (size_t)GS_PATH_MAX - 1}) {
        SCOPED_TRACE(length);
        TempDir dir;
        std::string module = PathOfLength(dir.path(), length);
        ASSERT_EQ(module.size(), length);
        fs::copy_file(GENSYN_MODULE_PATH, module);
        std::string description = module.substr(0, module.size() - 3) + ".INI";
        // Where a path cut to the buffer would lead.
        std::string cut = description.substr(0, GS_PATH_MAX - 1);
        // For the shorter path nothing is cut and this is the description itself. For the longer
        // one it is a valid description under the cut name, so a module that cut its path would
        // load and be noticed.
        Write(cut, ini);

        ::testing::internal::CaptureStderr();
        HMODULE copy = LoadLibraryA(module.c_str());
        std::string shown = ::testing::internal::GetCapturedStderr();
        bool fits = description.size() < (size_t)GS_PATH_MAX;
        if (fits) {
            ASSERT_NE(copy, nullptr) << shown;
            EXPECT_EQ(shown, "");
            int32_t count;
            StyleEntry *styles;
            // The loaded copy has tables of its own, separate from the ones linked into this test,
            // so they are reached through its exported function.
            auto getSyntax = (GetSyntaxProc)GetProcAddress(copy, "GetSyntax");
            EXPECT_EQ(Entries(getSyntax(&count, &styles)), "long,");
            FreeLibrary(copy);
        } else {
            EXPECT_EQ(copy, nullptr) << "opened a path cut to the buffer";
            // The cut at 255 falls before the extension, where the paths of the module and the
            // description are still the same.
            EXPECT_EQ(shown, "error: " + ("Error opening file " + module).substr(0, 255) + "\n");
        }
    }
}

// A line in memory whose neighbours cannot be read: a read before its first
// byte or past its last faults, in every build.
class GuardedLine {
  public:
    // Lays out a guard page, the pages for the line and another guard page. The length is rounded
    // up to whole pages: 5000 bytes with pages of 4096 take 8192.
    explicit GuardedLine(size_t length)
    {
        page_ = (size_t)sysconf(_SC_PAGESIZE);
        room_ = (length + page_ - 1) / page_ * page_;
        map_ = (char *)mmap(NULL, room_ + 2 * page_, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mprotect(map_, page_, PROT_NONE);
        mprotect(map_ + page_ + room_, page_, PROT_NONE);
        // The line is pushed to the end of its room, so its last byte touches the guard behind it.
        // The first byte touches the front guard when the length is a whole number of pages, as
        // 100 MB is with pages of 4096.
        text_ = map_ + page_ + room_ - length;
        line_ = {{0, 0}, text_, (int32_t)length};
    }
    ~GuardedLine() { munmap(map_, room_ + 2 * page_); }
    char *text() { return text_; }
    const TextLine *line() const { return &line_; }

  private:
    size_t page_, room_;
    char *map_;
    char *text_;
    TextLine line_;
};

struct LongLineCase {
    const char *name;
    char fill;
    int32_t state;
    int32_t style; // of every token
};

// Each fill makes a line of one kind of character that cannot change the state on the way: slashes
// alone do not open a comment, and stars alone do not close one. Blanks keep the space style even
// inside a comment.
const LongLineCase kLongLines[] = {
    {"Word", 'x', 0, STYLE_OTHER},
    {"WordInComment", 'x', LEX_IN_COMMENT, STYLE_COMMENT},
    {"Blanks", ' ', LEX_IN_COMMENT, STYLE_SPACE},
    {"Punctuation", '/', 0, STYLE_OTHER},
    {"StarsInComment", '*', LEX_IN_COMMENT, STYLE_COMMENT},
};

// The mapping and the loaded description are shared by all the cases, as building them for each
// one would be slow. A case therefore has to fill the line itself and must not rely on what an
// earlier one left.
class HundredMegabyteLine : public ::testing::TestWithParam<LongLineCase> {
  protected:
    static void SetUpTestSuite()
    {
        line_ = new GuardedLine(kLength);
        messages_ = new MessageCapture;
        // Static, like the module's path below, so that both outlast this function while the tests
        // run.
        static TempDir dir;
        dir.Write("c.INI", "[FileTypes]\nTypes=*.c\n[Comments]\nBeginning=/*|\nEnd=*/|\n"
                           "[Keywords]\nwhile\n");
        static std::string module = (dir.path() / "c.so").string();
        SetModulePath(module.c_str());
        ASSERT_EQ(LoadSyntaxDescription(NULL, DLL_PROCESS_ATTACH, NULL), TRUE);
    }
    static void TearDownTestSuite()
    {
        // Detaches while the path is still set, then clears it.
        LoadSyntaxDescription(NULL, DLL_PROCESS_DETACH, NULL);
        SetModulePath(NULL);
        delete messages_;
        delete line_;
    }
    static constexpr int32_t kLength = 100 << 20;
    static GuardedLine *line_;
    static MessageCapture *messages_;
};

GuardedLine *HundredMegabyteLine::line_;
MessageCapture *HundredMegabyteLine::messages_;

TEST_P(HundredMegabyteLine, WalkedToItsLastByte)
{
    const LongLineCase &c = GetParam();
    // Writes all the bytes, so nothing of the previous case's fill is left.
    memset(line_->text(), c.fill, kLength);
    int32_t state = c.state, index = 0, tokens = 0, wrong = 0;
    for (int32_t at = 0; at < kLength; tokens++) {
        Token token = {0, line_->line(), at, 0};
        GetToken(&token, &state, &index);
        // Each token is expected to stop at 1024 bytes. Mistakes are added up and checked once
        // after the loop, since a check in here could report a hundred thousand failures.
        wrong += token.style != c.style || token.length != 1024;
        // A length of 0 or less would keep the loop in place for ever, so it jumps past the end.
        // The count of tokens then shows the mistake.
        at += token.length > 0 ? token.length : kLength;
    }
    // 100 MB divide evenly into 102,400 tokens of 1024 bytes, so there is no shorter one at the
    // end.
    EXPECT_EQ(tokens, kLength / 1024);
    EXPECT_EQ(wrong, 0);

    // Tokens that begin at the line's very end, in and out of a comment.
    for (int32_t before : {0, LEX_IN_COMMENT}) {
        // The token has to take exactly what is left, 1 byte and then 2. Reading further would run
        // into the guard page.
        for (int32_t from : {kLength - 1, kLength - 2}) {
            Token token = {0, line_->line(), from, 0};
            // Set again for each token, because GetToken gets a pointer to the state and may
            // change it.
            state = before;
            GetToken(&token, &state, &index);
            EXPECT_EQ(token.length, kLength - from);
        }
    }
}

void PrintTo(const LongLineCase &c, std::ostream *os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Fills, HundredMegabyteLine, ::testing::ValuesIn(kLongLines),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
