/* gensyn: the host tool. Colours files with the language modules as an
 * editor would, and helps authors of descriptions. Dispatches to one
 * subcommand. */
#include <stdio.h>
#include <string.h>

#include "gensyn_build_version.h"
#include "os/host_os.h"
#include "commands/commands.h"
#include "cli/format_help.h"
#include "cli/report.h"
#include "render/output.h"
#include "render/themes.h"

// Picks a subcommand by the first argument, runs it and makes its result the exit status. main
// prepares the standard streams, then Dispatch answers the global options itself or looks the name
// up in a constant table whose entries pair it with a function. That same table feeds the usage
// text, so a new entry is both callable and listed. Each subcommand gets its arguments without the
// program's and its own name.
struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
    const char *summary;
};

// Usage lists the entries in this order and pads names to 10 columns; a longer name would push its
// summary out of line.
static const Command k_commands[] = {
    {"show", RunShow, "colour files in the terminal"},
    {"html", RunHtml, "write files coloured as an HTML page"},
    {"tokens", RunTokens, "list the tokens the module measures, one a line"},
    {"check", RunCheck, "load a description and warn about what it silently does"},
    {"languages", RunLanguages, "list the languages, where each comes from, what each claims"},
    {"add", RunAdd, "check a description and install it among your languages"},
    {"lsp", RunLsp, "serve editors as a language server: semantic tokens, live checks"},
};

static void Usage(FILE *to)
{
    fputs("Usage: gensyn COMMAND [OPTION]... [FILE]...\n"
          "Colour text with the generic syntax module, one copy of it per language.\n"
          "\n"
          "Commands:\n",
          to);
    for (const Command &command : k_commands)
        fprintf(to, "  %-10s %s\n", command.name, command.summary);
    fputs("\n"
          "'gensyn COMMAND --help' tells more; 'gensyn help format' how to describe a\n"
          "language; 'gensyn --list-themes' the themes; 'gensyn --version' the version.\n"
          "Exit status: 0 success; 1 a file could not be coloured (missing, binary, a\n"
          "language refused), check found a problem, or reading or writing failed;\n"
          "2 a usage error.\n",
          to);
}

// Matches the whole name, case included: "Show" or "sho" gives NULL.
static const Command *FindCommand(const char *name)
{
    for (const Command &command : k_commands)
        if (strcmp(name, command.name) == 0)
            return &command;
    return NULL;
}

static int Dispatch(int argc, char **argv)
{
    if (argc < 2) {
        Usage(stderr);
        return EXIT_USAGE;
    }
    const char *name = argv[1];
    // A bare "help" must end here: past this test, "help" implies argc >= 3, which makes reading
    // argv[2] below valid.
    if (strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0 ||
        (strcmp(name, "help") == 0 && argc == 2)) {
        Usage(stdout);
        return EXIT_CLEAN;
    }
    if (strcmp(name, "--list-themes") == 0)
        return ListThemes() == 0 ? EXIT_CLEAN : EXIT_PROBLEM;
    if (strcmp(name, "--version") == 0) {
        printf("gensyn %s\n", GENSYN_BUILD_VERSION);
        return EXIT_CLEAN;
    }
    /* "gensyn help COMMAND" is "gensyn COMMAND --help". */
    static char helpOption[] = "--help";
    // The run functions take a char **, hence a writable array and not a literal. The closing NULL
    // is not in the count of 1 passed with it.
    char *helpArgs[] = {helpOption, NULL};
    int asking = strcmp(name, "help") == 0;
    if (asking)
        name = argv[2];
    if (asking && strcmp(name, "format") == 0)
        return PrintFormatHelp();
    const Command *command = FindCommand(name);
    if (command == NULL) {
        Report("unknown command '%s'; see 'gensyn --help'", name);
        return EXIT_USAGE;
    }
    // For "gensyn show a.c b.c" argc is 4, so RunShow gets a count of 2 and a pointer to "a.c".
    return asking ? command->run(1, helpArgs) : command->run(argc - 2, argv + 2);
}

int main(int argc, char **argv)
{
    HostOpenStandardDescriptors();
    HostBinaryStdio();
    int status = Dispatch(argc, argv);
    /* Whatever printed with stdio (help, the version) and succeeded is
     * still in the buffer: losing it is a failure too. */
    if (status == EXIT_CLEAN && FinishStandardOutput() != 0)
        status = EXIT_PROBLEM;
    // A status that was already a problem or a usage error is kept as it was.
    return status;
}
