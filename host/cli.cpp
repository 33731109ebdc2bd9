/* The option reader. */
#include "cli.h"

#include <string.h>

#include "report.h"

void ArgStart(ArgCursor *cursor, const char *command, int count, char **args)
{
    cursor->count = count;
    cursor->args = args;
    cursor->next = 0;
    cursor->optionsEnded = 0;
    cursor->command = command;
}

static const OptionSpec *FindLong(const OptionSpec *specs, const char *name, size_t length)
{
    for (; specs->name; specs++)
        if (strlen(specs->name) == length && memcmp(specs->name, name, length) == 0)
            return specs;
    return NULL;
}

static const OptionSpec *FindLetter(const OptionSpec *specs, char letter)
{
    for (; specs->name; specs++)
        if (specs->letter && specs->letter == letter)
            return specs;
    return NULL;
}

static int LongOption(ArgCursor *cursor, const OptionSpec *specs, const char *arg,
                      const char **value)
{
    const char *name = arg + 2;
    const char *equals = strchr(name, '=');
    size_t length = equals ? (size_t)(equals - name) : strlen(name);
    const OptionSpec *spec = FindLong(specs, name, length);
    if (spec == NULL) {
        ReportUsage(cursor->command, "unknown option '%.*s'", (int)length + 2, arg);
        return ARG_ERROR;
    }
    *value = NULL;
    if (equals) {
        if (spec->value == VALUE_NONE) {
            ReportUsage(cursor->command, "option '--%s' takes no value", spec->name);
            return ARG_ERROR;
        }
        *value = equals + 1;
    } else if (spec->value == VALUE_REQUIRED) {
        if (cursor->next >= cursor->count) {
            ReportUsage(cursor->command, "option '--%s' needs a value", spec->name);
            return ARG_ERROR;
        }
        *value = cursor->args[cursor->next++];
    }
    return spec->id;
}

static int ShortOption(ArgCursor *cursor, const OptionSpec *specs, const char *arg,
                       const char **value)
{
    const OptionSpec *spec = FindLetter(specs, arg[1]);
    if (spec == NULL) {
        ReportUsage(cursor->command, "unknown option '-%c'", arg[1]);
        return ARG_ERROR;
    }
    *value = NULL;
    if (spec->value == VALUE_REQUIRED) {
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
    return spec->id;
}

int ArgNext(ArgCursor *cursor, const OptionSpec *specs, const char **value)
{
    for (;;) {
        if (cursor->next >= cursor->count)
            return ARG_END;
        const char *arg = cursor->args[cursor->next++];
        if (cursor->optionsEnded || arg[0] != '-' || arg[1] == '\0') {
            *value = arg;
            return ARG_OPERAND;
        }
        if (strcmp(arg, "--") == 0) {
            cursor->optionsEnded = 1;
            continue;
        }
        if (arg[1] == '-')
            return LongOption(cursor, specs, arg, value);
        return ShortOption(cursor, specs, arg, value);
    }
}
