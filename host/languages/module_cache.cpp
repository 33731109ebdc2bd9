/* The cache of module copies. */
#include "languages/module_cache.h"

#include <algorithm>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <string.h>
#include <vector>

#include "../../format/names.h"
#include "os/paths.h"
#include "os/host_os.h"
#include "cli/report.h"

enum {
    STALE_SECONDS = 3600, /* a work folder this much older than the newest was abandoned */
    RECENT_SECONDS = 600, /* a copy used this recently may be about to be loaded */
};

/* The base module's bytes, read once a run, and whether they were checked
 * as a module before they were kept. */
static std::string s_modulePath;
static std::string s_moduleBytes;
static int s_moduleChecked;

/* Temporary copies: a root folder per place, a folder per copy inside. */
struct TemporaryPlace {
    std::string root;
    int copies;
    int failed;
    int cleaned; /* what dead runs left there removed, once a run */
};
static std::vector<TemporaryPlace> s_places; /* by place, from COPY_TEMPORARY */
static std::vector<std::string> s_onStop;     /* what a signal would remove */
static int s_cacheState;                      /* 0 untried, 1 usable, -1 not */
static std::string s_cacheRoot;

/* Two independent 64-bit hashes: a key collision would give a language
 * another's description. */
struct Hasher {
    uint64_t a = 14695981039346656037ull, b = 0x9E3779B97F4A7C15ull;
    void Add(const void *data, size_t size)
    {
        const unsigned char *bytes = (const unsigned char *)data;
        for (size_t i = 0; i < size; i++) {
            a = (a ^ bytes[i]) * 1099511628211ull;
            b = (b + bytes[i] + 1) * 0xC2B2AE3D27D4EB4Full;
            b ^= b >> 29;
        }
    }
    void AddSized(const void *data, size_t size)
    {
        uint64_t length = size;
        Add(&length, sizeof length);
        Add(data, size);
    }
};

static std::string Hex(uint64_t a, uint64_t b)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint64_t v : {a, b})
        for (int shift = 60; shift >= 0; shift -= 4)
            out += digits[(v >> shift) & 15];
    return out;
}

static int IsKeyName(const char *name)
{
    size_t n = strlen(name);
    return n == 32 && strspn(name, "0123456789abcdef") == n;
}

static std::string Reason(const char *what, const std::string &path)
{
    return std::string(what) + " " + path + ": " + strerror(errno);
}

/* Takes the bytes read (malloc'd) as the base module's for this run. */
static void KeepBaseModule(const char *baseModule, char *bytes, size_t size, int checked)
{
    s_moduleBytes.assign(bytes, size);
    free(bytes);
    s_modulePath = baseModule;
    s_moduleChecked = checked;
}

static int ReadBaseModule(const char *baseModule, std::string *error)
{
    if (s_modulePath == baseModule)
        return 0;
    char *bytes;
    size_t size;
    if (HostReadRegular(baseModule, MODULE_SIZE_LIMIT, &bytes, &size) != 0) {
        *error = Reason("cannot read the module", baseModule);
        return -1;
    }
    KeepBaseModule(baseModule, bytes, size, 0);
    return 0;
}

int CheckBaseModule(const char *baseModule, const char **reason)
{
    *reason = NULL;
    if (s_modulePath == baseModule && s_moduleChecked)
        return 0;
    char *bytes;
    size_t size;
    if (HostReadCheckedModule(baseModule, &bytes, &size, reason) != 0)
        return -1;
    KeepBaseModule(baseModule, bytes, size, 1);
    return 0;
}

const std::string &CopiedModuleBytes(void) { return s_moduleBytes; }

/* Temporary files are named for a signal to remove before they exist. */
static void RemoveOnStop(const std::string &path)
{
    if (HostRemoveOnStop(path.c_str()) == 0)
        s_onStop.push_back(path);
}

/* Writes the pair into a fresh folder. */
static int WritePair(const std::string &folder, const char *name, const char *text, size_t size,
                     int temporary, std::string *error)
{
    std::string module = Join(folder, name, HOST_MODULE_SUFFIX);
    std::string description = Join(folder, name, DESCRIPTION_SUFFIX);
    if (module.empty() || description.empty()) {
        *error = std::string("name too long: ") + name;
        return -1;
    }
    if (temporary) {
        RemoveOnStop(module);
        RemoveOnStop(description);
    }
    if (HostWriteNewFile(module.c_str(), s_moduleBytes.data(), s_moduleBytes.size()) != 0) {
        *error = Reason("cannot write", module);
        return -1;
    }
    if (HostWriteNewFile(description.c_str(), text, size) != 0) {
        *error = Reason("cannot write", description);
        return -1;
    }
    return 0;
}

/* A kept entry is used only when it is the tool's own folder holding the
 * description asked for; the module's bytes are compared as it is
 * opened for the loader. */
