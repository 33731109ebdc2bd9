// Where languages come from and how one is chosen: the search path, the
// kept module copies, detection by name and by "#!" line, and the mistakes
// a folder can hold, through the real tool.
#include <elf.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "os/host_os.h"
#include "tool_fixture.h"

namespace {

// Tests lay out description folders under the test's own folder and then read two things back:
// what the tool printed, and which module copies it kept.
class Languages : public OwnHome {
  protected:
    // dir/name.INI, with no module copy beside it.
    void Describe(const std::string &dir, const std::string &name, const std::string &ini) const
    {
        // Several tests describe more than one language in the same folder, so Mkdir is called
        // again for a folder that is already there.
        Mkdir(dir);
        folder.Write(dir + "/" + name + ".INI", ini);
    }

    // One entry for each kept copy, so its size tells whether a run reused a copy or made a new
    // one.
    std::vector<std::string> CacheEntries() const { return Listed("cache/gensyn"); }
};

// A description with a single keyword. Giving each language its own word lets the output of
// 'tokens' tell which language was chosen. The detection text goes in as whole lines, such as
// "Names=Zedfile\nInterpreters=zed", and may be empty.
std::string Lang(const char *type, const char *keyword, const char *detection = "")
{
    return std::string("[FileTypes]\nTypes=") + type + "\n[Detection]\n" + detection +
           "\n[Keywords]\n" + keyword + "\n";
}

// Which of the words is a Keyword in tokens output.
std::string KeywordIn(const std::string &tokens)
{
    // Only the first Keyword counts: for ' Keyword "zkw"' the text between the quotes, zkw, is
    // returned. No Keyword gives an empty string, which equals none of the expected words.
    size_t at = tokens.find(" Keyword ");
    if (at == std::string::npos)
        return "";
    size_t quote = tokens.find('"', at);
    return tokens.substr(quote + 1, tokens.find('"', quote + 1) - quote - 1);
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    // Moves on by one character and not by the length of the match, so overlapping matches count
    // too: "aa" is in "aaa" twice.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// --- Choosing by name, extension and first line ----------------------------------

struct DetectCase {
    const char *name;
    const char *file;
    // Has to end with its own line break when there is one; an empty string leaves the words on
    // the first line.
    const char *firstLine; // before the words
    std::vector<std::string> options;
    const char *keyword; // of the language chosen
};

// zkw, pkw, skw and qkw stand for the languages zed, prose, snake and zzz that the test describes.
// So notes.txt gives zkw, because zed claims the whole name and that goes before prose's *.txt.
// For "snake3.11" the version is cut back to the "snake3" that is listed, and for "zed2.5" down to
// "zed".
const DetectCase kDetectCases[] = {
    {"Extension", "a.zed", "", {}, "zkw"},
    {"ExtensionFolded", "a.ZED", "", {}, "zkw"},
    {"WholeName", "Zedfile", "", {}, "zkw"},
    {"WholeNameBeforeExtension", "notes.txt", "", {}, "zkw"},
    {"ExtensionOfAnother", "other.txt", "", {}, "pkw"},
    {"Interpreter", "run", "#!/bin/zed\n", {}, "zkw"},
    {"InterpreterBlankAfterBang", "run", "#! /opt/zed -q\n", {}, "zkw"},
    {"InterpreterCrLf", "run", "#!/bin/zed\r\n", {}, "zkw"},
    {"Env", "run", "#!/usr/bin/env zedi\n", {}, "zkw"},
    {"EnvSplitString", "run", "#!/usr/bin/env -S zed -e\n", {}, "zkw"},
    {"EnvSetting", "run", "#!/usr/bin/env LC_ALL=C -i zed\n", {}, "zkw"},
    {"Busybox", "run", "#!/bin/busybox zedi -x\n", {}, "zkw"},
    {"VersionedMatchesMajor", "run", "#!/usr/bin/snake3.11\n", {}, "skw"},
    {"VersionedMatchesBare", "run", "#!/usr/bin/env zed2.5\n", {}, "zkw"},
    {"ExtensionBeforeInterpreter", "a.txt", "#!/bin/zed\n", {}, "pkw"},
    {"LanguageFolded", "a.none", "", {"-l", "ZED"}, "zkw"},
    {"LanguageByFileType", "a.none", "", {"-l", "txt"}, "pkw"},
    {"LanguageByFileTypeFolded", "a.none", "", {"--language", "ZED"}, "zkw"},
    {"ExtensionOnlyALaterOneClaims", "a.zz", "", {}, "qkw"},
    {"LanguageByFileTypeOnlyALaterOneClaims", "a.none", "", {"-l", "ZZ"}, "qkw"},
};

class Detect : public Languages, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(Detect, ChoosesTheLanguage)
{
    const DetectCase &c = GetParam();
    Describe("mine", "zed", Lang("*.zed", "zkw", "Names=Zedfile; notes.txt\nInterpreters=zed;zedi"));
    Describe("mine", "prose", Lang("*.txt", "pkw"));
    Describe("mine", "snake", Lang("*.snk", "skw", "Interpreters=snake3"));
    // Later in the folder's order, claiming what the others claim: the
    // first claimant keeps each claim.
    Describe("mine", "zzz", Lang("*.zed;*.TXT;*.zz", "qkw", "Names=zedfile\nInterpreters=ZED;snake3"));
    // The file holds the words of the four languages, so the one marked as a keyword depends on
    // the choice alone.
    folder.Write(c.file, std::string(c.firstLine) + "zkw pkw skw qkw\n");
    std::vector<std::string> args = {"tokens"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.file);
    ToolResult r = Run(args, {"GENSYN_PATH=" + Path("mine")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(KeywordIn(r.out), c.keyword) << r.out;
    // Claims that overlap are no reason for a message when a file is merely read.
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Languages, Detect, ::testing::ValuesIn(kDetectCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Languages, UnknownNameSuggestsTheNearest)
{
    // Two names begin like the mistyped one, so the tool has to pick the nearer: "zebar" is
    // "zebra" with its last two letters swapped.
    Describe("mine", "zebra", Lang("*.zb", "x"));
    Describe("mine", "zero", Lang("*.zr", "x"));
    ToolResult r = Run({"tokens", "-l", "zebar", "-"}, {"GENSYN_PATH=" + Path("mine")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("gensyn: zebar: no such language; did you mean 'zebra'?"),
              std::string::npos)
        << r.err;
    r = Run({"tokens", "-l", "qqqqqqq", "-"}, {"GENSYN_PATH=" + Path("mine")});
    // With no name near enough the message points to the list instead. The whole of the error
    // output is compared, so no suggestion can stand beside it.
    EXPECT_EQ(r.err, "gensyn: qqqqqqq: no such language (see 'gensyn languages')\n");
}

// --- The search path ----------------------------------------------------------------

struct PathCase {
    const char *name;
    // Put before the file name, as in the detection cases.
    std::vector<std::string> options;
    std::vector<std::string> env; // {dir} is the test's folder
    const char *keyword;          // of the "dup" language that wins
};

// akw and bkw come from the folders a and b, ukw from the user's folder under XDG_DATA_HOME, and
// hkw from the one under HOME, which is used when XDG_DATA_HOME is empty.
const PathCase kPathCases[] = {
    {"OptionBeforeVariable", {"--modules", "b"}, {"GENSYN_PATH={dir}/a"}, "bkw"},
    {"PathInOrder", {}, {"GENSYN_PATH={dir}/a:{dir}/b"}, "akw"},
    {"PathInOrderReversed", {}, {"GENSYN_PATH={dir}/b:{dir}/a"}, "bkw"},
    {"EmptyPathEntriesSkipped", {}, {"GENSYN_PATH=::{dir}/b:"}, "bkw"},
    {"PathBeforeOlderVariable", {}, {"GENSYN_PATH={dir}/a", "GENSYN_MODULES={dir}/b"}, "akw"},
    {"OlderVariableBeforeUserFolder", {}, {"GENSYN_MODULES={dir}/b"}, "bkw"},
    {"UserFolder", {}, {}, "ukw"},
    {"UserFolderWithoutXdg", {}, {"XDG_DATA_HOME="}, "hkw"},
};

class SearchPath : public Languages, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SearchPath, EarlierOverridesLater)
{
    const PathCase &c = GetParam();
    // The same language in four folders, told apart only by its keyword. The four are there in
    // every case, so a case shows which folder wins and not just which one exists.
    Describe("a", "dup", Lang("*.dup", "akw"));
    Describe("b", "dup", Lang("*.dup", "bkw"));
    Describe("data/gensyn/languages", "dup", Lang("*.dup", "ukw"));
    Describe("home/.local/share/gensyn/languages", "dup", Lang("*.dup", "hkw"));
    folder.Write("x.dup", "akw bkw ukw hkw\n");
    std::vector<std::string> args = {"tokens"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("x.dup");
    std::vector<std::string> env;
    // A copy of the setting, since the table is constant and the marker is replaced in place.
    for (std::string setting : c.env) {
        // Replaces each marker, as a path list can hold more than one: "{dir}/a:{dir}/b" takes two
        // rounds. The 5 below is the length of "{dir}".
        for (size_t at; (at = setting.find("{dir}")) != std::string::npos;)
            setting.replace(at, 5, folder.path);
        env.push_back(setting);
    }
    ToolResult r = Run(args, env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(KeywordIn(r.out), c.keyword) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchPath, ::testing::ValuesIn(kPathCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Languages, UserDescriptionOverridesThePacksWhateverItsCase)
{
    // A capital C against the pack's c: the two names count as one language, and the user's wins.
    Describe("data/gensyn/languages", "C", Lang("*.c", "ukw"));
    folder.Write("x.c", "int ukw\n");
    ToolResult r = Run({"tokens", "x.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(KeywordIn(r.out), "ukw") << r.out;
    // The list tells it from both sides: the user's entry says what it overrides, and the pack's
    // entry says which file overrides it.
    r = Run({"languages"});
    EXPECT_NE(r.out.find(Path("data/gensyn/languages") + " (your folder):\n  C            c (overrides "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  c            (overridden by " + Path("data/gensyn/languages/C.INI") + ")"),
              std::string::npos)
        << r.out;
}

TEST_F(Languages, ListsFoldersInOrderWithClaimsTakenEarlier)
{
    // Both folders claim *.two. The one given first keeps it, and the other's line still lists it
    // with a note on where it goes.
    Describe("a", "first", Lang("*.one;*.two", "x", "Names=Onefile\nInterpreters=one"));
    Describe("b", "second", Lang("*.two;*.three", "x"));
    ToolResult r = Run({"languages", "--modules", Path("a"), "--modules", Path("b")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string a = Path("a") + " (--modules):\n  first        one two Onefile #!one\n";
    std::string b = Path("b") + " (--modules):\n  second       two three (two goes to first)\n";
    // Searching for the two blocks joined together checks that they follow each other directly and
    // in the order of the options.
    EXPECT_NE(r.out.find(a + b), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" (the pack):\n"), std::string::npos) << r.out;
    // A claim taken by an earlier folder is told in the list alone, not as a warning.
    EXPECT_EQ(r.err.find("first"), std::string::npos) << r.err;
}

// A description that cannot be read is named once, by every command: a
// read error (the link to a file whose every read fails), and, where the
// user's permissions hold (not as root), a description no one may read.
TEST_F(Languages, UnreadableDescriptionSaidOnceByEveryCommand)
{
    Describe("mine", "ok", Lang("*.ok", "okw"));
    folder.Write("a.rr", "rrw\n");
    std::vector<std::pair<std::string, std::string>> ways = {{"link", "Input/output error"}};
    // Root may read a file whatever its permissions, so this way would raise no error there.
    if (geteuid() != 0)
        ways.push_back({"chmod", "Permission denied"});
    for (const auto &way : ways) {
        std::string path = Path("mine/rr.INI");
        // Clears what the round before left. Without it the next Write would go through the link
        // to its target. In the first round there is nothing to remove, and the result is not
        // looked at.
        unlink(path.c_str());
        if (way.first == "link") {
            // The link opens without trouble, but reading starts at address 0 of the process,
            // where nothing is mapped, and fails with an input/output error. This tests a failed
            // read, apart from a failed open.
            ASSERT_EQ(symlink("/proc/self/mem", path.c_str()), 0);
        } else {
            folder.Write("mine/rr.INI", Lang("*.rr", "rrw"));
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
        }
        std::string said = path + ": " + way.second + "; the rr language is not available";
        const std::vector<std::vector<std::string>> calls = {
            {"show", "a.rr"}, {"tokens", "a.rr"}, {"html", "a.rr"}, {"languages"}};
        for (const std::vector<std::string> &args : calls) {
            ToolResult r = Run(args, {"GENSYN_PATH=" + Path("mine")});
            size_t at = r.err.find(said);
            EXPECT_NE(at, std::string::npos) << way.first << " " << args[0] << ": " << r.err;
            // The search goes on one character after the first match, so a second copy of the
            // message anywhere later is a failure.
            EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << args[0] << ": " << r.err;
        }
        ToolResult r = Run({"check"}, {"GENSYN_PATH=" + Path("mine")});
        // 'check' words the rest of its message differently, so only the path and the reason are
        // looked for.
        size_t at = r.err.find(path + ": " + way.second);
        EXPECT_NE(at, std::string::npos) << way.first << " check: " << r.err;
        EXPECT_EQ(r.err.find(path + ": ", at + 1), std::string::npos) << r.err;
        chmod(path.c_str(), 0644);
    }
}

TEST_F(Languages, ListWriteErrorFails)
{
    // Every write to /dev/full fails for lack of space, so a tool that does not look at the result
    // of its output would end with 0.
    std::string command = std::string("env -i HOME=") + folder.path + " '" + GENSYN_TOOL +
                          "' languages >/dev/full 2>/dev/null";
    int status = system(command.c_str());
    // system returns a wait status; the exit code is meaningful only after a normal exit, not
    // after a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

// --- Kept copies of the module -------------------------------------------------------

TEST_F(Languages, CopyKeptAndReusedWhileTheDescriptionIsUnchanged)
{
    Describe("mine", "zed", Lang("*.zed", "zkw"));
    folder.Write("a.zed", "zkw\n");
    std::vector<std::string> env = {"GENSYN_PATH=" + Path("mine")};
    ASSERT_EQ(Run({"tokens", "a.zed"}, env).status, 0);
    std::vector<std::string> first = CacheEntries();
    ASSERT_EQ(first.size(), 1u);
    struct stat before, after;
    // An entry is a folder, and the copy in it is named after the language.
    std::string module = Path("cache/gensyn/" + first[0] + "/zed" HOST_MODULE_SUFFIX);
    ASSERT_EQ(stat(module.c_str(), &before), 0);
    ToolResult r = Run({"tokens", "a.zed"}, env);
    EXPECT_EQ(KeywordIn(r.out), "zkw");
    ASSERT_EQ(stat(module.c_str(), &after), 0);
    // The same inode means the file was left in place; a copy made anew and moved over it would
    // have another number.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(CacheEntries(), first);

    // The same name with other contents: the old copy must not answer for it.
    Describe("mine", "zed", Lang("*.zed", "other"));
    folder.Write("a.zed", "other\n");
    r = Run({"tokens", "a.zed"}, env);
    EXPECT_EQ(KeywordIn(r.out), "other") << r.out;
    // The changed description gets an entry of its own, and the earlier one stays.
    EXPECT_EQ(CacheEntries().size(), 2u);
}

// Runs racing to make the same copy each get a whole one, and one is kept.
TEST_F(Languages, ParallelRunsShareOneWholeCopy)
{
    Describe("mine", "zed", Lang("*.zed", "zkw"));
    folder.Write("a.zed", "zkw\n");
    std::string env = "env -i HOME=" + Path("home") + " XDG_CACHE_HOME=" + Path("cache") +
                      " GENSYN_PATH=" + Path("mine");
    // Eight runs start in the background with the cache still empty. Each has its own output file,
    // while the exit codes are appended to one; 'wait' holds the shell until the last has ended.
    std::string command = "cd '" + folder.path + "' && for i in 1 2 3 4 5 6 7 8; do (" + env +
                          " '" + GENSYN_TOOL + "' tokens a.zed >out$i 2>&1; echo $? >>status) & " +
                          "done; wait";
    ASSERT_EQ(system(command.c_str()), 0);
    // Eight zeros and nothing else: each run ended, and each with success.
    EXPECT_EQ(ReadFileBytes(Path("status")), "0\n0\n0\n0\n0\n0\n0\n0\n");
    for (int i = 1; i <= 8; i++)
        EXPECT_EQ(KeywordIn(ReadFileBytes(Path("out" + std::to_string(i)))), "zkw") << i;
    std::vector<std::string> entries = CacheEntries();
    // A single entry also means that no run left a half-made or temporary one beside it.
    ASSERT_EQ(entries.size(), 1u) << entries[0] << " " << entries[1];
    EXPECT_EQ(entries[0].size(), 32u);
}

TEST_F(Languages, WithoutACacheFolderNothingIsLeftBehind)
{
    Describe("mine", "zed", Lang("*.zed", "zkw"));
    folder.Write("a.zed", "zkw\n");
    // With these three empty there is no place to keep a copy. The language must work all the
    // same, and the test's tmp folder must be empty afterwards.
    ToolResult r = Run({"tokens", "a.zed"},
                       {"GENSYN_PATH=" + Path("mine"), "HOME=", "XDG_CACHE_HOME=", "XDG_DATA_HOME="});
    EXPECT_EQ(KeywordIn(r.out), "zkw") << r.err;
    std::vector<std::string> left = Listed("tmp");
    EXPECT_TRUE(left.empty()) << left[0];
}

// A link standing in for a module copy gets the description beside the
// link, not the one beside its target.
TEST_F(Languages, LinkedModuleUsesTheDescriptionBesideTheLink)
{
    Describe("elsewhere", "real", Lang("*.real", "rkw"));
    // A real module, so that the link leads to something that loads; only the description beside
    // it is in question.
    ASSERT_EQ(CopyFileBytes(GENSYN_MODULE, Path("elsewhere/real" HOST_MODULE_SUFFIX)), 0);
    Describe("mine", "lnk", Lang("*.lnk", "lkw"));
    ASSERT_EQ(symlink(Path("elsewhere/real" HOST_MODULE_SUFFIX).c_str(),
                      Path("mine/lnk" HOST_MODULE_SUFFIX).c_str()),
              0);
    // Holds the keywords of both descriptions. The one marked shows which of them the module read.
    folder.Write("a.lnk", "rkw lkw\n");
    ToolResult r = Run({"tokens", "a.lnk"}, {"GENSYN_PATH=" + Path("mine")});
    EXPECT_EQ(KeywordIn(r.out), "lkw") << r.out << r.err;
}

// A module is checked from its first block, where its headers lie, unless
// they go on past it: then from the whole file, as before.
TEST_F(Languages, HeadersPastTheFirstBlockAreReadWhole)
{
    struct Moved {
        const char *name;
        bool segmentPastTheEnd;
        // Part of the error message expected when the module is refused.
        const char *said; // null: it loads
    };
    const Moved cases[] = {
        {"Sound", false, nullptr},
        {"SegmentPastTheEnd", true, "cut short: a part the loader maps lies past its end"},
    };
    for (const Moved &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so neither finds the module of the other.
        std::string folderName = std::string("moved") + c.name;
        Describe(folderName, "mv", Lang("*.mv", "mkw"));
        std::string bytes = ReadFileBytes(GENSYN_MODULE);
        Elf64_Ehdr header;
        // The program header table is put at the end of the file below. This size makes sure that
        // the end lies well past the first block.
        ASSERT_GT(bytes.size(), 2u * MODULE_HEAD);
        // Copied out and not cast, since the bytes of a string need not be aligned for the
        // structure.
        memcpy(&header, bytes.data(), sizeof header);
        ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
        // The program headers as they are in the module, to be changed here and appended.
        std::string table = bytes.substr(header.e_phoff, (size_t)header.e_phnum * sizeof(Elf64_Phdr));
        // The sound case skips the loop and gets its table back unchanged.
        for (size_t i = 0; c.segmentPastTheEnd && i < header.e_phnum; i++) {
            Elf64_Phdr segment;
            memcpy(&segment, &table[i * sizeof segment], sizeof segment);
            // Only the parts the loader maps are stretched. Growing one by the size of the whole
            // file puts its end past the end of that file.
            if (segment.p_type == PT_LOAD)
                segment.p_filesz += bytes.size();
            memcpy(&table[i * sizeof segment], &segment, sizeof segment);
        }
        header.e_phoff = bytes.size(); // the table again, at the end
        // The table's old place keeps its bytes, but the header no longer points there.
        memcpy(&bytes[0], &header, sizeof header);
        folder.Write(folderName + "/mv" HOST_MODULE_SUFFIX, bytes + table);
        folder.Write("a.mv", "mkw\n");
        ToolResult r = Run({"tokens", "a.mv"}, {"GENSYN_PATH=" + Path(folderName)});
        if (c.said == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(KeywordIn(r.out), "mkw") << r.err;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
    }
}

// --- Mistakes in a folder -----------------------------------------------------------

enum Make { TEXT, FIFO, MODULE, CUT_MODULE, SPARSE };

struct MistakeCase {
    const char *name;
    // The order matters little to the tool, but each name needs its suffix here, since it is used
    // as it stands.
    std::vector<std::pair<std::string, Make>> files; // in mine/; TEXT files hold kBad
    // Looked for as a part of the error output, so a row may give just the piece that matters.
    const char *said;                                // by 'languages', once
    int status;                                      // of 'languages'
};

// The fault is on the fourth line: the value "{" does not end with '|'. The ":4:" in the expected
// messages is this line.
const char kBad[] = "[FileTypes]\nTypes=*.bad\n[Comments]\nBeginning={\n";

// A file that is merely passed over with a remark leaves the status at 0; a description that is
// refused, or a module that cannot be used, makes it 1.
const MistakeCase kMistakeCases[] = {
    {"LowerCaseExtension", {{"go.ini", TEXT}}, "mine/go.ini: not used: only names ending in '.INI' "
                                               "are read as descriptions; rename it to go.INI", 0},
    {"MixedCaseExtension", {{"Go.Ini", TEXT}}, "rename it to Go.INI", 0},
    {"ModuleWithoutDescription", {{"lone" HOST_MODULE_SUFFIX, MODULE}},
     "mine/lone" HOST_MODULE_SUFFIX ": a module copy without its description lone.INI beside it", 0},
    {"RefusedDescription", {{"bad.INI", TEXT}},
     "mine/bad.INI:4: error: the value of 'Beginning=' must end with '|'", 1},
    {"FifoModule", {{"pipe.INI", TEXT}, {"pipe" HOST_MODULE_SUFFIX, FIFO}},
     "mine/pipe" HOST_MODULE_SUFFIX ": not a regular file; the pipe language is not available", 1},
    {"CutModule", {{"cut.INI", TEXT}, {"cut" HOST_MODULE_SUFFIX, CUT_MODULE}},
     "mine/cut" HOST_MODULE_SUFFIX ": cut short", 1},
    {"FifoDescription", {{"f.INI", FIFO}}, "mine/f.INI: not a regular file; skipped", 0},
    {"HugeDescription", {{"huge.INI", SPARSE}}, "mine/huge.INI: larger than 16 MiB", 1},
};

class Mistakes : public Languages, public ::testing::WithParamInterface<MistakeCase> {
  protected:
    // Inside the class the name Make means this function and hides the enumeration, so the kind
    // comes in as an int. It returns nothing because the ASSERT macros leave the function with a
    // plain return.
    void Make(const std::string &name, int how)
    {
        std::string path = Path("mine/" + name);
        if (how == TEXT) {
            // A sound description where the case is about the module.
            bool aboutModule = GetParam().status == 1 && std::string(GetParam().name) != "RefusedDescription";
            // Where the description should not be read at all, as with go.ini, the bad text is a
            // trap: reading it would bring an error and change the status.
            folder.Write("mine/" + name, aboutModule ? Lang("*.bad", "k") : kBad);
        } else if (how == SPARSE) { // 3 GB, never read for a file of another language
            folder.Write("mine/" + name, kBad);
            // Extending the file leaves a hole, so it takes hardly any room on disk. The LL is
            // needed because 3 << 30 does not fit an int of 32 bits.
            ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
        } else if (how == FIFO) {
            // Opening a pipe to read waits for a writer, and there is none: a tool that opened it
            // without looking at its type first would hang.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else {
            ASSERT_EQ(CopyFileBytes(GENSYN_MODULE, path), 0);
            if (how == CUT_MODULE) {
                // Keeps the ELF header, which is at the start, and cuts off what follows the first
                // 4096 bytes.
                ASSERT_EQ(truncate(path.c_str(), 4096), 0);
            }
        }
    }
};

TEST_P(Mistakes, SaidOnceByLanguagesAndNeverByOtherCommands)
{
    const MistakeCase &c = GetParam();
    // Comes before Make, which puts pipes and module copies into the folder without creating it.
    Mkdir("mine");
    for (const auto &file : c.files)
        Make(file.first, file.second);
    // A sound language beside the mistake, to show below that it is not affected.
    Describe("mine", "fine", Lang("*.fine", "fkw"));
    std::vector<std::string> env = {"GENSYN_PATH=" + Path("mine")};

    ToolResult r = Run({"languages"}, env);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(Count(r.err, c.said), 1u) << r.err;

    folder.Write("a.fine", "fkw\n");
    // The file belongs to the sound language, so the mistake beside it is none of its business:
    // the text comes out whole and the error output stays empty.
    r = Run({"show", "a.fine"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "fkw\n");
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Languages, Mistakes, ::testing::ValuesIn(kMistakeCases),
                         [](const auto &info) { return info.param.name; });

// A module suffix in another case is no module copy on a system whose
// names have case: the description gets a kept copy instead.
TEST_F(Languages, ModuleSuffixMatchedExactly)
{
    Describe("mine", "k", Lang("*.k", "kkw"));
    // If this were taken for the module, the language could not load and the run would fail.
    folder.Write("mine/k.SO", "not a module");
    folder.Write("a.k", "kkw\n");
    ToolResult r = Run({"tokens", "a.k"}, {"GENSYN_PATH=" + Path("mine")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(KeywordIn(r.out), "kkw");
}

TEST_F(Languages, NamedLanguageThatWillNotLoad)
{
    Describe("mine", "bad", kBad);
    ToolResult r = Run({"tokens", "-l", "bad", "-"}, {"GENSYN_PATH=" + Path("mine")});
    // Status 1, where a name that no language has gives 2: the language is known here but its
    // description is refused.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Count(r.err, "bad.INI:4: error:"), 1u) << r.err;
}

// A language that will not load is its own files' problem, said once.
TEST_F(Languages, BrokenLanguageSaidOnceForItsOwnFiles)
{
    Describe("mine", "bad", kBad);
    Describe("mine", "fine", Lang("*.fine", "fkw"));
    folder.Write("a.bad", "x\n");
    folder.Write("b.bad", "y\n");
    folder.Write("c.fine", "fkw\n");
    // The broken language's files stand on both sides of the good one, so the run has to go on
    // after the first trouble and meet the same language again.
    ToolResult r = Run({"show", "a.bad", "c.fine", "b.bad"}, {"GENSYN_PATH=" + Path("mine")});
    EXPECT_EQ(r.status, 1);
    // The files of the broken language are still printed, in their place, though the run ends with
    // 1.
    EXPECT_EQ(r.out, "x\nfkw\ny\n");
    // Comparing the whole error output shows that two files of one broken language bring one
    // message.
    EXPECT_EQ(r.err, Path("mine/bad.INI") +
                         ":4: error: the value of 'Beginning=' must end with '|', so the module "
                         "will not load this description\n");
    r = Run({"html", "-o", "page.html", "a.bad", "c.fine"}, {"GENSYN_PATH=" + Path("mine")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Count(r.err, "bad.INI:4: error:"), 1u) << r.err;
    // The page is written in spite of status 1, and the sound file is on it.
    EXPECT_NE(ReadFileBytes(Path("page.html")).find("fkw"), std::string::npos);
}

} // namespace
