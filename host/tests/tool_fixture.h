// The fixtures of the tool's tests: a modules folder with three small
// languages, or a home of the test's own; and helpers to read what the tool
// wrote.
#ifndef GENSYN_HOST_TESTS_TOOL_FIXTURE_H
#define GENSYN_HOST_TESTS_TOOL_FIXTURE_H

#include <gtest/gtest.h>

#include <regex>
#include <stdlib.h>
#include <string>
#include <vector>

#include "os/host_os.h"
#include "tool_run.h"

inline const char kCish[] = "[FileTypes]\n"
                            "Types=*.c;*.h\n"
                            "[Comments]\n"
                            "Beginning=/*|//|\n"
                            "End=*/||\n"
                            "[Keywords]\n"
                            "int\n"
                            "return\n"
                            "while\n";

inline const char kAlpha[] = "[FileTypes]\nTypes=*.al;Alphafile\n[Keywords]\nfoo\n";
inline const char kBeta[] = "[FileTypes]\nTypes=*.BE\n[Keywords]\nbar\n";

class Tool : public ::testing::Test {
  protected:
    TempFolder folder;

    void SetUp() override
    {
        AddLanguage(folder, "cish", kCish);
        AddLanguage(folder, "alpha", kAlpha);
        AddLanguage(folder, "beta", kBeta);
    }

    ToolResult Run(std::vector<std::string> args, std::vector<std::string> env = {},
                   const std::string &input = "", bool terminal = false)
    {
        ToolCall call;
        call.args = std::move(args);
        call.env = std::move(env);
        call.env.push_back("GENSYN_MODULES=" + folder.path + "/modules");
        call.input = input;
        call.terminal = terminal;
        return RunTool(folder.path, call);
    }
};

// For the commands that read or write the user's folders: HOME, the XDG
// folders and TMPDIR all inside the test's own folder.
class OwnHome : public ::testing::Test {
  protected:
    TempFolder folder;

    ToolResult Run(std::vector<std::string> args, std::vector<std::string> env = {})
    {
        ToolCall call;
        call.args = std::move(args);
        call.env = {"HOME=" + folder.path + "/home", "XDG_CACHE_HOME=" + folder.path + "/cache",
                    "XDG_DATA_HOME=" + folder.path + "/data", "TMPDIR=" + folder.path + "/tmp"};
        call.env.insert(call.env.end(), env.begin(), env.end());
        call.seconds = 60;
        Mkdir("tmp");
        return RunTool(folder.path, call);
    }

    void Mkdir(const std::string &dir) const
    {
        std::string command = "mkdir -p '" + folder.path + "/" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    std::string Path(const std::string &name) const { return folder.path + "/" + name; }

    // The names in dir, as the folder lists them.
    std::vector<std::string> Listed(const std::string &dir) const
    {
        std::vector<std::string> names;
        HostListFolder(
            Path(dir).c_str(),
            [](const char *name, void *context) {
                ((std::vector<std::string> *)context)->push_back(name);
            },
            &names);
        return names;
    }
};

// The first line of tokens output that starts at line:column.
inline std::string TokenAt(const std::string &tokens, const std::string &at)
{
    size_t pos = tokens.find("\n" + at + " ");
    if (tokens.compare(0, at.size() + 1, at + " ") == 0)
        pos = 0;
    else if (pos == std::string::npos)
        return "";
    else
        pos++;
    return tokens.substr(pos, tokens.find('\n', pos) - pos);
}

// Whether one line of check's messages is FILE:LINE: warning: with text in it.
inline bool WarnsAt(const std::string &err, const std::string &file, int line,
                    const std::string &text)
{
    std::string expected = file + ":" + std::to_string(line) + ": warning: ";
    bool found = false;
    size_t start = 0;
    for (size_t nl = err.find('\n'); nl != std::string::npos; nl = err.find('\n', start)) {
        std::string said = err.substr(start, nl - start);
        found |= said.rfind(expected, 0) == 0 && said.find(text) != std::string::npos;
        start = nl + 1;
    }
    return found;
}

inline std::string WithoutEscapes(const std::string &text)
{
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

inline size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

#endif
