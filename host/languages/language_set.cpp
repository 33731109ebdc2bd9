/* The languages of the search path: the folders scanned for descriptions
 * and ready module copies, the mistakes noted on the way, and a language
 * found by name or by what its description claims. */
#include "languages/language.h"

#include <algorithm>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "../../format/bytes.h"
#include "../../format/names.h"
#include "cli/report.h"
#include "cli/text.h"
#include "languages/module_cache.h"
#include "languages/pack_index.h"
#include "os/host_os.h"

// Builds one list of languages from the folders of the search path and answers look-ups with an
// index into it. The first description of a folded name wins; later ones stay listed, but
// overriddenBy points to the winner and they are left out of choosing. Claims are read at the
// first look-up that needs them, unless the pack's index supplied them during the scan. Closing
// the set unloads what was loaded.
static void CollectName(const char *name, void *context)
{
    ((std::vector<std::string> *)context)->push_back(name);
}

static void Note(LanguageSet *set, const std::string &path, const std::string &text)
{
    set->notes.push_back(FolderNote{path, text});
}

/* One folder: NAME.INI descriptions, NAME.so ready copies beside them, and
 * the near misses that would otherwise be passed over without a word. */
static void ScanFolder(LanguageSet *set, int index)
{
    const std::string &folder = set->folders[(size_t)index].path;
    int kind = HostKindOf(folder.c_str());
    if (kind != HOST_FOLDER) {
        // A missing user folder is passed over in silence; a user path that is something else,
        // such as a regular file, is noted.
        if (kind != HOST_MISSING || set->folders[(size_t)index].role != FROM_USER)
            Note(set, folder, std::string("not a folder; skipped (named by ") +
                                  RoleName(set->folders[(size_t)index].role) + ")");
        return;
    }
    std::vector<std::string> names;
    HostFolder held = 0;
    int opened = HostOpenFolder(folder.c_str(), &held) == 0;
    if (!opened || HostListFolder(folder.c_str(), CollectName, &names) != 0) {
        // strerror comes before HostCloseFolder, which could change errno.
        Note(set, folder, std::string(strerror(errno)) + "; skipped");
        set->unreadable++;
        if (opened)
            HostCloseFolder(held);
        return;
    }
    // Entries follow this order, so the system's listing order decides nothing: of "C.INI" and
    // "c.INI" in one folder, "C" sorts first and wins.
    std::sort(names.begin(), names.end());
    /* The pack's claims come from its index, where it holds the file. */
    PackIndex packIndex;
    if (set->folders[(size_t)index].role == FROM_PACK)
        ReadPackIndex(folder.c_str(), &packIndex);
    /* A copy and its description pair by name, as the system compares names. */
    auto stemKey = [](const std::string &stem) { return HOST_NAMES_FOLD_CASE ? Folded(stem) : stem; };
    std::unordered_map<std::string, int> modules; /* stem: 1, 2 once paired */
    std::vector<std::string> descriptions;
    const size_t suffixLength = strlen(HOST_MODULE_SUFFIX);
    for (const std::string &name : names) {
        if (HasSuffix(name.c_str(), HOST_MODULE_SUFFIX, HOST_NAMES_FOLD_CASE))
            modules[stemKey(name.substr(0, name.size() - suffixLength))] = 1;
        if (HasSuffix(name.c_str(), DESCRIPTION_SUFFIX, HOST_NAMES_FOLD_CASE))
            descriptions.push_back(name.substr(0, name.size() - DESCRIPTION_SUFFIX_LENGTH));
        else if (HasSuffix(name.c_str(), DESCRIPTION_SUFFIX, 1))
            Note(set, Join(folder, name, NULL),
                 "not used: only names ending in '.INI' are read as descriptions; rename it to " +
                     name.substr(0, name.size() - DESCRIPTION_SUFFIX_LENGTH) + DESCRIPTION_SUFFIX);
    }
    set->entries.reserve(set->entries.size() + descriptions.size());
    for (const std::string &stem : descriptions) {
        std::string path = Join(folder, stem, DESCRIPTION_SUFFIX);
        if (path.empty())
            continue;
        uint64_t size;
        int64_t changed;
        int stamped;
        std::string file = stem + DESCRIPTION_SUFFIX;
        // The file is looked up in the held folder, which must stay open until this loop ends. A
        // description skipped here leaves its module at 1, so the copy is noted below too.
        if (HostKindAndStampIn(held, file.c_str(), &size, &changed, &stamped) != HOST_REGULAR) {
            Note(set, path, "not a regular file; skipped");
            continue;
        }
        LanguageEntry entry;
        entry.name = stem;
        entry.description = path;
        auto module = modules.find(stemKey(stem));
        if (module != modules.end()) {
            entry.readyModule = Join(folder, stem, HOST_MODULE_SUFFIX);
            module->second = 2;
        }
        entry.folder = index;
        entry.claimsRead = 0;
        if (stamped && TakeIndexedClaims(&packIndex, stem, size, changed, &entry.claims))
            entry.claimsRead = 1;
        entry.loaded = NULL;
        entry.loadFailed = 0;
        std::string key = Folded(stem);
        auto known = set->byName.find(key);
        // If entry 0 is "Python", a later "python" at 3 gets overriddenBy 0 and byName still gives
        // 0. A new name's index is the size before push_back, so it is stored first.
        entry.overriddenBy = known == set->byName.end() ? -1 : known->second;
        if (known == set->byName.end())
            set->byName[key] = (int)set->entries.size();
        set->entries.push_back(std::move(entry));
    }
    HostCloseFolder(held);
    for (const std::string &name : names) {
        if (!HasSuffix(name.c_str(), HOST_MODULE_SUFFIX, HOST_NAMES_FOLD_CASE))
            continue;
        std::string stem = name.substr(0, name.size() - suffixLength);
        // Still 1 means no description took the copy. Walking names keeps the sorted order and the
        // spelling on disk.
        if (modules[stemKey(stem)] == 1)
            Note(set, Join(folder, name, NULL),
                 "a module copy without its description " + stem +
                     ".INI beside it: add the description, or remove the copy");
    }
}

