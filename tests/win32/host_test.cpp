// End to end on the real Windows loader, as a host editor uses the module:
// gensyn.dll copied under two names, each beside its own description, loaded
// with LoadLibraryA and driven through its exports found by name and by
// ordinal; a copy whose description is missing or broken fails to load.
//
// Every message box the module shows is seen by a WH_CBT hook of this thread,
// read (text, icon) and closed with OK. Without a display Wine shows no box
// and MessageBoxA returns at once; run with --expect-boxes (under a virtual
// display) each refusal must show its box, with the text and icon of the
// string table and the description's path as Windows gives it.
//
// With --languages, every description of the language pack loads on the real
// loader, and each language's sample file walks to its end.
//
// Usage: host_test PATH-OF-GENSYN.DLL [--expect-boxes]
//                  [--languages DIR --examples DIR] [GoogleTest flags]
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "gensyn.h"
#include "gensyn_version.h"
#include "../../resources/string_table.h"

namespace {

// Copies the module into a fresh folder, writes a description beside it, loads the copy and checks
// its exports, styles, tokens and resources, or the way it is refused. main fills these globals
// before RUN_ALL_TESTS, and the tests only read them. In a test the Folder is declared before the
// Loaded, because destruction runs in reverse and a DLL must be unloaded before its file can be
// deleted. A BoxWatch must exist before the load, since a message box opens and is answered while
// LoadLibraryA is still running.
std::string g_module;      // gensyn.dll, full Windows path
std::string g_languages;   // the language pack (languages/*.INI), if given
std::string g_examples;    // a sample file per language (tests/examples/NAME/)
bool g_expectBoxes = false; // a display is there: every message must show

// The texts of the string table, from the one source the module is built from.
const std::map<UINT, std::string> &Texts()
{
    // Built on the first call and kept for the rest of the run. The macro turns each entry of
    // GENSYN_STRINGS into an {id, text} pair, so a text added to the table is checked by the
    // Resources test with no change here.
    static const std::map<UINT, std::string> texts = {
#define GENSYN_TEST_TEXT(name, id, text) {id, text},
        GENSYN_STRINGS(GENSYN_TEST_TEXT)
#undef GENSYN_TEST_TEXT
    };
    return texts;
}

// The text with each "%s" replaced by the next argument.
std::string Formatted(UINT id, const std::string &arg, const std::string &arg2 = "")
{
    // An id outside the table makes at() throw, which fails the test instead of comparing with an
    // empty text.
    std::string text = Texts().at(id);
    size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, arg);
        // The search resumes behind the inserted argument, so a "%s" inside a path is not taken
        // for a placeholder. For "Bad %s in %s" with "Escape" and "X.INI", at is 4, the second
        // search starts at 10, and the result is "Bad Escape in X.INI".
        at = text.find("%s", at + arg.size());
        if (at != std::string::npos)
            text.replace(at, 2, arg2);
    }
    return text;
}

// Call it straight after the call that failed: the next API call may replace the thread's last
// error.
std::string LastErrorText()
{
    return "error " + std::to_string(GetLastError());
}

// ---------------------------------------------------------------------------
// Message boxes: seen at activation, read, answered with OK.

struct SeenBox {
    std::string text;
    std::string caption;
    HICON icon = NULL;
    // Tells a box without an icon control from one whose control answered with no icon; icon is
    // NULL in both cases.
    bool hasIconControl = false;
};

// Gets a test past a modal MessageBoxA that would otherwise wait for a user. The hook runs on the
// test's own thread and fills boxes; a second thread looks from time to time for a box still open
// and presses its OK. Only one watch may live at a time, because the hook procedure has no context
// argument and finds the object through s_current.
class BoxWatch {
  public:
    BoxWatch()
    {
        // Set before the hook goes in, so that the first callback already finds the object.
        s_current = this;
        thread_ = GetCurrentThreadId();
        // The procedure lies in this executable and the hook covers one thread of this process,
        // hence the NULL module handle.
        hook_ = SetWindowsHookExA(WH_CBT, &BoxWatch::Cbt, NULL, thread_);
        // Should a box ever escape the hook, it is closed all the same: a
        // test must fail, never hang.
        watchdog_ = std::thread([this] { Watch(); });
    }
    ~BoxWatch()
    {
        // The watchdog reads this object, so it must have ended before the members go; a
        // std::thread destroyed while still joinable would also terminate the program. It notices
        // stop_ after its current Sleep(100).
        stop_ = true;
        watchdog_.join();
        if (hook_)
            UnhookWindowsHookEx(hook_);
        s_current = NULL;
    }
    bool hooked() const { return hook_ != NULL; }
    std::vector<SeenBox> boxes;
    // Counted on the watchdog thread and read by the test, hence atomic. boxes needs no lock, as
    // the hook procedure runs on the thread that created the watch.
    std::atomic<int> escaped{0};

  private:
    static bool IsMessageBox(HWND window)
    {
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        // This is the class of the system's standard dialogs, message boxes among them. A longer
        // class name is cut to 15 characters and so cannot equal these six; when the call fails,
        // name stays empty and does not match.
        return std::strcmp(name, "#32770") == 0;
    }

    static void PressOk(HWND box)
    {
        // Posted, not sent: the command waits in the queue until the activation is over and the
        // box's own message loop takes it, and the watchdog does not block on the other thread.
        // The parameters are those of a real click on OK.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     (LPARAM)GetDlgItem(box, IDOK));
    }

