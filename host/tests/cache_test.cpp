// The places module copies go, the cache first: nothing there the tool did
// not make is removed, followed or run; a copy that goes or changes before
// it is loaded is made again; a folder the system will not load from is
// said and passed over; and nothing is left behind, even by a run that
// was stopped.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "languages/language.h"
#include "languages/module_cache.h"
#include "os/host_os.h"
#include "tool_fixture.h"

namespace {

const char kZed[] = "[FileTypes]\nTypes=*.zed\n[Keywords]\nzkw\n";

class Cache : public OwnHome {
  protected:
    void SetUp() override
    {
        Mkdir("mine");
        folder.Write("mine/zed.INI", kZed);
        folder.Write("a.zed", "zkw\n");
    }

    ToolResult Tokens(std::vector<std::string> env = {})
    {
        env.push_back("GENSYN_PATH=" + Path("mine"));
        return Run({"tokens", "a.zed"}, env);
    }

    void Shell(const std::string &command) const
    {
        std::string in = "cd '" + folder.path + "' && " + command;
        ASSERT_EQ(system(in.c_str()), 0) << command;
    }

    bool Exists(const std::string &name) const
    {
        struct stat info;
        return lstat(Path(name).c_str(), &info) == 0;
    }
};

bool Coloured(const ToolResult &r) { return r.out.find("Keyword length=3") != std::string::npos; }

// A process number no process has: one that has just ended.
long DeadProcess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, NULL, 0);
    return (long)child;
}

// --- Links and folders that are not the tool's ------------------------------------------

struct LinkCase {
    const char *name;
    const char *link; // in the cache, to a folder of the user's, older than any copy
};

const LinkCase kLinkCases[] = {
    {"NamedAsALeftover", "gensyn-x"},
    {"NamedAsACopyBeyondTheKept", "0123456789abcdef0123456789abcdef"},
};

class CacheLinks : public Cache, public ::testing::WithParamInterface<LinkCase> {};

// Pruning lists and removes what is in an entry: through a link, that is
// the user's folder.
TEST_P(CacheLinks, NeverFollowedWhenPruning)
{
    Shell("mkdir -p p cache/gensyn && echo thesis >p/t.txt && : >p/zed" HOST_MODULE_SUFFIX);
    for (int i = 0; i < CACHE_COPIES_KEPT + 1; i++)
        Shell("d=cache/gensyn/$(printf 'c%031x' " + std::to_string(i) +
              ") && mkdir $d && : >$d/x.INI && touch -d 2021-01-01 $d");
    Shell("ln -s \"$PWD/p\" cache/gensyn/" + std::string(GetParam().link) +
          " && touch -d 2020-01-01 p && touch -h -d 2020-01-01 cache/gensyn/" + GetParam().link);
    ToolResult r = Tokens();
    EXPECT_TRUE(Coloured(r)) << r.err;
    EXPECT_EQ(ReadFileBytes(Path("p/t.txt")), "thesis\n");
    EXPECT_TRUE(Exists("p/zed" HOST_MODULE_SUFFIX));
    EXPECT_TRUE(Exists(std::string("cache/gensyn/") + GetParam().link));
}

