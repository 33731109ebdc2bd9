// A copy of the built module beside its description, loaded through the
// stand-in loader as a host loads it, and lines coloured through it.
#ifndef GENSYN_TESTS_MODULE_COPY_H
#define GENSYN_TESTS_MODULE_COPY_H

#include <cstring>
#include <filesystem>
#include <string>

#include "gensyn.h"
#include "platform.h"
#include "temp_dir.h"

struct Copy {
    HMODULE module = NULL;
    GetSyntaxProc getSyntax = NULL;
    GetTokenProc getToken = NULL;
};

// A real copy (not a link) named name.so, and name.INI beside it unless
// ini is null.
inline std::string InstallCopy(const TempDir &dir, const std::string &name, const char *ini)
{
    std::filesystem::path module = dir.path() / (name + ".so");
    std::filesystem::copy_file(GENSYN_MODULE_PATH, module);
    if (ini)
        dir.Write(name + ".INI", ini);
    return module.string();
}

inline Copy LoadCopy(const std::string &path)
{
    Copy c;
    c.module = LoadLibraryA(path.c_str());
    if (c.module) {
        c.getSyntax = (GetSyntaxProc)GetProcAddress(c.module, "GetSyntax");
        c.getToken = (GetTokenProc)GetProcAddress(c.module, "GetToken");
    }
    return c;
}

// The file types as "count:t1;t2;".
inline std::string TypesOf(const Copy &c)
{
    int32_t count = 0;
    StyleEntry *styles = NULL;
    std::string out;
    for (const char *t = c.getSyntax(&count, &styles); t && *t; t += strlen(t) + 1)
        out += std::string(t) + ";";
    return std::to_string(count) + ":" + out;
}

// A line's tokens as "style/length/state/index " from the given lexer state,
// which is left as the line leaves it. The text lies in a block of exactly
// its length.
inline std::string Colour(const Copy &c, const std::string &text, int32_t *state, int32_t *index)
{
    char *bytes = new char[text.size() ? text.size() : 1];
    text.copy(bytes, text.size());
    TextLine line = {{0, 0}, bytes, (int32_t)text.size()};
    std::string out;
    for (int32_t at = 0; at < line.length;) {
        Token token = {0, &line, at, 0};
        c.getToken(&token, state, index);
        out += std::to_string(token.style) + "/" + std::to_string(token.length) + "/" +
               std::to_string(*state) + "/" + std::to_string(*index) + " ";
        at += token.length > 0 ? token.length : line.length;
    }
    delete[] bytes;
    return out;
}

#endif
