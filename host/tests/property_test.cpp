// What every output keeps of its input, over the pack's samples and over
// generated text: show without its escapes is the input, html's text is
// the input with spans that open and close on one line, and the inline
// tokens rebuild the input.
#include "tool_fixture.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct Sample {
    std::string language;
    std::string path;
};

std::vector<Sample> PackSamples()
{
    std::vector<Sample> samples;
    DIR *examples = opendir(GENSYN_EXAMPLES);
    while (dirent *entry = examples ? readdir(examples) : nullptr) {
        std::string language = entry->d_name;
        if (language[0] == '.')
            continue;
        std::string folder = std::string(GENSYN_EXAMPLES) + "/" + language;
        DIR *files = opendir(folder.c_str());
        while (dirent *file = files ? readdir(files) : nullptr) {
            std::string name = file->d_name;
            if (name.rfind("sample.", 0) == 0 && name.find(".inline") == std::string::npos &&
                name.find(".tokens") == std::string::npos && name.find(".new") == std::string::npos)
                samples.push_back({language, folder + "/" + name});
        }
        if (files)
            closedir(files);
    }
    if (examples)
        closedir(examples);
    return samples;
}

// Text with what trips a host: delimiters, CR alone and before LF, NUL and
// other control bytes, bytes that are not UTF-8, markup and marker bytes.
std::string Generated(unsigned seed, int count = 400)
{
    static const char *const pieces[] = {"int", " ", "\t", "/*", "*/", "//", "\"", "'", "\n",
                                         "\r\n", "\r", "{", "}", "\\", "<", "&", ">", "\x1b]0;t\x07",
                                         "\x01", "" /* NUL */, "\xc3\xa9",
                                         "\xc3", "\xff", "while", "x", "#!", "--"};
    std::string text;
    for (int i = 0; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        const char *piece = pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
        text += *piece ? std::string(piece) : std::string("\0", 1);
    }
    return text;
}

// markers: the inline form, where '{' begins one.
std::string FromInline(const std::string &form, bool markers = true)
{
    std::string text;
    for (size_t i = 0; i < form.size(); i++) {
        char c = form[i];
        if (c == '{' && markers) {
            i = form.find('}', i);
        } else if (c == '\\' && i + 1 < form.size()) {
            char e = form[++i];
            if (e == 't')
                text += '\t';
            else if (e == 'r')
                text += '\r';
            else if (e == 'x') {
                text += (char)std::stoi(form.substr(i + 1, 2), nullptr, 16);
                i += 2;
            } else
                text += e;
        } else
            text += c;
    }
    return text;
}

// The input's lines without their breaks, as the listing's records rebuild
// them: each record's text after the text before it on its line, at the
// column where that ended and of the length it says. Records of other
// files are left out.
std::vector<std::string> FromListing(const std::string &listing, const std::string &file,
                                     std::string *problem)
{
    std::vector<std::string> lines;
    std::string prefix = file + ":";
    for (size_t at = 0, end; at < listing.size(); at = end + 1) {
        end = listing.find('\n', at);
        if (end == std::string::npos)
            end = listing.size();
        std::string record = listing.substr(at, end - at);
        if (record.rfind(prefix, 0) != 0)
            continue;
        char *rest;
        size_t line = strtoull(record.c_str() + prefix.size(), &rest, 10);
        size_t column = strtoull(rest + 1, &rest, 10);
        size_t length = strtoull(strstr(rest, " length=") + 8, nullptr, 10);
        size_t open = record.find(" \"", record.find(" comment="));
        std::string text = FromInline(record.substr(open + 2, record.size() - open - 3), false);
        if (line == 0 || line < lines.size()) {
            *problem = "out of order: " + record;
            return lines;
        }
        lines.resize(line);
        if (column != lines[line - 1].size() + 1 || length != text.size())
            *problem = "misplaced: " + record;
        lines[line - 1] += text;
    }
    return lines;
}

// The page's text: tags dropped, entities and control pictures undone.
std::string FromPage(const std::string &page, std::string *problem)
{
    size_t begin = page.find('>', page.find("<pre")) + 1, end = page.rfind("</pre>");
    std::string body = page.substr(begin, end - begin);
    size_t lineStart = 0;
    for (size_t nl = body.find('\n'); nl != std::string::npos; nl = body.find('\n', lineStart)) {
        std::string line = body.substr(lineStart, nl - lineStart);
        if (Count(line, "<span") != Count(line, "</span>"))
            *problem = "a span crosses the line '" + line + "'";
        lineStart = nl + 1;
    }
    std::string text = std::regex_replace(body, std::regex("<[^>]*>"), "");
    std::string plain;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == 0xE2 && i + 2 < text.size() && (unsigned char)text[i + 1] == 0x90) {
            unsigned char last = (unsigned char)text[i + 2];
            plain += last == 0xA1 ? '\x7f' : (char)(last - 0x80);
            i += 2;
            continue;
        }
        plain += (char)c;
    }
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto &e : entities)
        plain = std::regex_replace(plain, std::regex(e.first), e.second);
    return plain;
}