INSTANTIATE_TEST_SUITE_P(Cache, CacheLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ForeignCase {
    const char *name;
    const char *make; // done to the cache folder before the run
    const char *why;
    bool needsRoot;
};

const ForeignCase kForeignCases[] = {
    {"OthersCanWrite", "chmod 0777 cache/gensyn", "others can write in it", false},
    {"GroupCanWrite", "chmod 0770 cache/gensyn", "others can write in it", false},
    {"AnotherUsers", "chown nobody cache/gensyn", "owned by another user", true},
    {"ALinkToAnotherUsers", "mkdir shared && chown nobody shared && rmdir cache/gensyn && "
                            "ln -s \"$PWD/shared\" cache/gensyn",
     "owned by another user", true},
};

class ForeignCache : public Cache, public ::testing::WithParamInterface<ForeignCase> {};

// As ssh does with its folder: one that others can change is not used,
// and the run says so and colours through a temporary copy.
TEST_P(ForeignCache, NotUsedAndSaid)
{
    if (GetParam().needsRoot && geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    Shell(std::string("mkdir -p cache/gensyn && ") + GetParam().make);
    ToolResult r = Tokens();
    EXPECT_TRUE(Coloured(r)) << r.err;
    EXPECT_EQ(r.err, "gensyn: " + Path("cache/gensyn") + ": not used for copies of the module: " +
                         GetParam().why + "; it must be yours alone\n");
    EXPECT_TRUE(Listed("cache/gensyn").empty());
    EXPECT_TRUE(Listed("tmp").empty());
}

INSTANTIATE_TEST_SUITE_P(Cache, ForeignCache, ::testing::ValuesIn(kForeignCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Another process between the steps of a load ------------------------------------------

// What the stand-in does, and to which copy.
std::string s_intruder;
int s_step;
void (*s_act)(const char *module);

void Swap(const char *module)
{
    std::string beside = std::string(module) + ".swap";
    ASSERT_EQ(CopyFileBytes(s_intruder, beside), 0);
    ASSERT_EQ(chmod(beside.c_str(), 0755), 0);
    ASSERT_EQ(rename(beside.c_str(), module), 0);
}

// As another run's pruning would.
void Evict(const char *module)
{
    std::string entry = module;
    entry.erase(entry.rfind('/'));
    ASSERT_EQ(HostRemoveTree(entry.c_str()), 0);
}

void StandIn(int step, const char *module)
{
    if (step == s_step && s_act) {
        s_act(module);
        s_act = NULL; // once
    }
}

struct StandInCase {
    const char *name;
    int step;
    void (*act)(const char *module);
};

const StandInCase kStandInCases[] = {
    {"SwappedOnceChecked", LOAD_CHECKED, Swap},
    {"SwappedOnceChosen", LOAD_CHOSEN, Swap},
    {"EvictedOnceChosen", LOAD_CHOSEN, Evict},
};

class StandIns : public Cache, public ::testing::WithParamInterface<StandInCase> {
  protected:
    // The test's process is the run: its folders are the test's own.
    const char *k_variables[4] = {"HOME", "XDG_CACHE_HOME", "TMPDIR", "GENSYN_INTRUDER_MARK"};
    std::vector<std::pair<bool, std::string>> saved;

    void SetUp() override
    {
        Cache::SetUp();
        Mkdir("tmp");
        const std::string values[4] = {Path("home"), Path("cache"), Path("tmp"),
                                       Path("intruder-ran")};
        for (int i = 0; i < 4; i++) {
            const char *was = getenv(k_variables[i]);
            saved.push_back({was != NULL, was ? was : ""});
            setenv(k_variables[i], values[i].c_str(), 1);
        }
    }

    void TearDown() override
    {
        g_loadStandIn = NULL;
        ForgetCopyPlaces();
        for (int i = 0; i < 4; i++) {
            if (saved[(size_t)i].first)
                setenv(k_variables[i], saved[(size_t)i].second.c_str(), 1);
            else
                unsetenv(k_variables[i]);
        }
    }
};

// The copy the tool checked is the one loaded, and one that goes or
// changes before it is opened is made again: the language loads, and what
// was put in its place never runs.
TEST_P(StandIns, LoadWhatWasChecked)
{
    s_intruder = GENSYN_INTRUDER;
    for (int run = 0; run < 2; run++) { // a copy made, then one found in the cache
        ForgetCopyPlaces();
        s_step = GetParam().step;
        s_act = GetParam().act;
        g_loadStandIn = StandIn;
        Language language;
        ASSERT_EQ(LoadModuleCopy(GENSYN_MODULE, "zed", kZed, strlen(kZed), NULL, COPY_CACHED,
                                 Path("mine/zed.INI"), &language),
                  LOAD_DONE)
            << run;
        EXPECT_NE(language.getToken, nullptr);
        UnloadLanguage(&language);
        ReleaseTemporaryCopies();
        EXPECT_FALSE(Exists("intruder-ran")) << run;
    }
    EXPECT_TRUE(Listed("tmp").empty());
}

INSTANTIATE_TEST_SUITE_P(Cache, StandIns, ::testing::ValuesIn(kStandInCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- The tool's loader ----------------------------------------------------------------------

// A module's start-up runs once however often it is loaded, and its end
// only with the last free: a second load freed leaves the first one whole.
TEST_F(Cache, ModuleLoadedTwiceKeepsItsTablesUntilTheLastFree)
{
    std::string module = Path("mine/zed" HOST_MODULE_SUFFIX);
    ASSERT_EQ(CopyFileBytes(GENSYN_MODULE, module), 0);
    void *first = HostLoadModule(module.c_str());
    ASSERT_NE(first, nullptr);
    void *second = HostLoadModule(module.c_str());
    ASSERT_EQ(second, first);
    HostFreeModule(second);
    GetSyntaxProc getSyntax = (GetSyntaxProc)HostModuleSymbol(first, "GetSyntax");
    ASSERT_NE(getSyntax, nullptr);
    int32_t count;
    StyleEntry *styles;
    const char *types = getSyntax(&count, &styles);
    ASSERT_NE(types, nullptr);
    EXPECT_STREQ(types, "zed");
    HostFreeModule(first);
}

// A copy whose start-up refuses its description does not load, and the
// loader is not blamed for it.
TEST_F(Cache, ModuleThatDeclinesIsNotLoaded)
{
    folder.Write("mine/bad.INI", "[Keywords]\nx\n");
    std::string module = Path("mine/bad" HOST_MODULE_SUFFIX);
    ASSERT_EQ(CopyFileBytes(GENSYN_MODULE, module), 0);
    HostClearLoaderError();
    EXPECT_EQ(HostLoadModule(module.c_str()), nullptr);
    char said[256];
    EXPECT_EQ(HostLoaderError(said, sizeof said), 0);
}

// --- The bound, and runs that share the cache ----------------------------------------------

struct BoundCase {
    const char *name;
    bool aged; // each copy made long before the next
    size_t kept;
};

const BoundCase kBoundCases[] = {
    {"OldCopiesGo", true, CACHE_COPIES_KEPT},
    // Any of them may be about to be loaded by another run.
    {"CopiesUsedInTheLastMinutesStay", false, CACHE_COPIES_KEPT + 6},
};

class Bound : public Cache, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(Bound, BeyondTheBound)
{
    for (int i = 0; i < CACHE_COPIES_KEPT + 6; i++) {
        std::string n = std::to_string(i);
        folder.Write("mine/l" + n + ".INI", "[FileTypes]\nTypes=*.e" + n + "\n[Keywords]\nk\n");
        folder.Write("f.e" + n, "k\n");
        ASSERT_EQ(Run({"tokens", "f.e" + n}, {"GENSYN_PATH=" + Path("mine")}).status, 0);
        if (GetParam().aged)
            Shell("touch -d 2020-01-01 cache/gensyn/*");
    }
    EXPECT_EQ(Listed("cache/gensyn").size(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cache, Bound, ::testing::ValuesIn(kBoundCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Folders the system will not load from --------------------------------------------------

struct NoexecCase {
    const char *name;
    const char *mounted; // noexec
    std::vector<std::string> args;
    const char *out; // in what the command writes
};

const NoexecCase kNoexecCases[] = {
    {"Cache", "cache", {"tokens", "a.zed"}, "1:1 Keyword length=3"},
    {"TemporaryForCheck", "tmp", {"check", "mine/zed.INI"}, "mine/zed.INI: no problems found"},
    {"TemporaryForAdd", "tmp", {"add", "mine/zed.INI"}, "mine/zed.INI: added as "},
};

class Noexec : public Cache, public ::testing::WithParamInterface<NoexecCase> {};

// A failed load there is the system's, not the module refusing the
// description: the system's words and the folder are said, and another
// folder is used.
TEST_P(Noexec, SaidAndPassedOver)
{
    if (system("unshare -rm sh -c 'mount -t tmpfs -o noexec tmpfs /mnt' 2>/dev/null") != 0)
        GTEST_SKIP() << "cannot mount a noexec folder here";
    Mkdir("cache");
    Mkdir("tmp");
    std::string mounted = Path(GetParam().mounted);
    ToolCall call;
    call.wrapper = "unshare -rm sh -c 'mount -t tmpfs -o noexec tmpfs \"$0\" && exec \"$@\"' '" +
                   mounted + "'";
    call.args = GetParam().args;
    call.env = {"HOME=" + Path("home"), "XDG_CACHE_HOME=" + Path("cache"),
                "XDG_DATA_HOME=" + Path("data"), "TMPDIR=" + Path("tmp"),
                "GENSYN_PATH=" + Path("mine")};
    call.seconds = 60;
    ToolResult r = RunTool(folder.path, call);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(GetParam().out), std::string::npos) << r.out;
    std::string place = std::string(GetParam().mounted) == "cache" ? mounted + "/gensyn" : mounted;
    EXPECT_EQ(r.err.rfind(place + ": warning: the system will not load a module from this folder (", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find("); trying another\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cache, Noexec, ::testing::ValuesIn(kNoexecCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- What runs leave behind ----------------------------------------------------------------

// With no cache, the copies are temporary: a run that a closed pipe ends
// removes them all the same.
TEST_F(Cache, StoppedRunLeavesNoTemporaryCopy)
{
    std::string many;
    for (int i = 0; i < 20000; i++)
        many += "zkw\n";
    folder.Write("a.zed", many);
    Shell("env -i HOME= TMPDIR=\"$PWD/tmp\" GENSYN_PATH=\"$PWD/mine\" '" GENSYN_TOOL
          "' tokens a.zed | head -1 >first");
    EXPECT_EQ(ReadFileBytes(Path("first")), "1:1 Keyword length=3 state=3 comment=0 \"zkw\"\n");
    EXPECT_EQ(Listed("tmp").size(), 0u);
}

struct LeftoverCase {
    const char *name;
    const char *folder; // where a run that died left a work folder
    std::vector<std::string> args;
    std::vector<std::string> env;
};

const LeftoverCase kLeftoverCases[] = {
    {"TemporaryCopies", "tmp", {"tokens", "a.zed"}, {"XDG_CACHE_HOME=", "HOME="}},
    {"Cache", "cache/gensyn", {"tokens", "a.zed"}, {}},
    {"LanguagesFolder", "data/gensyn/languages", {"add", "mine/zed.INI"}, {}},
};

class Leftovers : public Cache, public ::testing::WithParamInterface<LeftoverCase> {};

// The next run removes what a dead one left, and only that: not the work
// of a run still going, nor what is not the tool's.
TEST_P(Leftovers, RemovedByTheNextRun)
{
    std::string dead = std::string(GetParam().folder) + "/gensyn-" + std::to_string(DeadProcess()) + "-abc";
    std::string live = std::string(GetParam().folder) + "/gensyn-" + std::to_string(getpid()) + "-abc";
    std::string other = std::string(GetParam().folder) + "/gensyn-" + std::to_string(DeadProcess()) + "-def";
    Shell("mkdir -p " + dead + "/0 " + live + " " + other + " && : >" + dead + "/0/zed" HOST_MODULE_SUFFIX +
          " && : >" + dead + "/zed.INI && : >" + live + "/zed.INI && : >" + other + "/notes.txt && "
          "chmod 700 " + dead + " " + live + " " + other);
    std::vector<std::string> env = GetParam().env;
    env.push_back("GENSYN_PATH=" + Path("mine"));
    ToolResult r = Run(GetParam().args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Exists(dead));
    EXPECT_TRUE(Exists(live + "/zed.INI"));
    EXPECT_TRUE(Exists(other + "/notes.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cache, Leftovers, ::testing::ValuesIn(kLeftoverCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The cache's and the languages' folders are made parent by parent: what is
// there already kept, each one made private, and a file in the way an error
// rather than a folder claimed.
TEST(MakeFolders, EachMissingParent)
{
    TempFolder folder;
    folder.Write("file", "");
    const struct {
        const char *path;
        int result;
    } cases[] = {
        {"a/b/c", 0}, {"a/b/c", 0}, {"a/d/", 0}, {"a//e", 0}, {"file", -1}, {"file/x", -1},
    };
    for (const auto &c : cases) {
        std::string path = folder.path + "/" + c.path;
        EXPECT_EQ(HostMakeFolders(path.c_str()), c.result) << c.path;
        if (c.result != 0)
            continue;
        struct stat made;
        ASSERT_EQ(stat(path.c_str(), &made), 0) << c.path;
        EXPECT_EQ(made.st_mode & 0777, 0700u) << c.path;
    }
}

} // namespace
