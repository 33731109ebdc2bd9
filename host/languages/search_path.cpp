/* The search path of description folders, and the pack beside the tool. */
#include "languages/search_path.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "os/paths.h"
#include "os/host_os.h"
#include "cli/report.h"

/* Where the pack lies, seen from the tool's own folder: in the build tree,
 * and after installation. */
static const char *const k_packPlaces[] = {GENSYN_BUILD_PACK, GENSYN_INSTALLED_PACK};

// RoleName uses the role as an index here, so the order must stay that of FolderRole, and a new
// role needs its name at the same position.
static const char *const k_roleNames[] = {
    "--modules",      /* FROM_OPTION */
    "GENSYN_PATH",    /* FROM_PATH */
    "GENSYN_MODULES", /* FROM_MODULES */
    "your folder",    /* FROM_USER */
    "the pack",       /* FROM_PACK */
};

const char *RoleName(int role) { return k_roleNames[role]; }

// Adds a folder unless it is empty or already there; the first one keeps its role. Only the text
// is compared, so two spellings of one folder both stay.
static void Add(std::vector<SearchFolder> *folders, const std::string &path, int role)
{
    if (path.empty())
        return;
    std::string trimmed = path;
    // Separators at the end are dropped so that the same folder with and without them counts once.
    // One character is always left, so a root such as / does not become empty.
    while (trimmed.size() > 1 && strchr(HOST_DIR_SEPARATORS, trimmed.back()))
        trimmed.pop_back();
    for (const SearchFolder &known : *folders)
        if (known.path == trimmed)
            return;
    folders->push_back(SearchFolder{trimmed, role});
}

// The folder is only named, not looked for: 0 does not mean that it exists.
int UserLanguagesFolder(std::string *path)
{
    char base[HOST_PATH_ROOM], joined[HOST_PATH_ROOM];
    if (HostUserFolder(HOST_DATA_FOLDER, base, sizeof base) != 0 ||
        JoinPath(joined, sizeof joined, base, "languages", NULL) != 0)
        return -1;
    *path = joined;
    return 0;
}

// The places are tried in the order of k_packPlaces, and the first that is a folder wins, so a
// pack in the build tree goes before an installed one. When the path cannot be resolved, it is
// returned as joined.
int FindPackFolder(std::string *path)
{
    char program[HOST_PATH_ROOM];
    if (HostProgramFolder(program, sizeof program) != 0)
        return -1;
    for (const char *place : k_packPlaces) {
        char pack[HOST_PATH_ROOM];
        char resolved[HOST_PATH_ROOM];
        if (JoinPath(pack, sizeof pack, program, place, NULL) == 0 && HostIsFolder(pack)) {
            *path = HostResolvePath(pack, resolved, sizeof resolved) == 0 ? resolved : pack;
            return 0;
        }
    }
    errno = ENOENT;
    return -1;
}

// The module is expected one level above the pack folder. A missing pack, a path that cannot be
// joined and a missing file all end in the same message.
int LocateBaseModule(std::string *path)
{
    std::string pack;
    char module[HOST_PATH_ROOM];
    if (FindPackFolder(&pack) == 0 &&
        JoinPath(module, sizeof module, pack.c_str(), "../gensyn", HOST_MODULE_SUFFIX) == 0 &&
        HostIsFile(module)) {
        *path = module;
        return 0;
    }
    char program[HOST_PATH_ROOM];
    // The folder is wanted for the message alone, so failing to find it leaves an empty name
    // instead of another error.
    if (HostProgramFolder(program, sizeof program) != 0)
        program[0] = '\0';
    Report("cannot find the module gensyn%s beside the language pack of the tool in %s",
           HOST_MODULE_SUFFIX, program);
    return -1;
}

// The order of the calls to Add is the order of precedence. After -1, folders may hold the options
// accepted before the bad one.
int BuildSearchPath(const std::vector<std::string> &modulesOptions,
                    std::vector<SearchFolder> *folders)
{
    folders->clear();
    for (const std::string &option : modulesOptions) {
        // The added one is for the terminating zero.
        if (option.size() + 1 > HOST_PATH_ROOM) {
            ReportFile(option.c_str(), "name too long");
            return -1;
        }
        if (!HostIsFolder(option.c_str())) {
            ReportFile(option.c_str(), "not a folder of language descriptions");
            return -1;
        }
        Add(folders, option, FROM_OPTION);
    }
    if (const char *list = getenv("GENSYN_PATH")) {
        const char *start = list;
        // The final zero ends a piece just as a separator does, so the last folder is added before
        // the loop stops. Two separators in a row give an empty piece, which Add ignores.
        for (const char *c = list;; c++) {
            if (*c != HOST_PATH_LIST_SEPARATOR[0] && *c != '\0')
                continue;
            Add(folders, std::string(start, (size_t)(c - start)), FROM_PATH);
            if (*c == '\0')
                break;
            start = c + 1;
        }
    }
    if (const char *folder = getenv("GENSYN_MODULES"))
        Add(folders, folder, FROM_MODULES);
    std::string user, pack;
    // The user's folder and the pack are optional here: when either cannot be found the path is
    // simply shorter, and the result is still 0.
    if (UserLanguagesFolder(&user) == 0)
        Add(folders, user, FROM_USER);
    if (FindPackFolder(&pack) == 0)
        Add(folders, pack, FROM_PACK);
    return 0;
}