// Empties the set before scanning. CloseLanguageSet has to run before a set is opened again, since
// clearing entries loses the pointers to loaded languages.
int OpenLanguageSet(LanguageSet *set, const std::vector<std::string> &modulesOptions)
{
    set->folders.clear();
    set->entries.clear();
    set->notes.clear();
    set->byName.clear();
    set->claimsBuilt = 0;
    set->baseModule.clear();
    set->refused = 0;
    set->unreadable = 0;
    if (BuildSearchPath(modulesOptions, &set->folders) != 0)
        return -1;
    for (size_t i = 0; i < set->folders.size(); i++)
        ScanFolder(set, (int)i);
    return 0;
}

// Languages are unloaded before the temporary copies go, since a module may have been loaded from
// one. The copies are kept per process, not per set, so this releases those of any other set as
// well.
void CloseLanguageSet(LanguageSet *set)
{
    for (LanguageEntry &entry : set->entries) {
        if (entry.loaded) {
            UnloadLanguage(entry.loaded);
            delete entry.loaded;
            entry.loaded = NULL;
        }
    }
    ReleaseTemporaryCopies();
}

// Reads the description at the first successful call and keeps it in the entry, so the pointer
// returned depends on the entry. A failed read is not remembered: the next call tries again.
const Description *EntryDescription(LanguageEntry *entry, size_t limit)
{
    if (!entry->read) {
        entry->read = ReadDescription(entry->description.c_str(), limit);
        if (!entry->read)
            return NULL;
    }
    // The kept text may have been read under an earlier caller's larger limit, so its size is
    // checked again for this one.
    if (entry->read->text.size() > limit) {
        errno = EFBIG;
        return NULL;
    }
    return entry->read.get();
}

