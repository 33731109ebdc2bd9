/* Command-line options: one table per subcommand, read one argument at a
 * time. Long options take "--name VALUE" or "--name=VALUE"; short ones
 * "-x VALUE" or "-xVALUE"; "-" is an operand; "--" ends the options. */
#ifndef GENSYN_HOST_CLI_H
#define GENSYN_HOST_CLI_H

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

enum { ARG_END = 0, ARG_OPERAND = -1, ARG_ERROR = -2 };

struct ArgCursor {
    int count;
    char **args;
    int next;
    int optionsEnded;
    const char *command; /* for messages */
};

void ArgStart(ArgCursor *cursor, const char *command, int count, char **args);

/* The next option's id with *value set (null when it has none), or
 * ARG_OPERAND with *value the operand, ARG_END, or ARG_ERROR after a
 * message. The table ends with an entry whose name is null. */
int ArgNext(ArgCursor *cursor, const OptionDef *table, const char **value);

/* Options every subcommand that reads files knows. */
enum {
    OPT_HELP = 1,
    OPT_MODULES,
    OPT_LANGUAGE,
    OPT_FIRST_OWN, /* subcommands number their own from here */
};

#endif
