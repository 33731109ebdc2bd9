/* The option reader: one argument at a time against a subcommand's table
 * joined to the common options. */
#include "cli/cli.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "cli/report.h"
#include "os/host_os.h"
#include "os/paths.h"
#include "render/output.h"

// Turns a subcommand's arguments, and the configuration file's lines before them, into a
// CommonOptions and calls to the subcommand's own handler. ReadOptionsAfterConfig builds one table
// from the common options the subcommand accepts and its own, and both sources go through the same
// ArgNext and TakeArgument. The file is read first, so a single setting such as the language is
// overridden by the command line, while module entries add up. Any result but OPTIONS_RUN ends the
// reading at once.
enum { ARG_END = 0, ARG_OPERAND = -1, ARG_ERROR = -2 };

// next is the index of the first argument not yet read; a value taken from its own argument moves
// it too.
struct ArgCursor {
    int count;
    char **args;
    int next;
    int optionsEnded;
    const char *command; /* for messages */
};

static void ArgStart(ArgCursor *cursor, const char *command, int count, char **args)
{
    cursor->count = count;
    cursor->args = args;
    cursor->next = 0;
    cursor->optionsEnded = 0;
    cursor->command = command;
}

// The name need not end at length, as in "--color=never", so length and bytes are compared instead
// of using strcmp. Abbreviations do not match.
static const OptionDef *FindLong(const OptionDef *table, const char *name, size_t length)
{
    for (; table->name; table++)
        if (strlen(table->name) == length && memcmp(table->name, name, length) == 0)
            return table;
    return NULL;
}

// Letter 0 means the option has no short form and never matches.
static const OptionDef *FindLetter(const OptionDef *table, char letter)
{
    for (; table->name; table++)
        if (table->letter && table->letter == letter)
            return table;
    return NULL;
}

// An optional value is taken only after "=": "--color never" gives a null value and leaves "never"
// to be read next as an operand.
static int LongOption(ArgCursor *cursor, const OptionDef *table, const char *arg,
                      const char **value)
{
    const char *name = arg + 2;
    const char *equals = strchr(name, '=');
    size_t length = equals ? (size_t)(equals - name) : strlen(name);
    const OptionDef *option = FindLong(table, name, length);
    if (option == NULL) {
        // The length plus 2 covers the leading dashes and stops before "=", so "--foo=1" is
        // reported as '--foo'.
        ReportUsage(cursor->command, "unknown option '%.*s'", (int)length + 2, arg);
        return ARG_ERROR;
    }
    *value = NULL;
    if (equals) {
        if (option->value == VALUE_NONE) {
            ReportUsage(cursor->command, "option '--%s' takes no value", option->name);
            return ARG_ERROR;
        }
        *value = equals + 1;
    } else if (option->value == VALUE_REQUIRED) {
        if (cursor->next >= cursor->count) {
            ReportUsage(cursor->command, "option '--%s' needs a value", option->name);
            return ARG_ERROR;
        }
        *value = cursor->args[cursor->next++];
    }
    return option->id;
}

// The value is the rest of the argument or else the next one: "-lC" and "-l C" both give "C".
// Letters are not bundled, so "-hl" is refused as a whole.
static int ShortOption(ArgCursor *cursor, const OptionDef *table, const char *arg,
                       const char **value)
{
    const OptionDef *option = FindLetter(table, arg[1]);
    if (option == NULL) {
        ReportUsage(cursor->command, "unknown option '-%c'", arg[1]);
        return ARG_ERROR;
    }
    *value = NULL;
    if (option->value == VALUE_REQUIRED) {
        if (arg[2]) {
            *value = arg + 2;
        } else if (cursor->next < cursor->count) {
            *value = cursor->args[cursor->next++];
        } else {
            ReportUsage(cursor->command, "option '-%c' needs a value", arg[1]);
            return ARG_ERROR;
        }
    } else if (arg[2]) {
        ReportUsage(cursor->command, "unknown option '%s'", arg);
        return ARG_ERROR;
    }
    return option->id;
}

/* The next option's id with *value set (null when it has none), or
 * ARG_OPERAND with *value the operand, ARG_END, or ARG_ERROR after a
 * message. The table ends with an entry whose name is null. */
