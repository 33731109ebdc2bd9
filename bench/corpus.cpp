/* The benchmark corpus: headers found at run time, generated text otherwise. */
#include "corpus.h"

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

// Fills a string with exactly the requested number of bytes of text. BuildCorpus first gathers
// header files from disk in a fixed order and, if they fall short, discards them and generates
// pseudo-random lines instead. Both ways append to the same string and take its size as their
// progress, cutting the last piece to fit.
static const char k_headerRoot[] = "/usr/include";

static void AppendFile(const std::string &path, size_t bytes, std::string *text)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (f == NULL)
        return;
    char buffer[1 << 16];
    size_t got;
    // The size is tested before each read and the last chunk is cut: with 100000 bytes wanted and
    // 65536 held, at most 34464 more are added.
    while (text->size() < bytes && (got = fread(buffer, 1, sizeof buffer, f)) > 0)
        text->append(buffer, std::min(got, bytes - text->size()));
    fclose(f);
}

static void AppendHeaders(size_t bytes, std::string *text)
{
    std::vector<std::string> paths;
    std::error_code error;
    fs::recursive_directory_iterator it(k_headerRoot, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().extension() == ".h" && it->is_regular_file(error))
            paths.push_back(it->path().string());
    // Directory order is unspecified, so sorting keeps the corpus the same from run to run.
    std::sort(paths.begin(), paths.end());
    /* A machine with few headers repeats them rather than measure a small file. */
    for (size_t before = 0; text->size() < bytes; before = text->size()) {
        for (const std::string &path : paths)
            if (text->size() < bytes)
                AppendFile(path, bytes, text);
        // A pass that added nothing, as when no header was found, would otherwise repeat forever.
        if (text->size() == before)
            return;
    }
}

/* Deterministic C-like lines: declarations, expressions and comments in the
 * proportions of ordinary headers, so the fallback exercises every path. */
static void AppendGenerated(size_t bytes, std::string *text)
{
    static const char *const words[] = {"int", "static", "struct", "const", "return", "if",
                                        "while", "unsigned", "char", "void", "typedef", "size_t",
                                        "buffer", "length", "_flags", "__attribute__", "#define",
                                        "count", "value", "node", "next", "0x7f", "42"};
    static const char *const puncts[] = {"(", ")", ";", ",", "->", "*", "=", "==", "+", "{", "}",
                                         "[", "]", "&&", "<<"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps modulo 2^32; the result is taken from the upper 16 bits
        // because the low bits of such a generator repeat with short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::string line;
    while (text->size() < bytes) {
        line.assign(next(3) * 4, ' ');
        switch (next(8)) {
        case 0:
            line += "/* ";
            // The bounds 23 here and 15 below must match the lengths of words and puncts.
            for (uint32_t i = 0, n = 3 + next(8); i < n; i++)
                line += std::string(words[next(23)]) + " ";
            line += "*/";
            break;
        case 1:
            break;
        default:
            for (uint32_t i = 0, n = 2 + next(10); i < n; i++) {
                line += words[next(23)];
                line += next(2) ? " " : "";
                line += puncts[next(15)];
                line += next(3) ? " " : "";
            }
        }
        line += '\n';
        text->append(line, 0, std::min(line.size(), bytes - text->size()));
    }
}

int BuildCorpus(size_t bytes, std::string *text, const char **source)
{
    text->clear();
    text->reserve(bytes);
    AppendHeaders(bytes, text);
    *source = "/usr/include/**/*.h";
    if (text->size() < bytes) {
        // Drops any partial header text, so the two kinds are never mixed.
        text->clear();
        AppendGenerated(bytes, text);
        *source = "generated C-like text";
    }
    return text->size() == bytes ? 0 : -1;
}