    static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam)
    {
        BoxWatch *self = s_current;
        HWND window = (HWND)wParam;
        // At activation the box already has its controls, so text and icon can be read. Take comes
        // last because it records the window: other windows never enter its list, and a box
        // activated again is neither stored nor answered twice.
        if (self && code == HCBT_ACTIVATE && IsMessageBox(window) && self->Take(window)) {
            SeenBox box;
            char text[1024] = "";
            // The message is the text of the control with id 0xFFFF, cut at 1023 characters. The
            // same buffer then serves for the caption.
            GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
            box.text = text;
            GetWindowTextA(window, text, sizeof text);
            box.caption = text;
            // The icon control: id 0x14 on Windows, 0x440 (stc1) under Wine.
            HWND icon = GetDlgItem(window, 0x14);
            if (icon == NULL)
                icon = GetDlgItem(window, 0x440);
            box.hasIconControl = icon != NULL;
            if (icon)
                box.icon = (HICON)SendMessageA(icon, STM_GETICON, 0, 0);
            self->boxes.push_back(box);
            PressOk(window);
        }
        // The next hook's answer is passed on in every case; a nonzero answer from here would
        // forbid the activation and the box would not come up as usual.
        return CallNextHookEx(NULL, code, wParam, lParam);
    }

    // True the first time a box is activated.
    bool Take(HWND window)
    {
        for (HWND seen : taken_)
            if (seen == window)
                return false;
        taken_.push_back(window);
        return true;
    }

    // Runs on the watchdog thread, once for each top-level window of the test thread, with the
    // watch as context. Returning TRUE continues the enumeration, so several open boxes are
    // answered in one pass.
    static BOOL CALLBACK CloseStray(HWND window, LPARAM context)
    {
        BoxWatch *self = (BoxWatch *)context;
        if (IsMessageBox(window) && IsWindowVisible(window)) {
            self->escaped++;
            PressOk(window);
        }
        return TRUE;
    }

    void Watch()
    {
        // A box the hook has answered is gone well within this time.
        const DWORD grace = 5000;
        DWORD quietSince = GetTickCount();
        while (!stop_) {
            // The short sleep bounds how long the destructor waits in join, while the windows are
            // looked at only once per grace period.
            Sleep(100);
            // The unsigned difference stays right when GetTickCount wraps round: from 0xFFFFFF00
            // to 0x00000100 it gives 0x200, that is 512 ms.
            if (GetTickCount() - quietSince < grace)
                continue;
            EnumThreadWindows(thread_, &BoxWatch::CloseStray, (LPARAM)this);
            // Starting the period anew gives a posted OK another five seconds to take effect
            // before the same box would be counted again.
            quietSince = GetTickCount();
        }
    }

    static BoxWatch *s_current;
    DWORD thread_ = 0;
    HHOOK hook_ = NULL;
    std::vector<HWND> taken_;
    std::atomic<bool> stop_{false};
    // Started in the constructor's body, when thread_ and stop_ already have their values, and not
    // as a member initialiser.
    std::thread watchdog_;
};

BoxWatch *BoxWatch::s_current = NULL;

// ---------------------------------------------------------------------------
// A folder of its own under the system's temporary folder, with the module
// copied in under the names a test chooses.

class Folder {
  public:
    Folder()
    {
        char temp[MAX_PATH];
        char longTemp[MAX_PATH];
        DWORD got = GetTempPathA(sizeof temp, temp);
        EXPECT_GT(got, 0u) << LastErrorText();
        // The long form: the loader names a module by the path it was given.
        if (GetLongPathNameA(temp, longTemp, sizeof longTemp) == 0)
            lstrcpyA(longTemp, temp);
        // The process id keeps runs at the same time apart, the counter the folders of one run:
        // the second folder of process 1234 ends in "gensyn-host-1234-2". GetTempPathA's answer
        // ends with a backslash, so none is added.
        static int s_count;
        path_ = std::string(longTemp) + "gensyn-host-" + std::to_string(GetCurrentProcessId()) +
                "-" + std::to_string(++s_count);
        EXPECT_TRUE(CreateDirectoryA(path_.c_str(), NULL)) << path_ << ": " << LastErrorText();
    }
    ~Folder()
    {
        // Newest first, so that what was made inside goes before the folder itself. DeleteFileA
        // fails for a directory, and RemoveDirectoryA then takes it. A name written twice is
        // listed twice, and the second attempt simply fails. A DLL still loaded would keep its
        // file, and with it the folder.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (!DeleteFileA(it->c_str()))
                RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(path_.c_str());
    }
    const std::string &path() const { return path_; }
    // Each copy under a new path is a separate module to the loader, with globals of its own. Its
    // description is the .INI of the same base name in the same folder, such as LANGA.INI for
    // LANGA.DLL.
    std::string Module(const std::string &name)
    {
        std::string to = Made(name);
        EXPECT_TRUE(CopyFileA(g_module.c_str(), to.c_str(), FALSE))
            << g_module << " to " << to << ": " << LastErrorText();
        return to;
    }
    std::string Write(const std::string &name, const std::string &bytes)
    {
        std::string to = Made(name);
        // CREATE_ALWAYS empties a file that exists, which lets a test replace a description
        // between two loads.
        HANDLE file = CreateFileA(to.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << to << ": " << LastErrorText();
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL));
        EXPECT_EQ(written, bytes.size());
        CloseHandle(file);
        return to;
    }
    std::string Subfolder(const std::string &name)
    {
        std::string to = Made(name);
        EXPECT_TRUE(CreateDirectoryA(to.c_str(), NULL)) << to << ": " << LastErrorText();
        return to;
    }

  private:
    // Notes the path before anything is created there, so the clean-up covers it even if the
    // creation fails halfway. The result is a copy and stays valid when made_ grows.
    std::string Made(const std::string &name)
    {
        made_.push_back(path_ + "\\" + name);
        return made_.back();
    }
    std::string path_;
    std::vector<std::string> made_;
};