static int ArgNext(ArgCursor *cursor, const OptionDef *table, const char **value)
{
    for (;;) {
        if (cursor->next >= cursor->count)
            return ARG_END;
        const char *arg = cursor->args[cursor->next++];
        // Once "--" has been seen everything is an operand, a second "--" included. "-" and an
        // empty argument are operands at any time.
        if (cursor->optionsEnded || arg[0] != '-' || arg[1] == '\0') {
            *value = arg;
            return ARG_OPERAND;
        }
        if (strcmp(arg, "--") == 0) {
            cursor->optionsEnded = 1;
            continue;
        }
        if (arg[1] == '-')
            return LongOption(cursor, table, arg, value);
        return ShortOption(cursor, table, arg, value);
    }
}

// Entry i here goes with entry i of k_commonNeeds, so the two must change together. It has no null
// entry at its end because ReadOptionsAfterConfig copies it by count and closes the joined table
// itself.
static const OptionDef k_common[] = {
    {"help", 'h', VALUE_NONE, OPT_HELP},
    {"modules", 0, VALUE_REQUIRED, OPT_MODULES},
    {"language", 'l', VALUE_REQUIRED, OPT_LANGUAGE},
    {"color", 0, VALUE_OPTIONAL, OPT_COLOR},
    {"colour", 0, VALUE_OPTIONAL, OPT_COLOR},
    {"no-config", 0, VALUE_NONE, OPT_NO_CONFIG},
};

/* The flag each common option needs; help is everyone's. */
static const int k_commonNeeds[] = {0,           TAKES_MODULES, TAKES_LANGUAGE,
                                    TAKES_COLOR, TAKES_COLOR,   READS_CONFIG};

struct WhenName {
    const char *name;
    ColourWhen when;
};

static const WhenName k_whenNames[] = {
    {"auto", COLOUR_AUTO},     {"tty", COLOUR_AUTO},   {"if-tty", COLOUR_AUTO},
    {"always", COLOUR_ALWAYS}, {"yes", COLOUR_ALWAYS}, {"force", COLOUR_ALWAYS},
    {"never", COLOUR_NEVER},   {"no", COLOUR_NEVER},   {"none", COLOUR_NEVER},
};

// Matches whole words in their exact case, and leaves *when alone on failure. Null means a bare
// "--color"; "--color=" gives an empty string, which matches no name and is refused.
static int ReadColourWhen(const char *command, const char *value, ColourWhen *when)
{
    if (value == NULL) { /* as grep has it */
        *when = COLOUR_AUTO;
        return 0;
    }
    for (const WhenName &name : k_whenNames)
        if (strcmp(value, name.name) == 0) {
            *when = name.when;
            return 0;
        }
    ReportUsage(command, "'--color' takes always, never or auto, not '%s'", value);
    return -1;
}

// A ready-made handler for a subcommand whose own options all mean one flag: context must point to
// an int, and the id and value are ignored.
int SetFlagOption(void *context, int, const char *)
{
    *(int *)context = 1;
    return 0;
}

/* One option or operand: OPTIONS_RUN to go on, OPTIONS_DONE or
 * OPTIONS_USAGE to stop. */
static int TakeArgument(const CommandOptions *options, CommonOptions *common, char **args,
                        int id, const char *value)
{
    // The common ids are caught here, so a subcommand's own ids must differ from them or its
    // handler is not called.
    switch (id) {
    case ARG_OPERAND:
        if (!(options->takes & TAKES_OPERANDS)) {
            ReportUsage(options->command, "unexpected argument '%s'", value);
            return OPTIONS_USAGE;
        }
        /* Operands are never ahead of the cursor: collect them in place. */
        args[common->operandCount++] = (char *)value;
        return OPTIONS_RUN;
    case OPT_HELP:
        PrintOut("%s", options->help);
        return OPTIONS_DONE;
    case OPT_MODULES:
        common->modules.push_back(value);
        return OPTIONS_RUN;
    case OPT_LANGUAGE:
        common->language = value;
        return OPTIONS_RUN;
    case OPT_COLOR:
        return ReadColourWhen(options->command, value, &common->colour) != 0 ? OPTIONS_USAGE
                                                                             : OPTIONS_RUN;
    // Nothing is left to do: WantsConfig looked for this option before the file was read.
    case OPT_NO_CONFIG:
        return OPTIONS_RUN;
    }
    return options->handle(options->context, id, value) != 0 ? OPTIONS_USAGE : OPTIONS_RUN;
}

