// check and add through the real tool: what start-up would refuse, files
// that are no descriptions, the search path checked whole, installing into
// the user's folder.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "os/host_os.h"
#include "tool_fixture.h"

namespace {

// Drives check and add as a user would, in a home folder of the test's own, and compares their
// messages, exit status and the files they leave. Tables cover descriptions the module would
// refuse, paths that are no regular file, and names already taken in the languages folder. The
// tests look into the temporary and data folders afterwards, since a refused file must leave
// nothing there. The last test calls the bounded file reader directly, without the tool.
class Checking : public OwnHome {};

// Must draw no warning itself: NameNeverReadWarned compares the whole error output and expects the
// warning about the name alone. AddInstallsIntoTheUsersFolder relies on its keyword to see that
// the installed copy works.
const char kGood[] = "[FileTypes]\nTypes=*.go\n[Keywords]\nfunc\n";

// --- What start-up would refuse -------------------------------------------------------

struct RefusalCase {
    const char *name;
    const char *ini;
    // Starts with ":4:" or the like when one line is at fault, and with ": error" when the fault
    // is the whole file's, as with a missing section.
    const char *error; // after "lang.INI"
};

const RefusalCase kRefusalCases[] = {
    {"BeginningWithoutBar", "[FileTypes]\nTypes=*.c\n[Comments]\nBeginning={\n",
     ":4: error: the value of 'Beginning=' must end with '|'"},
    {"EndWithoutBar", "[FileTypes]\nTypes=*.c\n[Comments]\nBeginning={|\n; x\nEnd=}\n",
     ":6: error: the value of 'End=' must end with '|'"},
    {"BlankAfterBar", "[FileTypes]\nTypes=*.c\n[Comments]\nBeginning=/*| \n",
     ":4: error: the value of 'Beginning=' must end with '|'"},
    {"NoFileTypes", "[Keywords]\nx\n", ": error: no [FileTypes] section, so the module will not load it"},
    {"StringEscapeWithoutBar", "[FileTypes]\nTypes=*.c\n[Strings]\nBeginning=\"|\nEscape=\\\n",
     ":5: error: the value of 'Escape=' in [Strings] must end with '|'"},
    {"MultilineWithoutBar", "[FileTypes]\nTypes=*.c\n[Strings]\nMultiline=yes\n",
     ":4: error: the value of 'Multiline=' in [Strings] must end with '|'"},
    {"ByteOrderMark", "\xEF\xBB\xBF[FileTypes]\nTypes=*.c\n",
     ": error: no [FileTypes] section, so the module will not load it; add one with a Types= "
     "line (the file begins with a UTF-8 byte-order mark"},
};

class Refusals : public Checking, public ::testing::WithParamInterface<RefusalCase> {};

// The error names the file as the user gave it, never a copy's path.
TEST_P(Refusals, ErrorAtTheLineWithTheUsersPath)
{
    folder.Write("lang.INI", GetParam().ini);
    ToolResult r = Run({"check", "lang.INI"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("lang.INI") + GetParam().error), std::string::npos) << r.err;
    // Searching backwards from position 0 can only match there, so this asks that the output begin
    // with the name as given.
    EXPECT_EQ(r.err.rfind("lang.INI", 0), 0u) << r.err;
    // The tool's work folders have names starting this way, so a match would mean a copy's path
    // got into the message.
    EXPECT_EQ(r.err.find("gensyn-"), std::string::npos) << r.err;
    // The argument was relative, so the absolute folder must not turn up either.
    EXPECT_EQ(r.err.find(folder.path), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Checking, Refusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return info.param.name; });

// --- What is not a description ---------------------------------------------------------

enum Shape { FIFO, FOLDER, DEVICE, MISSING, HUGE };

struct FileCase {
    const char *name;
    Shape shape;
    // 2 where the path is no regular file at all, 1 where it is missing or too large.
    int status;
    const char *message;
};

const FileCase kFileCases[] = {
    {"Fifo", FIFO, 2, "f.INI: not a regular file\n"},
    {"Folder", FOLDER, 2, "f.INI: not a regular file (a folder)\n"},
    {"Device", DEVICE, 2, "/dev/zero: not a regular file\n"},
    {"Missing", MISSING, 1, "f.INI: No such file or directory\n"},
    {"LargerThanTheModuleReads", HUGE, 1, "f.INI: larger than the module can read (2 GiB)\n"},
};

class NotDescriptions : public Checking, public ::testing::WithParamInterface<FileCase> {};

// Told without blocking and before anything is copied.
TEST_P(NotDescriptions, RefusedUpFront)
{
    const FileCase &c = GetParam();
    std::string path = Path("f.INI"), arg = "f.INI";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a tool
    // that opened it plainly would hang.
    if (c.shape == FIFO) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    if (c.shape == FOLDER) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    // Reading this device never reaches an end, so it has to be refused by its kind and not by its
    // size. Nothing is created at f.INI in this case.
    if (c.shape == DEVICE)
        arg = "/dev/zero";
    if (c.shape == HUGE) {
        folder.Write("f.INI", "[FileTypes]\n");
        // 3 GiB is 3,221,225,472 bytes, over the limit of 2,147,483,648. The LL matters, as the
        // shift would overflow a 32-bit int, and the file must exist already, as truncate does not
        // create one.
        ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0); // sparse
    }
    // Both commands must refuse with the same words. The second run also meets the path as the
    // first left it.
    for (const char *command : {"check", "add"}) {
        ToolResult r = Run({command, arg});
        EXPECT_EQ(r.status, c.status) << command << r.err;
        // Equality, not a search: one message and nothing after it.
        EXPECT_EQ(r.err, "gensyn: " + std::string(c.message)) << command;
        EXPECT_TRUE(Listed("tmp").empty()) << command;
        EXPECT_TRUE(Listed("data").empty()) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(Checking, NotDescriptions, ::testing::ValuesIn(kFileCases),
                         [](const auto &info) { return info.param.name; });

TEST_F(Checking, NameNeverReadWarned)
{
    folder.Write("go.ini", kGood);
    ToolResult r = Run({"check", "go.ini"});
    EXPECT_EQ(r.status, 1);
    // Here the ending counts, since check judges the file under the name it has; add, below,
    // accepts the same name.
    EXPECT_EQ(r.err, "go.ini: warning: only names ending in '.INI' are read as descriptions, so "
                     "this one is never used: rename it to go.INI\n");
}

// With no file named: every description of the path, and the mistakes in
// its folders, each once.
TEST_F(Checking, SearchPathCheckedWhole)
{
    Mkdir("mine");
    folder.Write("mine/go.INI", kGood);
    folder.Write("mine/bad.INI", "[FileTypes]\nTypes=*.b\n[Comments]\nEnd=x\n");
    folder.Write("mine/old.ini", kGood);
    // With --quiet the clean file goes unmentioned on both outputs, while the error in bad.INI and
    // the misnamed old.ini are still told. Either would be a reason for status 1.
    ToolResult r = Run({"check", "--quiet", "--modules", Path("mine")});
    EXPECT_EQ(r.status, 1);
    // End= is the fourth line of bad.INI and its value lacks the closing bar.
    EXPECT_NE(r.err.find(Path("mine/bad.INI") + ":4: error: the value of 'End='"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(Path("mine/old.ini") + ": warning: not used"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("go.INI"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // The same search without --quiet, to show that go.INI was checked before and merely not
    // spoken of.
    r = Run({"check", "--modules", Path("mine")});
    EXPECT_NE(r.out.find(Path("mine/go.INI") + ": no problems found\n"), std::string::npos) << r.out;
}

// --- add ------------------------------------------------------------------------------

TEST_F(Checking, AddInstallsIntoTheUsersFolder)
{
    folder.Write("go.ini", kGood);
    folder.Write("a.go", "func\n");
    ToolResult r = Run({"add", "go.ini"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, ""); // its name is no matter once installed as go.INI
    std::string installed = Path("data/gensyn/languages/go.INI");
    EXPECT_EQ(r.out, "go.ini: added as " + installed + "\n");
    EXPECT_EQ(ReadFileBytes(installed), kGood);
    // The exact listing also proves that no work folder or half-written file stays beside the
    // description.
    EXPECT_EQ(Listed("data/gensyn/languages"), std::vector<std::string>{"go.INI"});
    // A second run, given no path to the description, colours the file: what add installed is
    // found by itself.
    r = Run({"tokens", "a.go"});
    EXPECT_EQ(r.out, "1:1 Keyword length=4 state=3 comment=0 \"func\"\n") << r.err;
}

TEST_F(Checking, AddRefusesWhatWouldNotLoad)
{
    folder.Write("bad.INI", "[FileTypes]\nTypes=*.b\n[Comments]\nBeginning=x\n");
    ToolResult r = Run({"add", "bad.INI"});
    EXPECT_EQ(r.status, 1);
    // Two messages in order: the reason, in check's words and with the line, then add's own
    // verdict on the file.
    EXPECT_EQ(r.err, "bad.INI:4: error: the value of 'Beginning=' must end with '|', so the module "
                     "will not load this description\n"
                     "gensyn: bad.INI: not added: the module would not load it\n");
    // Not even the empty gensyn folders may be made for a file that is refused.
    EXPECT_TRUE(Listed("data").empty());
}

struct AddOverCase {
    const char *name;
    // A shell command run from the test's folder, where L/ stands for the languages folder; empty
    // when nothing needs to be there.
    const char *there;               // made in the languages folder first
    std::vector<std::string> files;  // added
    const char *out;                 // with L for the languages folder
    const char *err;
    int status;
};

// In TwoDifferingInCase the folder starts empty: GO.INI goes in, and then go.INI collides with the
// file the same command has just added. The first stays installed, yet the status is 1.
const AddOverCase kAddOverCases[] = {
    // A link in the folder is replaced, never written through.
    {"LinkToAFile", "ln -s \"$PWD/notes.txt\" L/go.INI", {"go.INI"}, "go.INI: replaced L/go.INI\n", "", 0},
    {"DanglingLink", "ln -s \"$PWD/nowhere\" L/go.INI", {"go.INI"}, "go.INI: replaced L/go.INI\n", "", 0},
    {"AnotherDescription", "echo '[FileTypes]' >L/go.INI", {"go.INI"}, "go.INI: replaced L/go.INI\n", "", 0},
    {"TheSameDescription", "cp go.INI L/go.INI", {"go.INI"}, "go.INI: already installed as L/go.INI\n", "", 0},
    {"NameDifferingInCase", "cp go.INI L/GO.INI", {"go.INI"}, "",
     "gensyn: go.INI: not added: L/GO.INI is there, a name that differs only in case, and one of "
     "the two would never be used; remove it first\n", 1},
    {"TwoDifferingInCase", "", {"GO.INI", "go.INI"}, "GO.INI: added as L/GO.INI\n",
     "gensyn: go.INI: not added: L/GO.INI is there, a name that differs only in case, and one of "
     "the two would never be used; remove it first\n", 1},
};

class AddOver : public Checking, public ::testing::WithParamInterface<AddOverCase> {};

std::string WithFolder(std::string text, const std::string &folder)
{
    // Only the L is replaced and its slash kept. The search goes on behind the inserted path, so
    // an "L/" within that path is not replaced again. The table's texts must not contain "L/" with
    // another meaning.
    for (size_t at = text.find("L/"); at != std::string::npos; at = text.find("L/", at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

TEST_P(AddOver, WhatIsThere)
{
    folder.Write("go.INI", kGood);
    // Needs a file system that tells case apart; otherwise this would overwrite go.INI, and the
    // rows about case would mean nothing.
    folder.Write("GO.INI", kGood);
    folder.Write("notes.txt", "notes\n");
    std::string languages = Path("data/gensyn/languages");
    // Made beforehand because the row's command writes into it before add has had a chance to
    // create it.
    Mkdir("data/gensyn/languages");
    std::string there = WithFolder(GetParam().there, languages);
    // The shell rejects a line that ends in &&, so an empty command becomes ":", which does
    // nothing. The quotes cover only the cd: the languages path goes in bare, so it must hold no
    // blanks.
    std::string command = "cd '" + folder.path + "' && " + (there.empty() ? ":" : there);
    ASSERT_EQ(system(command.c_str()), 0);
    std::vector<std::string> args = {"add"};
    args.insert(args.end(), GetParam().files.begin(), GetParam().files.end());
    ToolResult r = Run(args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, WithFolder(GetParam().out, languages));
    EXPECT_EQ(r.err, WithFolder(GetParam().err, languages));
    // Had add written through the link of LinkToAFile, the description would now be in this file.
    EXPECT_EQ(ReadFileBytes(Path("notes.txt")), "notes\n");
    // Refused rows are left out: there L/GO.INI rightly remains and go.INI was not installed.
    if (GetParam().status == 0) {
        // Reading the file would follow a link and could still give the right bytes, so the kind
        // of the entry is checked first. This also catches a dangling link whose target add had
        // created.
        EXPECT_FALSE(HostIsLink((languages + "/go.INI").c_str()));
        EXPECT_EQ(ReadFileBytes(languages + "/go.INI"), kGood);
        EXPECT_EQ(Listed("data/gensyn/languages"), std::vector<std::string>{"go.INI"});
    }
}

INSTANTIATE_TEST_SUITE_P(Checking, AddOver, ::testing::ValuesIn(kAddOverCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Size and text come from one read to the end: a file whose size, as the
// system tells it, says nothing of what a read gives (as a file rewritten
// meanwhile) is read as it is, bounded all the same.
TEST(ReadRegular, SizeAndTextFromOneRead)
{
    char *bytes;
    size_t size;
    // The system reports this file's size as 0 although a read gives text, so a reader that
    // trusted the reported size would return nothing. The limit of 1 MiB is far above the real
    // length.
    ASSERT_EQ(HostReadRegular("/proc/self/status", 1 << 20, &bytes, &size), 0);
    std::string text(bytes, size);
    // The buffer belongs to the caller after a success; the text was copied out just before.
    free(bytes);
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
    // A length counted too large would bring zero bytes into the text, and strlen would stop short
    // at the first of them.
    EXPECT_EQ(strlen(text.c_str()), size);
    // The text is longer than 16 bytes, so the read must fail outright and not return a shortened
    // text, even though the reported size is within the limit.
    EXPECT_EQ(HostReadRegular("/proc/self/status", 16, &bytes, &size), -1);
    // Checked straight after the call, before anything else can change errno.
    EXPECT_EQ(errno, EFBIG);
}

} // namespace