// claimsRead goes from 0 to 1 on success or -1 on failure. Both count as done, so a description
// that cannot be read is tried and reported once.
static void ReadEntryClaims(LanguageEntry *entry)
{
    if (entry->claimsRead)
        return;
    const Description *description = EntryDescription(entry, CLAIMS_SIZE_LIMIT);
    if (description == NULL) {
        entry->claimsRead = -1;
        if (errno == EFBIG) { /* a limit, which only 'languages' names */
            entry->claimsError = "larger than 16 MiB: not read to choose languages";
            return;
        }
        /* Said here, once a run, whichever command asks first: a language
         * that drops out in silence looks like a file no language claims. */
        entry->claimsError = strerror(errno);
        ReportFile(entry->description.c_str(), "%s; the %s language is not available",
                   entry->claimsError.c_str(), Visible(entry->name.c_str()).c_str());
        entry->claimsSaid = true;
        return;
    }
    ReadClaims(&description->model, &entry->claims);
    entry->claimsRead = 1;
}

void ReadAllClaims(LanguageSet *set)
{
    if (set->claimsBuilt)
        return;
    set->claimsBuilt = 1;
    for (LanguageEntry &entry : set->entries)
        if (entry.overriddenBy < 0)
            ReadEntryClaims(&entry);
}

enum ClaimList { CLAIM_TYPES, CLAIM_NAMES, CLAIM_INTERPRETERS };

static const std::vector<std::string> &ClaimsIn(const LanguageEntry &entry, int list)
{
    return list == CLAIM_TYPES ? entry.claims.types
           : list == CLAIM_NAMES ? entry.claims.names
                                 : entry.claims.interpreters;
}

/* The first claimant in search order keeps a claim: a walk of a few
 * hundred short claims costs less than the tables a run would build for
 * one look-up. */
static int FirstClaimant(const LanguageSet *set, int list, const char *key)
{
    size_t length = strlen(key);
    for (size_t i = 0; i < set->entries.size(); i++) {
        const LanguageEntry &entry = set->entries[i];
        if (entry.overriddenBy >= 0)
            continue;
        for (const std::string &claim : ClaimsIn(entry, list))
            if (claim.size() == length && SameFolded(claim.c_str(), key))
                return (int)i;
    }
    return -1;
}

static int Lookup(const std::unordered_map<std::string, int> &table, const std::string &key)
{
    auto found = table.find(Folded(key));
    return found == table.end() ? -1 : found->second;
}

// A language's own name is found without opening a description. Otherwise each list is tried over
// all entries before the next: a file type claimed in the last folder beats a file name claimed in
// the first.
int FindLanguageEntry(LanguageSet *set, const char *name)
{
    int index = Lookup(set->byName, name);
    if (index >= 0)
        return index;
    ReadAllClaims(set);
    for (int list : {CLAIM_TYPES, CLAIM_NAMES, CLAIM_INTERPRETERS}) {
        index = FirstClaimant(set, list, name);
        if (index >= 0)
            return index;
    }
    return -1;
}

std::vector<std::string> NearLanguageNames(LanguageSet *set, const char *name)
{
    std::string wanted = Folded(name);
    std::vector<std::pair<size_t, std::string>> nearby;
    if (wanted.size() > 64)
        return std::vector<std::string>();
    for (const LanguageEntry &entry : set->entries) {
        if (entry.overriddenBy >= 0)
            continue;
        std::string candidate = Folded(entry.name);
        size_t distance = EditDistance(wanted, candidate);
        // A typed start ranks as distance 0: "py" offers "python" though four letters are missing.
        // A single letter does not count, as it would match too many names.
        int prefix = wanted.size() >= 2 && candidate.compare(0, wanted.size(), wanted) == 0;
        // The allowance is a third of the typed length, at least 1: "pythn" gets 5 / 3 = 1 and
        // reaches "python"; six letters get 2.
        if (prefix || distance <= std::max<size_t>(1, wanted.size() / 3))
            nearby.push_back({prefix ? 0 : distance, entry.name});
    }
    // Stable, so equally near names stay in search order before the cut to three.
    std::stable_sort(nearby.begin(), nearby.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < nearby.size() && i < 3; i++)
        names.push_back(nearby[i].second);
    return names;
}

