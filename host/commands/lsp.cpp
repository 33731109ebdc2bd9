/* gensyn lsp: the language server, over standard input and output. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "cli/cli.h"
#include "cli/report.h"
#include "commands/commands.h"
#include "lsp/server.h"
#include "os/host_os.h"

// RunLsp connects the language server to standard input and output and turns its result into the
// exit code. RunServer does the talking and reaches the outside only through two callbacks,
// ReadStandardInput and WriteStandardOutput. Since standard output carries the protocol, messages
// for people must go through Report and not be printed there.
static const char k_help[] =
    "Usage: gensyn lsp [OPTION]...\n"
    "Serve editors as a language server on standard input and output: semantic\n"
    "tokens of each document, in the language show would choose (its languageId\n"
    "as -l names one, else its file name and first line), kept line by line and\n"
    "re-lexed from an edit only as far as it reaches; and a description being\n"
    "written (NAME.INI) checked as check does on every change, the documents of\n"
    "its language coloured with it. Messages go to standard error.\n"
    "\n"
    "  --modules DIR  search DIR for descriptions first (may be repeated)\n"
    "  --stdio        talk on standard input and output (the only way; taken\n"
    "                 for the clients that always pass it)\n"
    "  -h, --help     show this help\n"
    "\n"
    "Exit status: 0 after a shutdown request and the exit notification, 1 when\n"
    "the input ends or exit comes without shutdown, or the output fails, 2 a\n"
    "usage error.\n";

enum { OPT_STDIO = OPT_FIRST_OWN };

static const OptionDef k_options[] = {
    {"stdio", 0, VALUE_NONE, OPT_STDIO},
    {NULL, 0, 0, 0},
};

static int64_t ReadStandardInput(void *context, char *buffer, size_t room)
{
    // context is the HostInput opened in RunLsp, passed back untouched by the server.
    return HostRead(*(HostInput *)context, buffer, room);
}

static int WriteStandardOutput(void *, const std::string &bytes)
{
    // The flush is needed after every write: a client waits for its answer, which would otherwise
    // sit in the buffer. A short write and a failed flush both give -1.
    if (fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || fflush(stdout) != 0)
        return -1;
    return 0;
}

int RunLsp(int argc, char **argv)
{
    int stdio = 0;
    CommandOptions reading = {"lsp", k_help, TAKES_MODULES, k_options, SetFlagOption, &stdio};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;
    HostInput input;
    // NULL stands for standard input. The server gets the address of input, so it must stay open
    // until RunServer returns.
    if (HostOpenInput(NULL, &input) != 0) {
        Report("standard input: %s", strerror(errno));
        return EXIT_PROBLEM;
    }
    ServerOptions options;
    options.modules = common.modules;
    int status = RunServer(&options, ReadStandardInput, &input, WriteStandardOutput, NULL);
    HostCloseInput(input);
    return status;
}
