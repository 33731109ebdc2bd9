// The runner: the shell starts the tool with its streams in files.
#include "tool_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>

#include "os/host_os.h"

// Quotes text for the shell. Inside single quotes only the quote itself is special, so it's
// written as '\'': close, an escaped quote, open again. It's becomes 'It'\''s'. RunTool also
// quotes whole commands that hold quoted parts, one layer for each shell that reads them.
static std::string Quote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TempFolder::TempFolder()
{
    char made[4096];
    if (HostMakeTempFolder(made, sizeof made) != 0)
        throw std::runtime_error("no temporary folder");
    path = made;
}

// A failure is only printed: a destructor is noexcept by default, so a throw here would end the
// whole test program.
TempFolder::~TempFolder()
{
    std::string command = "rm -rf " + Quote(path);
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", path.c_str());
}

std::string TempFolder::Write(const std::string &name, const std::string &bytes) const
{
    std::string file = path + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}

// A file that cannot be opened reads as empty, with no error.
std::string ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int CopyFileBytes(const std::string &from, const std::string &to)
{
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return error ? -1 : 0;
}

ToolResult RunTool(const std::string &folder, const ToolCall &call)
{
    std::string in = folder + "/.stdin", out = folder + "/.stdout", err = folder + "/.stderr";
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // shell opens it.
    std::ofstream(in, std::ios::binary) << call.input;
    std::string tool = call.seconds > 0 ? "timeout -k 2 " + std::to_string(call.seconds) + " " : "";
    // env -i drops the test runner's environment. Settings from call.env follow on the same line,
    // and the last one of a name wins, so TERM=dumb replaces this TERM.
    tool += "env -i PATH=/usr/bin:/bin TERM=xterm";
    for (const std::string &setting : call.env)
        tool += " " + Quote(setting);
    // Left unquoted so that the shell splits the wrapper into its command and options.
    if (!call.wrapper.empty())
        tool += " " + call.wrapper;
    tool += " " + Quote(GENSYN_TOOL);
    for (const std::string &arg : call.args)
        tool += " " + Quote(arg);
    std::string command = "cd " + Quote(folder) + " && ";
    std::string to = call.appendTo.empty() ? " >" + Quote(out) : " >>" + Quote(call.appendTo);
    if (call.closedOutput)
        to = " >&-";
    // The first that applies decides: answers, then terminal, then closedError. In the two
    // terminal forms standard error is redirected inside the inner command, so that it stays out
    // of what the terminal shows.
    if (!call.answers.empty())
        command += Quote(GENSYN_ANSWERING_TERMINAL) + " " + Quote(call.answers) + " sh -c " +
                   Quote(tool + " 2>" + Quote(err)) + " <" + Quote(in) + to;
    else if (call.terminal) // script gives the tool a terminal and passes on its status
        command += "script -qefc " +
                   Quote((call.rows ? "stty rows " + std::to_string(call.rows) + " cols 80; " : "") +
                         tool + " 2>" + Quote(err)) +
                   " /dev/null <" +
                   Quote(in) + to;
    else if (call.closedError)
        command += tool + " <" + Quote(in) + to + " 2>&-";
    else
        command += tool + " <" + Quote(in) + to + " 2>" + Quote(err);
    int status = system(command.c_str());
    ToolResult result;
    // A shell ended by a signal has no exit status and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

void AddLanguage(const TempFolder &folder, const std::string &name, const std::string &ini)
{
    std::string modules = folder.path + "/modules";
    std::string command = "mkdir -p " + Quote(modules);
    if (system(command.c_str()) != 0)
        throw std::runtime_error("no modules folder");
    // Each language gets its own copy of the module, named like its .INI file.
    if (CopyFileBytes(GENSYN_MODULE, modules + "/" + name + HOST_MODULE_SUFFIX) != 0)
        throw std::runtime_error("cannot copy the module");
    std::ofstream(modules + "/" + name + ".INI", std::ios::binary) << ini;
}
