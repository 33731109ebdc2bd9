/* Command-line options: one table per subcommand, read one argument at a
 * time. Long options take "--name VALUE" or "--name=VALUE"; short ones
 * "-x VALUE" or "-xVALUE"; "-" is an operand; "--" ends the options. */
#ifndef GENSYN_HOST_CLI_H
#define GENSYN_HOST_CLI_H

#include <string>
#include <vector>

enum OptionValue {
    VALUE_NONE = 0,
    VALUE_REQUIRED = 1,
    VALUE_OPTIONAL = 2, /* only as "--name=VALUE" */
};

struct OptionDef {
    const char *name; /* without the leading "--" */
    char letter;      /* 0 for none */
    int value;        /* OptionValue */
    int id;           /* > 0 */
};

/* Options the subcommands share. */
enum {
    OPT_HELP = 1,
    OPT_MODULES,
    OPT_LANGUAGE,
    OPT_COLOR,
    OPT_NO_CONFIG,
    OPT_FIRST_OWN, /* subcommands number their own from here */
};

enum ColourWhen { COLOUR_AUTO, COLOUR_ALWAYS, COLOUR_NEVER };

/* Which of the common options a subcommand takes. */
enum {
    TAKES_MODULES = 1,
    TAKES_LANGUAGE = 2,
    TAKES_COLOR = 4,
    TAKES_OPERANDS = 8,
    READS_STANDARD_INPUT = 16 | TAKES_OPERANDS, /* "-" when no operand is given */
    READS_CONFIG = 32, /* the configuration file's options come first; --no-config */
};

/* The common options, read once for every subcommand. */
struct CommonOptions {
    const char *command;
    std::vector<std::string> modules; /* each --modules folder, searched in this order */
    const char *language;
    ColourWhen colour;
    int operandCount;
    char **operands; /* in the order given; points into the arguments */
};

/* A subcommand's own option: 0, or -1 after a message (a usage error). */
typedef int (*OwnOption)(void *context, int id, const char *value);

/* The OwnOption of a subcommand whose one own option is a flag: sets the
 * int context points to. */
int SetFlagOption(void *context, int id, const char *value);

struct CommandOptions {
    const char *command;
    const char *help; /* printed for --help */
    int takes;        /* TAKES_* */
    const OptionDef *own; /* ends with a null name; may be null */
    OwnOption handle;
    void *context;
};

enum { OPTIONS_RUN = 0, OPTIONS_DONE = 1, OPTIONS_USAGE = -1 };

/* Reads the arguments: OPTIONS_RUN with *common filled, OPTIONS_DONE when
 * --help was answered, OPTIONS_USAGE after a message. The operands are
 * collected in place of the arguments, so args is reordered. */
int ReadOptions(const CommandOptions *options, int count, char **args, CommonOptions *common);
/* The same, for a command that READS_CONFIG: the configuration file's
 * options first (unless --no-config), those in elsewhere (another
 * command's, ending with a null name) skipped. */
int ReadOptionsAfterConfig(const CommandOptions *options, const OptionDef *elsewhere, int count,
                           char **args, CommonOptions *common);

/* The configuration file: GENSYN_CONFIG_PATH, else config in the user's
 * configuration folder; empty when there is none to look for. */
std::string ConfigPath(void);

/* The help of show and html, the commands that read the file: where it is,
 * its form, and the themes beside it. */
#define CONFIG_HELP \
    "Options are read first from the configuration file, one a line ('#' begins\n" \
    "a comment; show and html each skip the other's): GENSYN_CONFIG_PATH, else\n" \
    "$XDG_CONFIG_HOME/gensyn/config, else ~/.config/gensyn/config (on Windows\n" \
    "%APPDATA%\\gensyn\\config). The command line wins; a mistake in the file is\n" \
    "a usage error at its line. Themes of one's own are NAME.theme files in the\n" \
    "same folder's themes/ ([Theme] Summary, Background, Foreground; [Styles] a\n" \
    "style's name = #rrggbb bold italic underline background #rrggbb); 'gensyn\n" \
    "check NAME.theme' names their mistakes, and one with a mistake is not used.\n"

/* A whole number within [low, high] from an option's value; 0, or -1 after
 * a usage message. */
int OptionNumber(const char *command, const char *option, const char *value, long low,
                 long high, long *number);

#endif
