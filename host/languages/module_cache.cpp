/* The cache of module copies. */
#include "languages/module_cache.h"

#include <algorithm>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "os/paths.h"
#include "os/host_os.h"

enum { STALE_SECONDS = 3600 };

/* The base module's bytes, read once a run. */
static std::string s_modulePath;
static std::string s_moduleBytes;

/* Temporary copies when there is no cache folder. */
static std::vector<std::string> s_temporary;
static std::string s_temporaryRoot;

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
    s_moduleBytes.assign(bytes, size);
    free(bytes);
    s_modulePath = baseModule;
    return 0;
}

/* Writes the pair into a fresh folder. */
static int WritePair(const std::string &folder, const char *name, const char *text, size_t size,
                     std::string *error)
{
    std::string module = Join(folder, name, HOST_MODULE_SUFFIX);
    std::string description = Join(folder, name, ".INI");
    if (module.empty() || description.empty()) {
        *error = std::string("name too long: ") + name;
        return -1;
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

/* A kept copy is used only when it holds exactly what is asked for. */
static int PairMatches(const std::string &folder, const char *name, const char *text, size_t size)
{
    std::string module = Join(folder, name, HOST_MODULE_SUFFIX);
    std::string description = Join(folder, name, ".INI");
    char *bytes;
    size_t got;
    if (HostReadRegular(description.c_str(), size, &bytes, &got) != 0)
        return 0;
    int same = got == size && memcmp(bytes, text, size) == 0;
    free(bytes);
    if (!same || HostKindOf(module.c_str()) != HOST_REGULAR)
        return 0;
    if (HostReadRegular(module.c_str(), s_moduleBytes.size(), &bytes, &got) != 0)
        return 0;
    same = got == s_moduleBytes.size() && memcmp(bytes, s_moduleBytes.data(), got) == 0;
    free(bytes);
    return same;
}

struct CacheEntry {
    std::string name;
    int64_t time;
};

static void CollectEntry(const char *name, void *context)
{
    ((std::vector<CacheEntry> *)context)->push_back(CacheEntry{name, 0});
}

static void RemoveEntryFile(const char *name, void *context)
{
    std::string file = Join(*(const std::string *)context, name, NULL);
    if (!file.empty())
        HostRemoveFile(file.c_str());
}

/* An entry holds files only: its module and its description. */
static void RemoveEntry(const std::string &folder)
{
    HostListFolder(folder.c_str(), RemoveEntryFile, (void *)&folder);
    HostRemoveFolder(folder.c_str());
}

/* Keeps the newest copies and drops what crashed writers left. */
static void Prune(const std::string &root, const std::string &keep)
{
    std::vector<CacheEntry> entries;
    if (HostListFolder(root.c_str(), CollectEntry, &entries) != 0)
        return;
    std::vector<CacheEntry> copies;
    int64_t newest = 0;
    for (CacheEntry &entry : entries) {
        std::string path = Join(root, entry.name, NULL);
        if (HostModifiedTime(path.c_str(), &entry.time) != 0)
            continue;
        newest = std::max(newest, entry.time);
        if (IsKeyName(entry.name.c_str()))
            copies.push_back(entry);
    }
    for (const CacheEntry &entry : entries)
        if (entry.name.compare(0, 7, "gensyn-") == 0 && entry.time + STALE_SECONDS < newest)
            RemoveEntry(Join(root, entry.name, NULL));
    if (copies.size() <= CACHE_COPIES_KEPT)
        return;
    std::sort(copies.begin(), copies.end(), [](const CacheEntry &x, const CacheEntry &y) {
        return x.time != y.time ? x.time > y.time : x.name < y.name;
    });
    for (size_t i = CACHE_COPIES_KEPT; i < copies.size(); i++)
        if (copies[i].name != keep)
            RemoveEntry(Join(root, copies[i].name, NULL));
}

static int TemporaryCopy(const char *name, const char *text, size_t size,
                         std::string *modulePath, std::string *error)
{
    if (s_temporaryRoot.empty()) {
        char made[HOST_PATH_ROOM];
        if (HostMakeTempFolder(made, sizeof made) != 0) {
            *error = std::string("cannot make a temporary folder: ") + strerror(errno);
            return -1;
        }
        s_temporaryRoot = made;
    }
    std::string folder = Join(s_temporaryRoot, std::to_string(s_temporary.size()), NULL);
    if (folder.empty() || HostMakeFolders(folder.c_str()) != 0) {
        *error = Reason("cannot make", folder);
        return -1;
    }
    s_temporary.push_back(folder);
    if (WritePair(folder, name, text, size, error) != 0)
        return -1;
    *modulePath = Join(folder, name, HOST_MODULE_SUFFIX);
    return 0;
}

int CachedModuleCopy(const char *baseModule, const char *name, const char *text, size_t size,
                     std::string *modulePath, std::string *error)
{
    if (ReadBaseModule(baseModule, error) != 0)
        return -1;
    char root[HOST_PATH_ROOM];
    if (HostUserFolder(HOST_CACHE_FOLDER, root, sizeof root) != 0 ||
        HostMakeFolders(root) != 0)
        return TemporaryCopy(name, text, size, modulePath, error);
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
    if (HostKindOf(entry.c_str()) != HOST_FOLDER) {
        char fresh[HOST_PATH_ROOM];
        if (HostMakeUniqueFolder(root, fresh, sizeof fresh) != 0)
            return TemporaryCopy(name, text, size, modulePath, error);
        if (WritePair(fresh, name, text, size, error) != 0 ||
            HostClaimFolderName(fresh, entry.c_str()) != 0) {
            /* Another run may have made the same copy meanwhile. */
            RemoveEntry(fresh);
        } else {
            Prune(root, key);
        }
    }
    if (!PairMatches(entry, name, text, size))
        return TemporaryCopy(name, text, size, modulePath, error);
    HostTouch(entry.c_str());
    *modulePath = module;
    return 0;
}

int TemporaryModuleCopy(const char *baseModule, const char *name, const char *text, size_t size,
                        std::string *modulePath, std::string *error)
{
    if (ReadBaseModule(baseModule, error) != 0)
        return -1;
    return TemporaryCopy(name, text, size, modulePath, error);
}

void ReleaseTemporaryCopies(void)
{
    for (const std::string &folder : s_temporary)
        RemoveEntry(folder);
    s_temporary.clear();
    if (!s_temporaryRoot.empty())
        HostRemoveFolder(s_temporaryRoot.c_str());
    s_temporaryRoot.clear();
}
