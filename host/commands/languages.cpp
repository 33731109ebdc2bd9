/* gensyn languages: the folders of the search path in order, the languages
 * in each and what each claims, which overrides which, and every mistake
 * found there, each said once with what to do. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "../../format/bytes.h"
#include "cli/cli.h"
#include "commands/commands.h"
#include "languages/language.h"
#include "os/paths.h"
#include "os/host_os.h"
#include "cli/report.h"
#include "cli/text.h"
#include "render/output.h"

// RunLanguages opens the language set, reads what each language claims, and goes over it twice.
// The first pass lets SayRefusal report on standard error what would keep a language from loading;
// the second prints the folders and their languages on standard output through PrintEntry. A
// Claims map is carried along the second pass, so a claim belongs to the first language printed
// with it. Both the map and the walk over the folders rely on the entries lying in path order.
static const char k_help[] =
    "Usage: gensyn languages [OPTION]...\n"
    "List the folders searched for language descriptions, earliest first, the\n"
    "languages in each and the files each claims: file types, whole file names\n"
    "and #! interpreters. A description overrides one of the same name later in\n"
    "the path. Mistakes found in the folders are said on standard error.\n"
    "\n"
    "The path: each --modules DIR, GENSYN_PATH (folders separated by '"
    HOST_PATH_LIST_SEPARATOR "'),\n"
    "GENSYN_MODULES, your folder (see 'gensyn add'), then the pack.\n"
    "\n"
    "      --modules DIR  search DIR first (may be repeated)\n"
    "  -h, --help         show this help\n"
    "\n"
    "Exit status: 0, or 1 when a language would not load, a folder could not\n"
    "be read or the list could not be written, 2 a usage error.\n";

static void PrintClaim(const std::string &claim, const char *prefix)
{
    // A claim with a blank in it would read as two, so it is quoted, with its prefix inside the
    // quotes.
    int quoted = claim.find_first_of(" \t") != std::string::npos;
    PrintOut(quoted ? " '%s%s'" : " %s%s", prefix, Visible(claim.c_str()).c_str());
}

/* What stops the language from loading, said as the loader would meet it. */
static int SayRefusal(LanguageEntry &entry)
{
    // Unreadable claims count as a refusal each time, but the message is left out when claimsSaid
    // tells it was given before.
    if (entry.claimsRead < 0) {
        if (!entry.claimsSaid)
            ReportFile(entry.description.c_str(), "%s", entry.claimsError.c_str());
        return 1;
    }
    const Description *description = EntryDescription(&entry, CLAIMS_SIZE_LIMIT);
    // Without a description the model test is skipped and the ready module is still looked at.
    if (description) {
        Refusal refusal;
        if (FindRefusal(&description->model, &refusal)) {
            ReportAt(entry.description.c_str(), refusal.line, "error", "%s",
                     refusal.text.c_str());
            return 1;
        }
    }
    const char *reason;
    // The same test as in CheckSearchPath; change both together, or the two commands will disagree
    // about which languages are available.
    if (!entry.readyModule.empty() && !HostIsLink(entry.readyModule.c_str()) &&
        HostCheckModule(entry.readyModule.c_str(), &reason) != 0) {
        ReportFile(entry.readyModule.c_str(), "%s; the %s language is not available", reason,
                   entry.name.c_str());
        return 1;
    }
    return 0;
}

/* Claims that an earlier language holds: said on this one's line. */
struct Claims {
    // The key is a letter for the kind of claim followed by the folded claim; the value is an
    // index into set->entries.
    std::unordered_map<std::string, int> owner; /* folded claim: entry */
};

