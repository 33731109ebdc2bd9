// Places comment lists and keywords in the module's tables directly, as
// start-up would, and hands lines over in buffers of exactly their length.
#ifndef GENSYN_TESTS_TABLE_FIXTURE_H
#define GENSYN_TESTS_TABLE_FIXTURE_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../engine/index.h"
#include "../engine/tables.h"

// A StringList's bytes: each entry and its NUL, then the closing NUL.
inline std::string ListBytes(const std::vector<std::string> &entries)
{
    std::string bytes;
    for (const std::string &e : entries) {
        bytes += e;
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

struct Language {
    std::vector<std::string> beginning;
    bool hasBeginning = true;
    std::vector<std::string> end;
    bool hasEnd = true;
    std::vector<std::string> keywords;
    // The extension: string lists (none when empty) and the two options.
    std::vector<std::string> stringBeginning = {};
    std::vector<std::string> stringEnd = {};
    std::vector<std::string> stringEscape = {};
    bool caseSensitive = false;
    bool splitPunctuation = false;
    // The second part: lists as the description writes them (none when
    // empty), by group Type, Constant, Builtin for the words.
    std::array<std::vector<std::string>, GROUP_COUNT> groups = {};
    std::vector<std::string> nested = {};
    std::vector<std::string> stringLength = {};
    std::vector<std::string> directives = {};
    std::vector<std::string> definitions = {};
    std::vector<std::string> digitSeparators = {};
    std::vector<std::string> wordCharacters = {};
    bool numbers = false;
    bool functions = false;
    // Code inside strings, by kind: openings and closings blank-parted.
    std::vector<std::string> interpolation = {};
    std::vector<std::string> interpolationEnd = {};
    std::vector<std::string> variables = {};
};

// Owns the lists it places in g_syntax and indexes them as start-up does;
// clears the tables when it goes.
class TablesInUse {
  public:
    explicit TablesInUse(const Language &lang)
    {
        Reset();
        InitCharClasses();
        if (lang.hasBeginning)
            g_syntax.commentBeginning = Keep(ListBytes(lang.beginning));
        if (lang.hasEnd) {
            g_syntax.commentEnd = Keep(ListBytes(lang.end));
            g_syntax.commentEndCount = (int32_t)lang.end.size();
        }
        if (!lang.stringBeginning.empty())
            g_syntax.stringBeginning = Keep(ListBytes(lang.stringBeginning));
        if (!lang.stringEnd.empty()) {
            g_syntax.stringEnd = Keep(ListBytes(lang.stringEnd));
            g_syntax.stringEndCount = (int32_t)lang.stringEnd.size();
        }
        if (!lang.stringEscape.empty()) {
            g_syntax.stringEscape = Keep(ListBytes(lang.stringEscape));
            g_syntax.stringEscapeCount = (int32_t)lang.stringEscape.size();
        }
        g_syntax.caseSensitive = lang.caseSensitive;
        g_syntax.splitPunctuation = lang.splitPunctuation;
        for (int g = 0; g < GROUP_COUNT; g++)
            g_syntax.groups[g] = KeepList(lang.groups[g]);
        g_syntax.commentNested = KeepList(lang.nested);
        g_syntax.commentNestedCount = (int32_t)lang.nested.size();
        g_syntax.stringLength = KeepList(lang.stringLength);
        g_syntax.stringLengthCount = (int32_t)lang.stringLength.size();
        g_syntax.directives = KeepList(lang.directives);
        g_syntax.definitions = KeepList(lang.definitions);
        g_syntax.digitSeparators = KeepList(lang.digitSeparators);
        g_syntax.wordCharacters = KeepList(lang.wordCharacters);
        g_syntax.numbers = lang.numbers;
        g_syntax.functions = lang.functions;
        g_syntax.stringInterpolation = KeepList(lang.interpolation);
        g_syntax.stringInterpolationCount = (int32_t)lang.interpolation.size();
        g_syntax.stringInterpolationEnd = KeepList(lang.interpolationEnd);
        g_syntax.stringInterpolationEndCount = (int32_t)lang.interpolationEnd.size();
        g_syntax.stringVariables = KeepList(lang.variables);
        g_syntax.stringVariablesCount = (int32_t)lang.variables.size();
        std::vector<std::string> buckets[256];
        for (const std::string &k : lang.keywords)
            buckets[KeywordBucket((unsigned char)k[0])].push_back(k);
        for (int b = 0; b < 256; b++)
            if (!buckets[b].empty())
                g_syntax.keywords[b] = Keep(ListBytes(buckets[b]));
        BuildIndex();
    }
    ~TablesInUse()
    {
        FreeIndex();
        Reset();
    }

  private:
    static void Reset() { g_syntax = SyntaxTables(); }
    char *KeepList(const std::vector<std::string> &entries)
    {
        return entries.empty() ? nullptr : Keep(ListBytes(entries));
    }
    char *Keep(const std::string &bytes)
    {
        // Exactly the list's size, so a read past it is caught.
        storage_.emplace_back(new char[bytes.size()]);
        bytes.copy(storage_.back().get(), bytes.size());
        return storage_.back().get();
    }
    std::vector<std::unique_ptr<char[]>> storage_;
};

// A line the tokenizer may read up to its length and not one byte further.
class ExactLine {
  public:
    explicit ExactLine(const std::string &text) : bytes_(new char[text.size() ? text.size() : 1])
    {
        text.copy(bytes_.get(), text.size());
        line_.hostData[0] = line_.hostData[1] = 0;
        line_.text = bytes_.get();
        line_.length = (int32_t)text.size();
    }
    const TextLine *get() const { return &line_; }

  private:
    std::unique_ptr<char[]> bytes_;
    TextLine line_;
};

// Walks a line as a host does, state carried from token to token: each
// token as "style:text ".
inline std::string Walk(const std::string &text, int32_t *state, int32_t *index,
                        void (*measure)(Token *, int32_t *, int32_t *) = nullptr)
{
    ExactLine line(text);
    std::string out;
    for (int32_t at = 0; at < (int32_t)text.size();) {
        Token token = {0, line.get(), at, 0};
        if (measure)
            measure(&token, state, index);
        else
            GetToken(&token, state, index);
        if (token.length <= 0)
            return out + "<stuck>";
        out += std::to_string(token.style) + ":" + text.substr(at, token.length) + " ";
        at += token.length;
    }
    return out;
}

#endif