// A loaded copy of the module, freed at the end of the scope.
class Loaded {
  public:
    explicit Loaded(const std::string &path) : path_(path), module_(LoadLibraryA(path.c_str()))
    {
        // LoadLibraryA is the last initialiser, so this is its own error. The value has a meaning
        // only when get() is null.
        error_ = GetLastError();
    }
    ~Loaded()
    {
        if (module_)
            FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }
    DWORD error() const { return error_; }
    // Takes a name, or an ordinal packed by MAKEINTRESOURCEA, and gives null for an export that
    // does not exist. Check get() first: with a null handle GetProcAddress would search the test
    // program itself. The pointer is good only while this object lives, since the destructor may
    // unload the code behind it.
    template <typename Proc>
    Proc Find(const char *nameOrOrdinal) const
    {
        return (Proc)(void *)GetProcAddress(module_, nameOrOrdinal);
    }
    GetSyntaxProc Syntax() const { return Find<GetSyntaxProc>("GetSyntax"); }
    GetTokenProc Tokens() const { return Find<GetTokenProc>("GetToken"); }

  private:
    std::string path_;
    HMODULE module_;
    DWORD error_;
};

// A '|' closes each list entry, and openings and endings pair by position: "{" with "}" at index
// 0, "(*" with "*)" at index 1. That index is what a walk leaves behind when a comment stays open.
const char kPascal[] = "[FileTypes]\r\n"
                       "Types=*.pas;*.pp\r\n"
                       "[Comments]\r\n"
                       "Beginning={|(*|\r\n"
                       "End=}|*)|\r\n"
                       "[Keywords]\r\n"
                       "begin\r\n"
                       "end\r\n";

// Shares no keyword, comment mark or file type with kPascal, so a copy that read the wrong
// description shows at once. Its lines end in LF and those of kPascal in CRLF, so both forms get
// loaded.
const char kC[] = "[FileTypes]\n"
                  "Types=*.c;*.h\n"
                  "[Comments]\n"
                  "Beginning=/*|\n"
                  "End=*/|\n"
                  "[Keywords]\n"
                  "while\n"
                  "return\n";

// The file-type list up to and including its closing empty string.
std::string ListBytes(const char *list)
{
    std::string bytes;
    // The null that GetSyntax answers for a description with no Types line; an empty list would
    // come out as a single NUL byte instead.
    if (list == NULL)
        return "<null>";
    // Each string is taken with its NUL, and the empty one ends the list after it has been
    // appended too. For "c", "h" and the closing NUL, n is 1, 1 and 0, and 5 bytes result.
    for (;;) {
        size_t n = std::strlen(list);
        bytes.append(list, n + 1);
        if (n == 0)
            return bytes;
        list += n + 1;
    }
}

// Walks a line as a host does, state carried from token to token.
std::string Walk(GetTokenProc getToken, const std::string &text, int32_t *state, int32_t *index)
{
    // The line points into text without a copy, so it is good for this call only and no token may
    // be kept beyond it.
    TextLine line = {{0, 0}, text.data(), (int32_t)text.size()};
    std::string out;
    for (int32_t at = 0; at < line.length;) {
        // Style and length start at 0 and are filled in by getToken; at says where in the line the
        // token begins.
        Token token = {0, &line, at, 0};
        getToken(&token, state, index);
        // A token that does not advance would repeat for ever. The mark ends the walk and makes
        // the comparison fail, or is searched for by the language pack test.
        if (token.length <= 0)
            return out + "<stuck>";
        out += std::to_string(token.style) + ":" + text.substr(at, token.length) + " ";
        at += token.length;
    }
    return out;
}

// Begins outside comments and strings and drops the state at the end; tests that go on to a second
// line call Walk with their own variables.
std::string WalkLine(GetTokenProc getToken, const std::string &text)
{
    int32_t state = 0, index = 0;
    return Walk(getToken, text, &state, &index);
}

// ---------------------------------------------------------------------------

TEST(Exports, ByNameAndByOrdinal)
{
    Folder folder;
    std::string path = folder.Module("LANGA.DLL");
    folder.Write("LANGA.INI", kPascal);
    Loaded copy(path);
    ASSERT_NE(copy.get(), nullptr) << "error " << copy.error();

    FARPROC syntaxByName = GetProcAddress(copy.get(), "GetSyntax");
    FARPROC tokenByName = GetProcAddress(copy.get(), "GetToken");
    ASSERT_NE(syntaxByName, nullptr);
    ASSERT_NE(tokenByName, nullptr);
    // MAKEINTRESOURCEA puts the number where a pointer is expected, and GetProcAddress takes such
    // a small value for an ordinal instead of a name.
    EXPECT_EQ(GetProcAddress(copy.get(), MAKEINTRESOURCEA(1)), syntaxByName);
    EXPECT_EQ(GetProcAddress(copy.get(), MAKEINTRESOURCEA(2)), tokenByName);
    EXPECT_EQ(GetProcAddress(copy.get(), MAKEINTRESOURCEA(3)), nullptr);
    // Nothing else leaves the module, and the names carry no decoration.
    for (const char *absent : {"LoadSyntaxDescription", "_LoadSyntaxDescription@12", "DllMain",
                               "_GetSyntax@8", "GetSyntax@8", "_GetToken@12", "GetToken@12",
                               "GetLineTokens", "_GetLineTokens@28"})
        EXPECT_EQ(GetProcAddress(copy.get(), absent), nullptr) << absent;
}

TEST(Exports, ThroughOrdinalsAsThroughNames)
{
    Folder folder;
    std::string path = folder.Module("LANGB.DLL");
    folder.Write("LANGB.INI", kC);
    Loaded copy(path);
    ASSERT_NE(copy.get(), nullptr) << "error " << copy.error();
    GetSyntaxProc getSyntax = copy.Find<GetSyntaxProc>(MAKEINTRESOURCEA(1));
    GetTokenProc getToken = copy.Find<GetTokenProc>(MAKEINTRESOURCEA(2));
    ASSERT_NE(getSyntax, nullptr);
    ASSERT_NE(getToken, nullptr);
    int32_t count = 0;
    StyleEntry *styles = NULL;
    // The length is given because the expected bytes hold NULs; without it the string would end
    // after "c".
    EXPECT_EQ(ListBytes(getSyntax(&count, &styles)), std::string("c\0h\0\0", 5));
    EXPECT_EQ(count, STYLE_COUNT);
    EXPECT_EQ(WalkLine(getToken, "while /*x*/"), "3:while 1:  2:/* 2:x*/ ");
}