// The variable wins when it is set and not empty; an empty result means there is no place to look,
// and ReadConfig then goes on without a file.
std::string ConfigPath(void)
{
    const char *named = getenv("GENSYN_CONFIG_PATH");
    if (named && named[0])
        return named;
    char folder[HOST_PATH_ROOM];
    if (HostUserFolder(HOST_CONFIG_FOLDER, folder, sizeof folder) != 0)
        return "";
    return Join(folder, "config", NULL);
}

/* A line's words: the option, and its value after blanks or "=". */
static std::vector<std::string> LineWords(const std::string &line)
{
    std::vector<std::string> words;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
        return words;
    size_t end = line.find_last_not_of(" \t\r");
    std::string text = line.substr(start, end - start + 1);
    size_t blank = text.find_first_of(" \t");
    words.push_back(text.substr(0, blank));
    // The end was trimmed above, so something other than a blank always follows and the search
    // succeeds.
    if (blank != std::string::npos)
        words.push_back(text.substr(text.find_first_not_of(" \t", blank)));
    return words;
}

/* Whether the option word is one of the table. */
static int IsElsewhere(const OptionDef *table, const std::string &word)
{
    for (const OptionDef *o = table; o && o->name; o++) {
        std::string name = word.substr(0, word.find('='));
        if (name == std::string("--") + o->name ||
            (o->letter && name.size() == 2 && name[0] == '-' && name[1] == o->letter))
            return 1;
    }
    return 0;
}

/* The configuration file's options, one a line, before the command line's:
 * a mistake is the file's line's; a file that cannot be read is named and
 * skipped. */
static int ReadConfig(const CommandOptions *options, const OptionDef *elsewhere,
                      const OptionDef *table, CommonOptions *common)
{
    std::string path = ConfigPath();
    if (path.empty())
        return OPTIONS_RUN;
    char *bytes;
    size_t size;
    if (HostReadRegular(path.c_str(), 1 << 20, &bytes, &size) != 0) {
        // A missing file is normal and passes in silence; other failures are reported but do not
        // stop the command.
        if (errno != ENOENT && errno != ENOTDIR)
            ReportFile(path.c_str(), "%s; not used", strerror(errno));
        return OPTIONS_RUN;
    }
    static std::vector<std::string> kept; /* values the options point into */
    std::string text(bytes, size);
    free(bytes);
    int line = 0, result = OPTIONS_RUN;
    // The count moves on for skipped lines too, so a message names the right line. A last line
    // without a newline ends at the text's size.
    for (size_t at = 0; at < text.size() && result == OPTIONS_RUN; line++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> words = LineWords(text.substr(at, end - at));
        at = end + 1;
        // Skipped only when this subcommand lacks the option and another is known to have it. A
        // word in neither table goes on to ArgNext and is reported, so misspellings do not pass
        // unseen.
        if (words.empty() || (!IsElsewhere(table, words[0]) && IsElsewhere(elsewhere, words[0])))
            continue; /* another command's */
        // From here usage messages point at this line of the file, until the reset after the loop.
        SetUsageOrigin(path.c_str(), line + 1);
        if (words[0][0] != '-') {
            ReportUsage(options->command, "'%s' is no option: one option a line",
                        words[0].c_str());
            result = OPTIONS_USAGE;
            break;
        }
        for (const std::string &word : words)
            kept.push_back(word);
        std::vector<char *> args;
        // The words just added are the last ones in kept.
        for (size_t i = kept.size() - words.size(); i < kept.size(); i++)
            args.push_back(&kept[i][0]);
        ArgCursor cursor;
        ArgStart(&cursor, options->command, (int)args.size(), args.data());
        cursor.optionsEnded = 0;
        for (;;) {
            const char *value;
            int id = ArgNext(&cursor, table, &value);
            if (id == ARG_END)
                break;
            // Help and operands make sense only on a command line. Help carries no value, so the
            // message falls back on the line's first word.
            if (id == ARG_ERROR || id == ARG_OPERAND || id == OPT_HELP) {
                if (id != ARG_ERROR)
                    ReportUsage(options->command, "'%s' has no place in a configuration file",
                                value ? value : words[0].c_str());
                result = OPTIONS_USAGE;
                break;
            }
            // No array is needed for operands, since they were refused just above.
            result = TakeArgument(options, common, NULL, id, value);
            if (result != OPTIONS_RUN)
                break;
        }
    }
    // Every way out of the loop passes here, so that mistakes on the command line are not blamed
    // on the file.
    SetUsageOrigin(NULL, 0);
    return result;
}

