/* The option reader. */
#include "cli.h"

#include <string.h>

#include "report.h"

// Reads arguments one at a time against an option table, with all progress kept in the cursor.
// ArgStart must come first and wants the first real argument at args[0], as reading begins there;
// the array is kept, not copied. Each ArgNext call then sorts one argument into an operand, a long
// option or a short one, and steps over a value taken from the next argument.
void ArgStart(ArgCursor *cursor, const char *command, int count, char **args)
{
    cursor->count = count;
    cursor->args = args;
    cursor->next = 0;
    cursor->optionsEnded = 0;
    cursor->command = command;
}

// Matches the whole name by length and bytes, so "--hel" does not find "help".
static const OptionDef *FindLong(const OptionDef *table, const char *name, size_t length)
{
    for (; table->name; table++)
        if (strlen(table->name) == length && memcmp(table->name, name, length) == 0)
            return table;
    return NULL;
}

static const OptionDef *FindLetter(const OptionDef *table, char letter)
{
    for (; table->name; table++)
        if (table->letter && table->letter == letter)
            return table;
    return NULL;
}

// "--name=" gives an empty value, not a null one. Without "=", a required value is the next
// argument whatever it looks like, even "--help"; an optional one stays null.
static int LongOption(ArgCursor *cursor, const OptionDef *table, const char *arg,
                      const char **value)
{
    const char *name = arg + 2;
    const char *equals = strchr(name, '=');
    size_t length = equals ? (size_t)(equals - name) : strlen(name);
    const OptionDef *option = FindLong(table, name, length);
    if (option == NULL) {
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

// Letters cannot be bundled: "-hx" is refused when h takes no value.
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

// *value is left unset at ARG_END and may be at ARG_ERROR.
int ArgNext(ArgCursor *cursor, const OptionDef *table, const char **value)
{
    for (;;) {
        if (cursor->next >= cursor->count)
            return ARG_END;
        const char *arg = cursor->args[cursor->next++];
        // An empty argument and a lone "-" are operands too.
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