// A description that uses the extension: still exactly the two exports, a
// sixth style, and strings, case-sensitive keywords and the split of
// punctuation through them.
const char kCWithStrings[] = "[FileTypes]\r\n"
                             "Types=*.c\r\n"
                             "[Comments]\r\n"
                             "Beginning=/*|//|\r\n"
                             "End=*/||\r\n"
                             "[Strings]\r\n"
                             "Beginning=\"|'|\r\n"
                             "End=\"|'|\r\n"
                             "Escape=\\|\\|\r\n"
                             "Multiline=no|no|\r\n"
                             "[Options]\r\n"
                             "CaseSensitive=yes\r\n"
                             "SplitPunctuation=yes\r\n"
                             "[Keywords]\r\n"
                             "return\r\n";

TEST(Extension, ThroughOrdinals)
{
    Folder folder;
    std::string path = folder.Module("LANGS.DLL");
    folder.Write("LANGS.INI", kCWithStrings);
    BoxWatch watch;
    Loaded copy(path);
    ASSERT_NE(copy.get(), nullptr) << "error " << copy.error();
    // The text after << is evaluated only when the expectation fails, that is when boxes[0]
    // exists.
    EXPECT_TRUE(watch.boxes.empty()) << watch.boxes[0].text;
    EXPECT_EQ(GetProcAddress(copy.get(), MAKEINTRESOURCEA(3)), nullptr);
    GetSyntaxProc getSyntax = copy.Find<GetSyntaxProc>(MAKEINTRESOURCEA(1));
    GetTokenProc getToken = copy.Find<GetTokenProc>(MAKEINTRESOURCEA(2));
    ASSERT_TRUE(getSyntax && getToken);
    EXPECT_EQ((void *)getSyntax, (void *)copy.Syntax());
    EXPECT_EQ((void *)getToken, (void *)copy.Tokens());

    int32_t count = 0;
    StyleEntry *styles = NULL;
    EXPECT_EQ(ListBytes(getSyntax(&count, &styles)), std::string("c\0\0", 3));
    ASSERT_EQ(count, STYLE_COUNT_WITH_STRINGS);
    EXPECT_STREQ(styles[STYLE_STRING].name, "String");
    EXPECT_EQ(styles[STYLE_STRING].textColor, 0x00000099u);
    EXPECT_STREQ(styles[STYLE_OTHER].name, "Other");

    EXPECT_EQ(WalkLine(getToken, "glob(\"src/*.c\");// x"),
              "4:glob 4:( 5:\"src/*.c\" 4:); 2:// 1:  2:x ");
    // With CaseSensitive=yes RETURN is an ordinary word, and the escaped quote does not end the
    // string.
    EXPECT_EQ(WalkLine(getToken, "return RETURN 'a\\'b'"), "3:return 1:  4:RETURN 1:  5:'a\\'b' ");
    int32_t state = 0, index = 0;
    // The single quote is the second string opening, hence index 1. GetToken leaves the state set
    // at the end of the line even with Multiline=no, and the next walk, given that state, closes
    // the string at the first quote and finds return again.
    EXPECT_EQ(Walk(getToken, "x = 'open", &state, &index), "4:x 1:  4:= 1:  5:'open ");
    EXPECT_EQ(state, LEX_IN_STRING);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Walk(getToken, "still ' return", &state, &index), "5:still ' 1:  3:return ");
}

// The second part through the real loader: still the two exports and no
// other, the table up to Function, and each rule on its line.
const char kCWithConstructs[] = "[FileTypes]\r\nTypes=*.c\r\n[Comments]\r\nBeginning=/*|//|\r\n"
                                "End=*/||\r\n[Strings]\r\nBeginning=\"|'|\r\nEnd=\"|'|\r\n"
                                "Escape=\\|\\|\r\nLength=|1|\r\n[Options]\r\nCaseSensitive=yes\r\n"
                                "SplitPunctuation=yes\r\nNumbers=yes\r\nDirectives=#|\r\n"
                                "Functions=yes\r\n[Keywords]\r\nreturn\r\n[Types]\r\nint\r\n"
                                "[Constants]\r\nNULL\r\n[Builtins]\r\nprintf\r\n";

TEST(Constructs, ThroughOrdinals)
{
    Folder folder;
    std::string path = folder.Module("LANGN.DLL");
    folder.Write("LANGN.INI", kCWithConstructs);
    BoxWatch watch;
    Loaded copy(path);
    ASSERT_NE(copy.get(), nullptr) << "error " << copy.error();
    EXPECT_TRUE(watch.boxes.empty()) << watch.boxes[0].text;
    EXPECT_EQ(GetProcAddress(copy.get(), MAKEINTRESOURCEA(3)), nullptr);
    GetSyntaxProc getSyntax = copy.Find<GetSyntaxProc>(MAKEINTRESOURCEA(1));
    GetTokenProc getToken = copy.Find<GetTokenProc>(MAKEINTRESOURCEA(2));
    ASSERT_TRUE(getSyntax && getToken);
    EXPECT_EQ((void *)getSyntax, (void *)GetProcAddress(copy.get(), "GetSyntax"));
    EXPECT_EQ((void *)getToken, (void *)GetProcAddress(copy.get(), "GetToken"));

    int32_t count = 0;
    StyleEntry *styles = NULL;
    getSyntax(&count, &styles);
    ASSERT_EQ(count, STYLE_COUNT_MAX);
    EXPECT_STREQ(styles[STYLE_NUMBER].name, "Number");
    EXPECT_STREQ(styles[STYLE_FUNCTION].name, "Function");
    // In a directive line words and punctuation alike get style 10, while blanks keep style 1.
    // Each mark of "<a.h>" is a token of its own here.
    EXPECT_EQ(WalkLine(getToken, "#  include <a.h>"), "10:# 1:   10:include 1:  10:< 10:a 10:. 10:h 10:> ");
    // f has a parenthesis after it and becomes a function (11); printf has none and keeps the
    // style of its [Builtins] list (9). int and NULL take 7 and 8 from their lists. The double
    // quote stands inside single quotes and opens no string of its own.
    EXPECT_EQ(WalkLine(getToken, "int f(NULL, 0x1F, '\"'); printf"),
              "7:int 1:  11:f 4:( 8:NULL 4:, 1:  6:0x1F 4:, 1:  5:'\"' 4:); 1:  9:printf ");
}