std::string InterpreterOf(const char *head, size_t headLength)
{
    if (head == NULL || headLength < 2 || head[0] != '#' || head[1] != '!')
        return std::string();
    size_t end = 2;
    while (end < headLength && head[end] != '\n')
        end++;
    std::vector<std::string> words;
    std::string word;
    // i runs up to end itself, where a blank is made up, so the last word is pushed inside the
    // loop too.
    for (size_t i = 2; i <= end; i++) {
        char c = i < end ? head[i] : ' ';
        if (IsBlank(c) || c == '\r') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    size_t at = 0;
    if (words.empty())
        return std::string();
    std::string program = BaseName(words[0].c_str());
    /* One program that runs another named after it. */
    if (program == "busybox")
        return words.size() > 1 ? BaseName(words[1].c_str()) : program;
    if (program != "env")
        return program;
    /* env's own options and NAME=VALUE settings come before the program. */
    for (at = 1; at < words.size(); at++) {
        const std::string &w = words[at];
        // These take the next word as their value, so both are skipped: "env -u HOME python3"
        // gives "python3".
        if (w == "-u" || w == "-C" || w == "--unset" || w == "--chdir") {
            at++;
            continue;
        }
        // "-Spython3" gives "python3". A bare "-S" falls to the next test as an option, and the
        // word after it is considered instead.
        if (w.compare(0, 2, "-S") == 0 && w.size() > 2)
            return BaseName(w.c_str() + 2);
        if (w[0] == '-' || w.find('=') != std::string::npos)
            continue;
        return BaseName(w.c_str());
    }
    return std::string();
}

/* "python3.11", then "python3", then "python". */
static std::vector<std::string> InterpreterNames(const std::string &program)
{
    // The full name stays first, so the most exact claim wins. "perl5" gives "perl5" and "perl";
    // "perl" gives just itself.
    std::vector<std::string> names = {program};
    size_t dot = program.find('.');
    if (dot != std::string::npos && dot > 0 &&
        program.find_first_not_of("0123456789.", dot) == std::string::npos)
        names.push_back(program.substr(0, dot));
    size_t digits = program.find_last_not_of("0123456789.");
    if (digits != std::string::npos && digits + 1 < program.size())
        names.push_back(program.substr(0, digits + 1));
    return names;
}

// Tries the base name, then the suffix, then the interpreter, each over all languages before the
// next, so a name claimed in a late folder beats a suffix claimed in an early one.
int EntryForFile(LanguageSet *set, const char *path, const char *head, size_t headLength)
{
    ReadAllClaims(set);
    if (path) {
        const char *base = BaseName(path);
        int index = FirstClaimant(set, CLAIM_NAMES, base);
        if (index >= 0)
            return index;
        const char *dot = strrchr(base, '.');
        // The suffix starts after the last dot: "a.tar.gz" looks up "gz". Without a dot the whole
        // name is looked up as a type.
        index = FirstClaimant(set, CLAIM_TYPES, dot ? dot + 1 : base);
        if (index >= 0)
            return index;
    }
    std::string program = InterpreterOf(head, headLength);
    if (program.empty())
        return -1;
    // Each spelling goes through all languages before a shorter one, so a claim on "python3" beats
    // an earlier language's claim on "python".
    for (const std::string &name : InterpreterNames(program)) {
        int index = FirstClaimant(set, CLAIM_INTERPRETERS, name.c_str());
        if (index >= 0)
            return index;
    }
    return -1;
}
