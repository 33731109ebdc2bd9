// Runs the real gensyn binary in a folder of its own, with a clean
// environment, and gives back its exit status and what it wrote.
#ifndef GENSYN_HOST_TESTS_TOOL_RUN_H
#define GENSYN_HOST_TESTS_TOOL_RUN_H

#include <string>
#include <vector>

struct ToolResult {
    int status;
    std::string out;
    std::string err;
};

struct ToolCall {
    std::vector<std::string> args;
    std::vector<std::string> env; // NAME=VALUE, over a clean environment
    std::string input;            // standard input
    bool terminal = false;        // standard output a terminal
    int rows = 0;                 // the terminal's size, when set
    std::string answers;          // when set, the terminal is the stand-in that
                                  // answers so (see answering_terminal.cpp)
    int seconds = 0;              // when set, a run that takes longer is stopped (status 124)
    std::string appendTo;         // standard output appended to this file instead
    bool closedError = false;     // the tool starts with standard error closed
    bool closedOutput = false;    // the tool starts with standard output closed
    std::string wrapper;          // a command the tool is run under, as in "strace -o F"
};

// A temporary folder that goes with the object.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    std::string Write(const std::string &name, const std::string &bytes) const;
};

std::string ReadFileBytes(const std::string &path);

// A real copy of the file, its mode bits too (the system shares one
// instance of a module among links to it). 0, or -1.
int CopyFileBytes(const std::string &from, const std::string &to);

ToolResult RunTool(const std::string &folder, const ToolCall &call);

// A modules folder in folder/modules: the module copied under name, its
// description beside it.
void AddLanguage(const TempFolder &folder, const std::string &name, const std::string &ini);

#endif