TEST(TwoCopies, EachReadsItsOwnDescription)
{
    Folder folder;
    std::string pathA = folder.Module("LANGA.DLL");
    std::string pathB = folder.Module("LANGB.DLL");
    folder.Write("LANGA.INI", kPascal);
    folder.Write("LANGB.INI", kC);
    BoxWatch watch;
    Loaded a(pathA);
    Loaded b(pathB);
    ASSERT_NE(a.get(), nullptr) << "error " << a.error();
    ASSERT_NE(b.get(), nullptr) << "error " << b.error();
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(watch.boxes.empty()) << watch.boxes[0].text;

    // The loader names each copy by the path it was loaded from.
    char name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(a.get(), name, sizeof name), 0u);
    // An exact comparison, which holds because Folder starts from the long form of the temporary
    // folder.
    EXPECT_STREQ(name, pathA.c_str());

    GetSyntaxProc syntaxA = a.Syntax(), syntaxB = b.Syntax();
    GetTokenProc tokenA = a.Tokens(), tokenB = b.Tokens();
    ASSERT_TRUE(syntaxA && syntaxB && tokenA && tokenB);
    // Different addresses show that the code is mapped twice, so the globals the two copies use
    // are separate as well.
    EXPECT_NE((void *)syntaxA, (void *)syntaxB);

    int32_t countA = 0, countB = 0;
    StyleEntry *stylesA = NULL, *stylesB = NULL;
    EXPECT_EQ(ListBytes(syntaxA(&countA, &stylesA)), std::string("pas\0pp\0\0", 8));
    EXPECT_EQ(ListBytes(syntaxB(&countB, &stylesB)), std::string("c\0h\0\0", 5));
    ASSERT_EQ(countA, STYLE_COUNT);
    ASSERT_EQ(countB, STYLE_COUNT);
    EXPECT_NE(stylesA, stylesB);

    // The five styles, their names from the module's own string table.
    const struct {
        // Only the fields that differ between styles are listed; backColor, underline and
        // strikeOut are the same for all five and are checked as constants in the loop.
        const char *name;
        uint32_t text;
        int32_t weight;
        uint8_t italic;
    } expected[STYLE_COUNT] = {{"Selected text", 0xFF000000u, 400, 0},
                               {"Space", 0x00990000u, 400, 0},
                               {"Comment", 0x00009900u, 700, 0xFF},
                               {"Keyword", 0x00990000u, 700, 0},
                               {"Other", 0xFF000000u, 400, 0}};
    for (StyleEntry *styles : {stylesA, stylesB}) {
        for (int i = 0; i < STYLE_COUNT; i++) {
            EXPECT_STREQ(styles[i].name, expected[i].name) << i;
            EXPECT_EQ(styles[i].textColor, expected[i].text) << i;
            EXPECT_EQ(styles[i].backColor, 0xFFFFFFFFu) << i;
            EXPECT_EQ(styles[i].weight, expected[i].weight) << i;
            EXPECT_EQ(styles[i].italic, expected[i].italic) << i;
            EXPECT_EQ(styles[i].underline, 0) << i;
            EXPECT_EQ(styles[i].strikeOut, 0) << i;
        }
    }

    // The same lines, coloured by each copy's own language.
    EXPECT_EQ(WalkLine(tokenA, "begin {x} end"), "3:begin 1:  2:{ 2:x} 1:  3:end ");
    EXPECT_EQ(WalkLine(tokenB, "begin {x} end"), "4:begin 1:  4:{ 4:x 4:} 1:  4:end ");
    EXPECT_EQ(WalkLine(tokenA, "while /*x*/"), "4:while 1:  4:/* 4:x 4:*/ ");
    EXPECT_EQ(WalkLine(tokenB, "while /*x*/"), "3:while 1:  2:/* 2:x*/ ");
    // kPascal does not set CaseSensitive, so END matches the keyword end.
    EXPECT_EQ(WalkLine(tokenA, "END (*x*)"), "3:END 1:  2:(* 2:x*) ");
    // As tests/module_test.cpp sees it through the POSIX stand-in loader.
    EXPECT_EQ(WalkLine(tokenB, "while {x} begin /*"),
              "3:while 1:  4:{ 4:x 4:} 1:  4:begin 1:  2:/* ");
    EXPECT_EQ(WalkLine(tokenA, "while {x} begin /*"),
              "4:while 1:  2:{ 2:x} 1:  3:begin 1:  4:/* ");

    // A comment carried from line to line, in one copy only.
    int32_t state = 0, index = 0;
    // Index 1 names the pair "(*" and "*)". The "}" that opens the next line belongs to the pair
    // at index 0, so it stays comment text; "*)" closes the comment and begin is a keyword again.
    EXPECT_EQ(Walk(tokenA, "x (* a", &state, &index), "4:x 1:  2:(* 1:  2:a ");
    EXPECT_EQ(state, LEX_IN_COMMENT);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Walk(tokenA, "} *) begin", &state, &index), "2:} 1:  2:*) 1:  3:begin ");
}