static int PairMatches(const std::string &folder, const char *name, const char *text, size_t size)
{
    std::string description = Join(folder, name, DESCRIPTION_SUFFIX);
    HostFacts facts;
    if (HostFactsOf(description.c_str(), &facts) != 0 || facts.kind != HOST_REGULAR ||
        !facts.isPrivate)
        return 0;
    char *bytes;
    size_t got;
    if (HostReadRegular(description.c_str(), size, &bytes, &got) != 0)
        return 0;
    int same = got == size && memcmp(bytes, text, size) == 0;
    free(bytes);
    return same;
}

/* gensyn-PID-...: the number of the process that made it, or 0. */
static long MakerOf(const std::string &name)
{
    size_t prefix = strlen(HOST_WORK_PREFIX);
    if (name.compare(0, prefix, HOST_WORK_PREFIX) != 0)
        return 0;
    char *end;
    long number = strtol(name.c_str() + prefix, &end, 10);
    return end != name.c_str() + prefix && *end == '-' ? number : 0;
}

static int IsWorkName(const std::string &name)
{
    return name.compare(0, strlen(HOST_WORK_PREFIX), HOST_WORK_PREFIX) == 0 ||
           (HOST_OLD_WORK_PREFIX[0] &&
            name.compare(0, strlen(HOST_OLD_WORK_PREFIX), HOST_OLD_WORK_PREFIX) == 0);
}

struct CacheEntry {
    std::string name;
    HostFacts facts;
};

static void CollectEntry(const char *name, void *context)
{
    ((std::vector<CacheEntry> *)context)->push_back(CacheEntry{name, HostFacts()});
}

/* The folder's entries named as the tool names them that are its own
 * folders, and the newest change among those, which stands for now
 * whatever the clocks say (the caller has just made one). */
static int OwnFolders(const std::string &folder, std::vector<CacheEntry> *own, int64_t *newest)
{
    std::vector<CacheEntry> entries;
    if (HostListFolder(folder.c_str(), CollectEntry, &entries) != 0)
        return -1;
    *newest = 0;
    for (CacheEntry &entry : entries) {
        if (!IsWorkName(entry.name) && !IsKeyName(entry.name.c_str()))
            continue;
        std::string path = Join(folder, entry.name, NULL);
        if (path.empty() || HostFactsOf(path.c_str(), &entry.facts) != 0)
            continue;
        *newest = std::max(*newest, entry.facts.modified);
        if (entry.facts.kind == HOST_FOLDER && entry.facts.isPrivate)
            own->push_back(entry);
    }
    return 0;
}

static void RemoveAbandoned(const std::string &folder, const std::vector<CacheEntry> &own,
                            int64_t newest)
{
    for (const CacheEntry &entry : own) {
        if (!IsWorkName(entry.name))
            continue;
        long maker = MakerOf(entry.name);
        int dead = maker != 0 && maker != HostProcessNumber() && !HostProcessRunning(maker);
        if (dead || entry.facts.modified + STALE_SECONDS < newest)
            HostRemoveTree(Join(folder, entry.name, NULL).c_str());
    }
}

void RemoveLeftovers(const std::string &folder)
{
    std::vector<CacheEntry> own;
    int64_t newest;
    if (OwnFolders(folder, &own, &newest) == 0)
        RemoveAbandoned(folder, own, newest);
}

/* Keeps the newest copies, and any used in the last minutes, which a
 * run may be about to load; drops what dead writers left. */
static void Prune(const std::string &root, const std::string &keep)
{
    std::vector<CacheEntry> own, copies;
    int64_t newest;
    if (OwnFolders(root, &own, &newest) != 0)
        return;
    RemoveAbandoned(root, own, newest);
    for (const CacheEntry &entry : own)
        if (IsKeyName(entry.name.c_str()))
            copies.push_back(entry);
    if (copies.size() <= CACHE_COPIES_KEPT)
        return;
    std::sort(copies.begin(), copies.end(), [](const CacheEntry &x, const CacheEntry &y) {
        return x.facts.modified != y.facts.modified ? x.facts.modified > y.facts.modified
                                                    : x.name < y.name;
    });
    for (size_t i = CACHE_COPIES_KEPT; i < copies.size(); i++)
        if (copies[i].name != keep && copies[i].facts.modified + RECENT_SECONDS < newest)
            HostRemoveTree(Join(root, copies[i].name, NULL).c_str());
}

/* The cache folder, once a run: made open to the user alone, and refused,
 * as ssh refuses its own, when anyone else could change what it holds. */
static int CacheRoot(std::string *root)
{
    if (s_cacheState == 0) {
        char made[HOST_PATH_ROOM];
        const char *why = NULL;
        s_cacheState = -1;
        /* One that cannot be made (a read-only home) is simply not there. */
        if (HostUserFolder(HOST_CACHE_FOLDER, made, sizeof made) != 0 || HostMakeFolders(made) != 0)
            return -1;
        if (HostPrivateFolder(made, &why) != 0)
            ReportFile(made, "not used for copies of the module: %s; it must be yours alone", why);
        else {
            s_cacheState = 1;
            s_cacheRoot = made;
        }
    }
    *root = s_cacheRoot;
    return s_cacheState == 1 ? 0 : -1;
}