void ExpectKept(const ToolResult &show, const ToolResult &html, const ToolResult &tokens,
                const std::string &input, const std::string &what)
{
    ASSERT_EQ(show.status, 0) << what << show.err;
    EXPECT_TRUE(WithoutEscapes(show.out) == input) << what << ": show";
    ASSERT_EQ(html.status, 0) << what << html.err;
    std::string problem;
    EXPECT_TRUE(FromPage(html.out, &problem) == input) << what << ": html";
    EXPECT_EQ(problem, "") << what;
    ASSERT_EQ(tokens.status, 0) << what << tokens.err;
    EXPECT_TRUE(FromInline(tokens.out) == input) << what << ": tokens";
}

// Through the pack's ready copies, and through the copies the tool keeps
// in its cache for descriptions that have none.
class PackSamplesKept : public Tool, public ::testing::WithParamInterface<bool> {};

TEST_P(PackSamplesKept, Outputs)
{
    std::vector<Sample> samples = PackSamples();
    ASSERT_FALSE(samples.empty());
    std::string modules = GENSYN_PACK;
    std::vector<std::string> env;
    if (GetParam()) {
        modules = folder.path + "/descriptions";
        std::string command = "mkdir -p '" + modules + "' && cp '" GENSYN_PACK "'/*.INI '" +
                              modules + "'";
        ASSERT_EQ(system(command.c_str()), 0);
        env = {"HOME=" + folder.path + "/home", "XDG_CACHE_HOME=" + folder.path + "/cache"};
    }
    for (const Sample &sample : samples) {
        std::vector<std::string> common = {"--modules", modules, "-l", sample.language};
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.begin() + 1, common.begin(), common.end());
            args.push_back(sample.path);
            return Run(args, env);
        };
        ExpectKept(run({"show", "--color=always"}), run({"html", "-n"}), run({"tokens", "--inline"}),
                   ReadFileBytes(sample.path), sample.path);
    }
    if (GetParam()) {
        DIR *cache = opendir((folder.path + "/cache/gensyn").c_str());
        int copies = 0;
        while (dirent *entry = cache ? readdir(cache) : nullptr)
            copies += strlen(entry->d_name) == 32;
        if (cache)
            closedir(cache);
        EXPECT_GT(copies, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tool, PackSamplesKept, ::testing::Bool(),
                         [](const auto &info) {
                             return std::string(info.param ? "CopiesFromTheCache" : "ReadyCopies");
                         });

TEST_F(Tool, OutputsKeepGeneratedText)
{
    for (unsigned seed = 1; seed <= 12; seed++) {
        std::string input = Generated(seed);
        folder.Write("g.c", input);
        // The encoding named: the bytes as they are, UTF-8 or not.
        ExpectKept(Run({"show", "--color=always", "g.c"}), Run({"html", "--encoding=UTF-8", "g.c"}),
                   Run({"tokens", "--inline", "g.c"}), input, "seed " + std::to_string(seed));
    }
}

// A file large enough to be walked on several threads, its chunks begun
// in comments, strings and directives: every form of output is what the
// walk on one thread writes, in a language of the format's first part and
// in the pack's C.
TEST_F(Tool, ThreadsWriteWhatOneThreadWrites)
{
    std::string input = Generated(5, 120000);
    folder.Write("g.c", input);
    const std::vector<std::vector<std::string>> forms = {
        {"show", "--color=always"},
        {"show", "--color=always", "--theme=dark", "-n"},
        {"show", "--color=always", "-A", "--style=full"},
        {"show", "--color=always", "-H", "30:900", "-r", "2:20000"},
        {"html", "-n"},
        {"tokens"},
        {"tokens", "g.c"}, // two files: each record named
        {"tokens", "--inline"},
    };
    for (const std::vector<std::string> &language :
         {std::vector<std::string>{}, {"--modules", GENSYN_PACK, "-l", "c"}}) {
        for (std::vector<std::string> form : forms) {
            form.insert(form.end(), language.begin(), language.end());
            form.push_back("g.c");
            ToolResult one = Run(form, {"GENSYN_THREADS=1"});
            ToolResult spread = Run(form);
            std::string what = form[0] + " " + form[1] + " " + std::to_string(language.size());
            ASSERT_EQ(one.status, 0) << what << one.err;
            EXPECT_EQ(spread.status, 0) << what << spread.err;
            EXPECT_GT(one.out.size(), input.size()) << what;
            EXPECT_TRUE(spread.out == one.out) << what;
        }
    }
}

// Over text whose listing fills the output's buffer many times, beside a
// second file.
TEST_F(Tool, ListingRebuildsTheInput)
{
    std::string input = Generated(7, 40000);
    folder.Write("g.c", input);
    folder.Write("h.c", "x\n");
    ToolResult r = Run({"tokens", "g.c", "h.c"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected;
    for (size_t at = 0; at < input.size();) {
        size_t nl = input.find('\n', at);
        size_t end = nl == std::string::npos ? input.size() : nl;
        size_t textEnd = nl != std::string::npos && end > at && input[end - 1] == '\r' ? end - 1 : end;
        expected.push_back(input.substr(at, textEnd - at));
        at = end + 1;
    }
    while (!expected.empty() && expected.back().empty())
        expected.pop_back();
    std::string problem;
    std::vector<std::string> lines = FromListing(r.out, "g.c", &problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(lines == expected) << lines.size() << " lines, " << expected.size() << " expected";
    EXPECT_EQ(FromListing(r.out, "h.c", &problem), std::vector<std::string>{"x"});
}

} // namespace