TEST(TwoCopies, SecondLoadOfACopyIsTheSameModule)
{
    Folder folder;
    std::string path = folder.Module("LANGA.DLL");
    folder.Write("LANGA.INI", kPascal);
    Loaded first(path);
    ASSERT_NE(first.get(), nullptr);
    Loaded second(path);
    // The loader counts references: both objects hold one handle, each frees it once, and the
    // module goes with the second.
    EXPECT_EQ(second.get(), first.get());
    int32_t count = 0;
    StyleEntry *styles = NULL;
    EXPECT_EQ(ListBytes(second.Syntax()(&count, &styles)), std::string("pas\0pp\0\0", 8));
}

TEST(TwoCopies, UnloadedCopyStartsAfresh)
{
    Folder folder;
    std::string path = folder.Module("LANGA.DLL");
    std::string description = folder.Write("LANGA.INI", kPascal);
    {
        Loaded copy(path);
        ASSERT_NE(copy.get(), nullptr);
    }
    // A copy still in memory would be handed out again by the next LoadLibraryA without running
    // its start-up, and the new description would go unread.
    ASSERT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "still loaded";
    folder.Write("LANGA.INI", kC);
    Loaded again(path);
    ASSERT_NE(again.get(), nullptr);
    int32_t count = 0;
    StyleEntry *styles = NULL;
    EXPECT_EQ(ListBytes(again.Syntax()(&count, &styles)), std::string("c\0h\0\0", 5));
    EXPECT_EQ(count, STYLE_COUNT);
}

// Each text as LoadStringA gives it from the module's resources: exactly the
// bytes of string_table.h, the escaped double quotes included.
TEST(Resources, StringTableHoldsEveryTextExactly)
{
    Folder folder;
    std::string path = folder.Module("LANGA.DLL");
    folder.Write("LANGA.INI", kPascal);
    Loaded copy(path);
    ASSERT_NE(copy.get(), nullptr);
    for (const auto &entry : Texts()) {
        char buffer[512];
        // Filled with a byte other than 0, so that the NUL checked below must have been written by
        // LoadStringA.
        std::memset(buffer, 0x7F, sizeof buffer);
        int got = LoadStringA(copy.get(), entry.first, buffer, sizeof buffer);
        EXPECT_EQ(got, (int)entry.second.size()) << "id " << entry.first;
        // got is the length without the NUL, or 0 for an unknown id; the guard keeps the length
        // and the index from going negative.
        EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), entry.second) << "id " << entry.first;
        EXPECT_EQ(buffer[got > 0 ? got : 0], '\0') << "id " << entry.first;
    }
    // The literal is broken after \x22 because a hex escape takes in all hex digits that follow:
    // written together, the E of "End" would become part of the number.
    EXPECT_EQ(Texts().at(IDS_BAD_END),
              "Value of \x22" "End=\x22 in Comments section of %s MUST end with a '|' character !");
    // Ids between the blocks hold nothing.
    for (UINT absent : {0u, 11u, 15u, 29u, 31u, 55u, 64u}) {
        char buffer[64] = "untouched";
        EXPECT_EQ(LoadStringA(copy.get(), absent, buffer, sizeof buffer), 0) << "id " << absent;
    }
}