// Looks ahead through the raw arguments, because the file must be read before them. What follows
// "--" is an operand and does not count.
static int WantsConfig(int count, char **args)
{
    for (int i = 0; i < count && strcmp(args[i], "--") != 0; i++)
        if (strcmp(args[i], "--no-config") == 0)
            return 0;
    return 1;
}

// Without a table of other subcommands' options, a file line this one does not know is an error,
// not skipped.
int ReadOptions(const CommandOptions *options, int count, char **args, CommonOptions *common)
{
    return ReadOptionsAfterConfig(options, NULL, count, args, common);
}

int ReadOptionsAfterConfig(const CommandOptions *options, const OptionDef *elsewhere, int count,
                           char **args, CommonOptions *common)
{
    std::vector<OptionDef> table;
    for (size_t i = 0; i < sizeof k_common / sizeof k_common[0]; i++)
        if ((options->takes & k_commonNeeds[i]) == k_commonNeeds[i])
            table.push_back(k_common[i]);
    for (const OptionDef *own = options->own; own && own->name; own++)
        table.push_back(*own);
    // The null name that ends the searches in FindLong and FindLetter.
    table.push_back(OptionDef{NULL, 0, 0, 0});

    common->command = options->command;
    common->modules.clear();
    common->language = NULL;
    common->colour = COLOUR_AUTO;
    common->operandCount = 0;
    // Operands are gathered at the front of args itself, so the caller's array is overwritten: "a
    // -l C b" leaves a and b in its first two places. The array must outlive common.
    common->operands = args;
    if ((options->takes & READS_CONFIG) && WantsConfig(count, args)) {
        int read = ReadConfig(options, elsewhere, table.data(), common);
        if (read != OPTIONS_RUN)
            return read;
    }
    ArgCursor cursor;
    ArgStart(&cursor, options->command, count, args);
    for (;;) {
        const char *value;
        int id = ArgNext(&cursor, table.data(), &value);
        if (id == ARG_ERROR)
            return OPTIONS_USAGE;
        if (id == ARG_END)
            break;
        int taken = TakeArgument(options, common, args, id, value);
        if (taken != OPTIONS_RUN)
            return taken;
    }
    // A subcommand that reads standard input gets "-" as its one operand when none is given. The
    // mask is compared whole, as it may hold several flags.
    if (common->operandCount == 0 &&
        (options->takes & READS_STANDARD_INPUT) == READS_STANDARD_INPUT) {
        // Static, because common->operands still points here after the return.
        static char standardInput[] = "-";
        static char *noOperands[] = {standardInput};
        common->operands = noOperands;
        common->operandCount = 1;
    }
    return OPTIONS_RUN;
}

// Takes a decimal number within low and high, both included, and sets *number only on success.
int OptionNumber(const char *command, const char *option, const char *value, long low,
                 long high, long *number)
{
    char *end;
    // strtol reports overflow through errno but does not clear it, so an old error would refuse a
    // good number.
    errno = 0;
    long n = value && *value ? strtol(value, &end, 10) : 0;
    // The tests for null and empty come first because end is set only when strtol ran. "12x" stops
    // at x and is refused; so is "abc", where nothing is read and end stays at its start.
    if (value == NULL || *value == '\0' || *end != '\0' || errno || n < low || n > high) {
        ReportUsage(command, "'--%s' takes a number from %ld to %ld, not '%s'", option, low, high,
                    value ? value : "");
        return -1;
    }
    *number = n;
    return 0;
}