static int CachedCopy(const char *name, const char *text, size_t size, std::string *modulePath,
                      std::string *error)
{
    std::string root;
    if (CacheRoot(&root) != 0)
        return COPY_UNUSABLE;
    Hasher hash;
    hash.AddSized(s_moduleBytes.data(), s_moduleBytes.size());
    hash.AddSized(name, strlen(name));
    hash.AddSized(text, size);
    std::string key = Hex(hash.a, hash.b);
    std::string entry = Join(root, key, NULL);
    std::string module = Join(entry, name, HOST_MODULE_SUFFIX);
    if (entry.empty() || module.empty()) {
        *error = std::string("name too long: ") + name;
        return -1;
    }
    for (int attempt = 0; attempt < 2; attempt++) {
        HostFacts facts;
        if (HostFactsOf(entry.c_str(), &facts) != 0) {
            char fresh[HOST_PATH_ROOM];
            if (HostMakeUniqueFolder(root.c_str(), fresh, sizeof fresh) != 0)
                return COPY_UNUSABLE;
            if (WritePair(fresh, name, text, size, 0, error) != 0 ||
                HostClaimFolderName(fresh, entry.c_str()) != 0) {
                /* Another run may have made the same copy meanwhile. */
                HostRemoveTree(fresh);
            } else {
                Prune(root, key);
            }
        } else if (facts.kind != HOST_FOLDER || !facts.isPrivate) {
            return COPY_UNUSABLE; /* not the tool's to use, nor to remove */
        }
        /* Marked as used before it is opened, so no run evicts it between. */
        HostTouch(entry.c_str());
        if (PairMatches(entry, name, text, size)) {
            *modulePath = module;
            return 0;
        }
        /* Broken (a crash on a system without atomic renames, a description
         * that could not be removed): made again once. */
        HostRemoveTree(entry.c_str());
    }
    return COPY_UNUSABLE;
}

static TemporaryPlace *PlaceAt(int index)
{
    while (s_places.size() <= (size_t)index)
        s_places.push_back(TemporaryPlace{std::string(), 0, 0, 0});
    return &s_places[(size_t)index];
}

static int TemporaryCopy(int index, const char *name, const char *text, size_t size,
                         std::string *modulePath, std::string *folder, std::string *error)
{
    char base[HOST_PATH_ROOM];
    if (HostTemporaryPlace(index, base, sizeof base) != 0)
        return COPY_NO_PLACE;
    TemporaryPlace *place = PlaceAt(index);
    *folder = base;
    if (place->failed)
        return COPY_UNUSABLE;
    if (place->root.empty()) {
        char made[HOST_PATH_ROOM];
        if (HostMakeUniqueFolder(base, made, sizeof made) != 0) {
            *error = Reason("cannot make a folder in", base);
            return -1;
        }
        place->root = made;
        RemoveOnStop(place->root);
        if (!place->cleaned)
            RemoveLeftovers(base);
        place->cleaned = 1;
    }
    std::string copy = Join(place->root, std::to_string(place->copies++), NULL);
    if (copy.empty()) {
        *error = std::string("name too long: ") + place->root;
        return -1;
    }
    RemoveOnStop(copy);
    if (HostMakeFolders(copy.c_str()) != 0) {
        *error = Reason("cannot make", copy);
        return -1;
    }
    if (WritePair(copy, name, text, size, 1, error) != 0)
        return -1;
    *modulePath = Join(copy, name, HOST_MODULE_SUFFIX);
    return 0;
}

int ModuleCopyIn(int place, const char *baseModule, const char *name, const char *text,
                 size_t size, std::string *modulePath, std::string *folder, std::string *error)
{
    if (ReadBaseModule(baseModule, error) != 0)
        return -1;
    if (place == COPY_CACHED) {
        int made = CachedCopy(name, text, size, modulePath, error);
        *folder = s_cacheRoot;
        return made;
    }
    return TemporaryCopy(place - COPY_TEMPORARY, name, text, size, modulePath, folder, error);
}

void CopyPlaceFailed(int place)
{
    if (place == COPY_CACHED)
        s_cacheState = -1;
    else
        PlaceAt(place - COPY_TEMPORARY)->failed = 1;
}

void DropModuleCopy(const std::string &modulePath)
{
    size_t separator = modulePath.find_last_of(HOST_DIR_SEPARATORS);
    if (separator != std::string::npos)
        HostRemoveTree(modulePath.substr(0, separator).c_str());
}

void ReleaseTemporaryCopies(void)
{
    for (TemporaryPlace &place : s_places) {
        if (!place.root.empty())
            HostRemoveTree(place.root.c_str());
        place.root.clear();
        place.copies = 0;
    }
    for (const std::string &path : s_onStop)
        HostForgetOnStop(path.c_str());
    s_onStop.clear();
}

void ForgetCopyPlaces(void)
{
    ReleaseTemporaryCopies();
    s_places.clear();
    s_cacheState = 0;
    s_cacheRoot.clear();
}