TEST(Resources, VersionRecord)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(g_module.c_str(), &ignored);
    ASSERT_GT(size, 0u) << LastErrorText();
    // Must outlive the queries below, as VerQueryValueA gives pointers into this block and no
    // copies.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(g_module.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO *fixed = NULL;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", (void **)&fixed, &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Two 16-bit halves: major 2 and minor 1 would give 0x00020001. The patch number fills the
    // upper half of the second word, whose lower half is 0.
    EXPECT_EQ(fixed->dwFileVersionMS,
              (DWORD)((GENSYN_VERSION_MAJOR << 16) | GENSYN_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, (DWORD)(GENSYN_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_DLL);
    EXPECT_EQ(fixed->dwFileOS, (DWORD)VOS_NT_WINDOWS32);

    const struct {
        const char *key;
        const char *value;
    } strings[] = {{"FileDescription", "Generic syntax processing DLL"},
                   {"FileVersion", GENSYN_VERSION_TEXT},
                   {"ProductVersion", GENSYN_VERSION_TEXT},
                   {"OriginalFilename", "gensyn.dll"}};
    for (const auto &s : strings) {
        char *value = NULL;
        // The block's name is the language, 0409, followed by the code page in hex: 04E4 is 1252.
        // It must match the resource exactly, or the query finds nothing.
        std::string key = std::string("\\StringFileInfo\\040904E4\\") + s.key;
        ASSERT_TRUE(VerQueryValueA(info.data(), key.c_str(), (void **)&value, &length)) << s.key;
        EXPECT_STREQ(value, s.value) << s.key;
    }
}

// ---------------------------------------------------------------------------
// Refusals: the load fails, and the box (when one can be shown) says why.

enum Argument { ARG_NONE, ARG_DESCRIPTION_PATH, ARG_FILETYPES, ARG_ESCAPE_AND_PATH };

// One description that must be refused and the box that goes with it: id picks the text, argument
// says what fills its "%s", and name becomes part of the test's name.
struct Refusal {
    const char *name;
    const char *description; // null: no file; "" with directory: a folder
    bool directory;
    UINT id;
    Argument argument;
    UINT icon; // MB_ICONERROR or MB_ICONINFORMATION
};

// Section names are matched with case: "[filetypes]" does not stand in for "[FileTypes]". The last
// three rows each hold one list whose value does not end in '|', every one in a different key, so
// that the text shows which key was refused.
const Refusal kRefusals[] = {
    {"MissingDescription", NULL, false, IDS_ERROR_OPENING, ARG_DESCRIPTION_PATH, MB_ICONERROR},
    {"DescriptionIsAFolder", NULL, true, IDS_ERROR_OPENING, ARG_DESCRIPTION_PATH, MB_ICONERROR},
    {"NoFileTypesSection", "[Comments]\r\nBeginning=/*|\r\n[filetypes]\r\nTypes=*.c\r\n", false,
     IDS_NO_SECTION, ARG_FILETYPES, MB_ICONINFORMATION},
    {"EmptyDescription", "", false, IDS_NO_SECTION, ARG_FILETYPES, MB_ICONINFORMATION},
    {"BeginningWithoutBar", "[FileTypes]\r\nTypes=*.x\r\n[Comments]\r\nBeginning={\r\n", false,
     IDS_BAD_BEGINNING, ARG_DESCRIPTION_PATH, MB_ICONERROR},
    {"EndWithoutBar", "[FileTypes]\r\nTypes=*.x\r\n[Comments]\r\nBeginning={|\r\nEnd=}\r\n",
     false, IDS_BAD_END, ARG_DESCRIPTION_PATH, MB_ICONERROR},
    {"StringEscapeWithoutBar", "[FileTypes]\r\nTypes=*.x\r\n[Strings]\r\nBeginning=\"|\r\nEscape=\\\r\n",
     false, IDS_BAD_STRING_LIST, ARG_ESCAPE_AND_PATH, MB_ICONERROR},
};

// GoogleTest finds this function through the type of its argument and prints the name where it
// would otherwise dump the struct's bytes.
void PrintTo(const Refusal &r, std::ostream *os) { *os << r.name; }

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, LoadFailsWithItsMessage)
{
    const Refusal &r = GetParam();
    Folder folder;
    std::string path = folder.Module("LANGX.DLL");
    // Put together by hand, because one of the cases creates nothing that could return this path.
    std::string description = folder.path() + "\\LANGX.INI";
    // The folder case also has a null description, so the flag is tested first. The pointer
    // decides and not the text: null leaves no file, while "" writes an empty one.
    if (r.directory)
        folder.Subfolder("LANGX.INI");
    else if (r.description)
        folder.Write("LANGX.INI", r.description);

    BoxWatch watch;
    if (g_expectBoxes) {
        ASSERT_TRUE(watch.hooked()) << LastErrorText();
    }
    // Cleared, so that an earlier error cannot pass for the one of this load.
    SetLastError(0);
    HMODULE module = LoadLibraryA(path.c_str());
    DWORD error = GetLastError();
    EXPECT_EQ(module, nullptr);
    if (module)
        FreeLibrary(module);
    // The loader reports this when a DLL's entry point answers FALSE on attach, which tells a
    // refusal from a file not found or not loadable.
    EXPECT_EQ(error, (DWORD)ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "a refused copy stays loaded";
    EXPECT_EQ(watch.escaped, 0) << "a box was not seen by the hook";

    // A box that does appear without --expect-boxes is still checked in full.
    if (!g_expectBoxes && watch.boxes.empty())
        return; // no display: Wine showed nothing
    ASSERT_EQ(watch.boxes.size(), 1u);
    const SeenBox &box = watch.boxes[0];
    std::printf("box \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
    std::string argument = r.argument == ARG_FILETYPES ? Texts().at(IDS_SECTION_FILETYPES)
                           : r.argument == ARG_DESCRIPTION_PATH ? description
                                                                : "";
    // This text has two placeholders, the key's name first and the path second.
    if (r.argument == ARG_ESCAPE_AND_PATH)
        EXPECT_EQ(box.text, Formatted(r.id, Texts().at(IDS_KEY_ESCAPE), description));
    else
        EXPECT_EQ(box.text, Formatted(r.id, argument));
    if (r.argument == ARG_DESCRIPTION_PATH || r.argument == ARG_ESCAPE_AND_PATH) {
        // As Windows gives it: a drive letter, backslashes, no slash.
        ASSERT_GE(description.size(), 3u);
        // IsCharAlphaA accepts either case, so "c:\" passes as well as "C:\". The size check above
        // keeps the three indexes within the string.
        EXPECT_TRUE(IsCharAlphaA(description[0]) && description[1] == ':' &&
                    description[2] == '\\')
            << description;
        EXPECT_EQ(description.find('/'), std::string::npos) << description;
    }
    ASSERT_TRUE(box.hasIconControl);
    // System icons are shared: LoadIconA gives the same handle the box holds, so comparing handles
    // is enough. The two are first shown to differ, or the last check could not tell a wrong icon.
    HICON error_icon = LoadIconA(NULL, IDI_ERROR);
    HICON information_icon = LoadIconA(NULL, IDI_INFORMATION);
    ASSERT_NE(error_icon, information_icon);
    EXPECT_EQ(box.icon, r.icon == MB_ICONERROR ? error_icon : information_icon);
}

// The generator's result ends the test's name, as in
// Descriptions/Refused.LoadFailsWithItsMessage/EmptyDescription, so a name must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Descriptions, Refused, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Refusal, FixedDescriptionLoadsNextTime)
{
    Folder folder;
    std::string path = folder.Module("LANGX.DLL");
    folder.Write("LANGX.INI", "[FileTypes]\r\n[Comments]\r\nEnd=*/\r\n");
    {
        BoxWatch watch;
        HMODULE refused = LoadLibraryA(path.c_str());
        EXPECT_EQ(refused, nullptr);
        if (refused)
            FreeLibrary(refused);
    }
    // The only change is the '|' that closes the entry. The same path loads now only if the
    // refused copy has left the process and start-up reads the file again.
    folder.Write("LANGX.INI", "[FileTypes]\r\n[Comments]\r\nEnd=*/|\r\n");
    Loaded copy(path);
    ASSERT_NE(copy.get(), nullptr) << "error " << copy.error();
    int32_t count = 0;
    StyleEntry *styles = NULL;
    EXPECT_EQ(copy.Syntax()(&count, &styles), nullptr); // no Types line
}

// The whole file, or "" when it cannot be read.
std::string ReadAll(const std::string &path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got 0, so both conditions are needed. An error
    // halfway ends the loop too, and what was read up to then is returned.
    while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// Gives bare file names without their folder, in the order the system finds them and with
// directories left out. Nothing found gives an empty list.
std::vector<std::string> Names(const std::string &pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already delivered the first entry, so it is used before the next is asked
    // for.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

TEST(LanguagePack, EveryDescriptionLoadsAndColoursItsSample)
{
    if (g_languages.empty())
        GTEST_SKIP() << "no --languages given";
    std::vector<std::string> descriptions = Names(g_languages + "\\*.INI");
    ASSERT_FALSE(descriptions.empty()) << "no descriptions in " << g_languages;
    for (const std::string &ini : descriptions) {
        SCOPED_TRACE(ini);
        // Cut at the last dot, so "X.INI" gives "X", and the copy becomes X.DLL beside X.INI.
        std::string language = ini.substr(0, ini.rfind('.'));
        Folder folder;
        std::string path = folder.Module(language + ".DLL");
        std::string description = ReadAll(g_languages + "\\" + ini);
        folder.Write(language + ".INI", description);
        // Which comments never close: an empty End entry, or none at all.
        // A host ends those at the end of their line (as host/input/walk.cpp does).
        std::vector<std::string> ends;
        // The leading newline makes "End=" count only at the start of a line, and the 5 below
        // skips these five characters. The first such line is used, so [Comments] has to come
        // before another section with an End key.
        size_t endLine = description.find("\nEnd=");
        if (endLine != std::string::npos) {
            size_t from = endLine + 5;
            size_t to = description.find_first_of("\r\n", from);
            std::string value = description.substr(from, to - from);
            for (size_t bar; (bar = value.find('|')) != std::string::npos;
                 value.erase(0, bar + 1))
                ends.push_back(value.substr(0, bar));
        }
        Loaded copy(path);
        ASSERT_NE(copy.get(), nullptr) << "error " << copy.error();
        int32_t count = 0;
        StyleEntry *styles = NULL;
        const char *types = copy.Syntax()(&count, &styles);
        ASSERT_NE(types, nullptr) << "no Types line";
        EXPECT_NE(types[0], '\0') << "no file types";

        // The sample, not its expected tokens (sample.c.inline).
        std::vector<std::string> samples = Names(g_examples + "\\" + language + "\\sample.*");
        samples.erase(std::remove_if(samples.begin(), samples.end(),
                                     [](const std::string &name) {
                                         return name.find(".inline") != std::string::npos;
                                     }),
                      samples.end());
        // A language without a sample has still been loaded and shown to have file types.
        if (samples.empty())
            continue;
        std::string text = ReadAll(g_examples + "\\" + language + "\\" + samples[0]);
        // Declared outside the loop, since comments and strings run on from line to line.
        int32_t state = 0, index = 0;
        int keywords = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            // A last line without a newline ends at the end of the text; at then becomes size + 1
            // and the loop stops.
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            // Files with CRLF thus give the same tokens as files with LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::string walked = Walk(copy.Tokens(), line, &state, &index);
            ASSERT_EQ(walked.find("<stuck>"), std::string::npos) << line;
            if (state == LEX_IN_COMMENT && (index < 0 || (size_t)index >= ends.size() ||
                                            ends[index].empty()))
                state = 0;
            /* A keyword, or a word of a group ("true" in JSON is a Constant). */
            for (const char *style : {"3:", "7:", "8:", "9:"}) {
                // The first token has no separator before it and is compared on its own. The
                // others are found with the space in front, so that "3:" does not match inside a
                // longer style number such as "13:".
                keywords += walked.compare(0, 2, style) == 0;
                std::string mark = std::string(" ") + style;
                for (size_t k = walked.find(mark); k != std::string::npos; k = walked.find(mark, k + 1))
                    keywords++;
            }
            at = end + 1;
        }
        // Guards against a description that loads but whose word lists match nothing in its own
        // sample.
        EXPECT_GT(keywords, 0) << samples[0] << " shows no keyword nor group word";
    }
}

// A path as Windows spells it (drive letter, backslashes).
bool FullPath(const char *path, std::string *full)
{
    char buffer[MAX_PATH];
    DWORD got = GetFullPathNameA(path, sizeof buffer, buffer, NULL);
    // On success got is the length without the NUL; when the buffer is too small it is the size
    // needed, so a value not below 260 is a failure. full is left unchanged then. Whether the path
    // exists is not looked at here.
    if (got == 0 || got >= sizeof buffer) {
        std::fprintf(stderr, "host_test: cannot resolve %s\n", path);
        return false;
    }
    *full = buffer;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so what remains belongs to this
    // program.
    for (int i = 1; i < argc; i++) {
        std::string *folder = std::strcmp(argv[i], "--languages") == 0  ? &g_languages
                              : std::strcmp(argv[i], "--examples") == 0 ? &g_examples
                                                                        : NULL;
        // The value is consumed by ++i. A folder flag standing last has none and falls through to
        // the branches below, where it is not taken as a folder.
        if (folder && i + 1 < argc) {
            if (!FullPath(argv[++i], folder))
                return 2;
        } else if (std::strcmp(argv[i], "--expect-boxes") == 0) {
            g_expectBoxes = true;
        } else if (g_module.empty()) {
            if (!FullPath(argv[i], &g_module))
                return 2;
        } else {
            std::fprintf(stderr, "host_test: unexpected argument %s\n", argv[i]);
            return 2;
        }
    }
    // Checked before a test runs, so that a mistyped path gives one usage message instead of a
    // failed copy in test after test. The exit code 2 stays apart from the 1 that RUN_ALL_TESTS
    // returns for failed tests.
    if (g_module.empty() || GetFileAttributesA(g_module.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "usage: host_test PATH-OF-GENSYN.DLL [--expect-boxes] "
                             "[--languages DIR --examples DIR]\n");
        return 2;
    }
    std::printf("module %s%s\n", g_module.c_str(),
                g_expectBoxes ? ", message boxes expected" : "");
    return RUN_ALL_TESTS();
}