static void PrintEntry(LanguageSet *set, int index, Claims *claims)
{
    const LanguageEntry &entry = set->entries[(size_t)index];
    PrintOut("  %-12s", Visible(entry.name.c_str()).c_str());
    // Returns before its claims reach the map, so an overridden language cannot take a claim from
    // one that is in use.
    if (entry.overriddenBy >= 0) {
        PrintOut(" (overridden by %s)\n",
               Visible(set->entries[(size_t)entry.overriddenBy].description.c_str()).c_str());
        return;
    }
    const DescriptionClaims &c = entry.claims;
    if (c.types.empty() && c.names.empty() && c.interpreters.empty())
        PrintOut(" (claims no file)");
    std::vector<std::string> taken;
    /* Each kind of claim is looked up apart: a type and a whole name may agree. */
    const struct {
        const std::vector<std::string> *list;
        const char *prefix;
        char kind;
    } groups[] = {{&c.types, "", 't'}, {&c.names, "", 'n'}, {&c.interpreters, "#!", 'i'}};
    for (const auto &group : groups) {
        for (const std::string &claim : *group.list) {
            PrintClaim(claim, group.prefix);
            // The letter keeps the kinds apart: a type 'make' and a whole name 'make' get keys
            // starting with 't' and 'n' and do not clash.
            std::string key = group.kind + Folded(claim);
            // emplace leaves an existing owner in place, so the first language wins. The same
            // index again means a language repeats its own claim, perhaps in another case, which
            // is no conflict.
            auto known = claims->owner.emplace(key, index);
            if (known.second || known.first->second == index)
                continue;
            const LanguageEntry &first = set->entries[(size_t)known.first->second];
            // Within one folder nothing but the order decides between the two, so it is a warning.
            // Across folders it is the path at work, and a remark on this language's line will do.
            if (first.folder == entry.folder)
                Report("warning: '%s%s' is claimed by %s and %s; %s is used", group.prefix,
                       Visible(claim.c_str()).c_str(), Visible(first.name.c_str()).c_str(),
                       Visible(entry.name.c_str()).c_str(), Visible(first.name.c_str()).c_str());
            else
                taken.push_back(group.prefix + Visible(claim.c_str()) + " goes to " +
                                Visible(first.name.c_str()));
        }
    }
    std::vector<std::string> overrides;
    for (const LanguageEntry &other : set->entries)
        if (&other != &entry && other.overriddenBy == index)
            overrides.push_back(other.description);
    for (const std::string &path : overrides)
        PrintOut(" (overrides %s)", Visible(path.c_str()).c_str());
    // The first item opens the bracket and the line end below closes it: ' (py goes to Python, pyw
    // goes to Python)'.
    for (size_t i = 0; i < taken.size(); i++)
        PrintOut(i == 0 ? " (%s" : ", %s", taken[i].c_str());
    PrintOut(taken.empty() ? "\n" : ")\n");
}

int RunLanguages(int argc, char **argv)
{
    CommandOptions reading = {"languages", k_help, TAKES_MODULES, NULL, NULL, NULL};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    LanguageSet set;
    if (OpenLanguageSet(&set, common.modules) != 0)
        return EXIT_USAGE;
    // Must come before SayRefusal and PrintEntry, which both read what it fills in.
    ReadAllClaims(&set);

    for (const FolderNote &note : set.notes)
        ReportFile(note.path.c_str(), "%s", note.text.c_str());
    int refused = 0;
    // Overridden languages are not loaded from here, so their faults neither speak nor count.
    for (LanguageEntry &entry : set.entries)
        if (entry.overriddenBy < 0)
            refused += SayRefusal(entry);

    Claims claims;
    size_t next = 0;
    for (size_t f = 0; f < set.folders.size(); f++) {
        // next stands still for a folder that is skipped, so this relies on such a folder having
        // no entries.
        if (HostKindOf(set.folders[f].path.c_str()) != HOST_FOLDER)
            continue;
        PrintOut("%s (%s):\n", Visible(set.folders[f].path.c_str()).c_str(),
               RoleName(set.folders[f].role));
        size_t first = next;
        // One index runs through all folders. With entries in folders 0, 0 and 2, folder 0 prints
        // two, folder 1 prints '(no languages)' and folder 2 prints one.
        for (; next < set.entries.size() && set.entries[next].folder == (int)f; next++)
            PrintEntry(&set, (int)next, &claims);
        if (next == first)
            PrintOut("  (no languages)\n");
    }
    if (set.folders.empty())
        PrintOut("(no folders to search: name one with --modules or GENSYN_PATH)\n");
    CloseLanguageSet(&set);
    if (FinishStandardOutput() != 0)
        return EXIT_PROBLEM;
    return refused || set.unreadable ? EXIT_PROBLEM : EXIT_CLEAN;
}
