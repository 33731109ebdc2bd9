// Benchmarks of the module as a host sees it: copies of gensyn.so loaded
// through the stand-in loader, each beside its own description, colouring
// real C text line by line with the lexer state carried across lines.
// At the end the ratios the goals are stated in are printed from the best
// times.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../engine/tables.h"
#include "../format/model.h"
#include "../host/languages/line_ends.h"
#include "corpus.h"
#include "floor.h"

namespace fs = std::filesystem;

namespace {

typedef BOOL(GENSYN_CALL *EntryProc)(HINSTANCE, DWORD, LPVOID);

struct Language {
    HMODULE module;
    GetTokenProc getToken;
    GetLineTokensProc getLineTokens;
    EntryProc entry;
};

fs::path g_dir; // the copies of the module and their descriptions
std::string g_corpus;
std::vector<TextLine> g_lines;

// The description the pack ships for C.
std::string CDescriptionPath()
{
    return (fs::path(GENSYN_SOURCE_DIR) / "languages" / "c.INI").string();
}

bool IsExtensionSection(const std::string &line)
{
    for (const char *name : {"[Strings]", "[Options]", "[Types]", "[Constants]", "[Builtins]"})
        if (line.compare(0, strlen(name), name) == 0)
            return true;
    return false;
}

// The description without the sections of the extension and of the second
// part: C as a plain description colours it.
std::string WithoutExtension(const std::string &description)
{
    std::string out;
    bool skipping = false;
    for (size_t at = 0; at < description.size();) {
        size_t end = description.find('\n', at);
        end = end == std::string::npos ? description.size() : end + 1;
        std::string line = description.substr(at, end - at);
        if (line[0] == '[')
            skipping = IsExtensionSection(line);
        // A comment's continuation is a key of the second part.
        if (!skipping && line.compare(0, 13, "Continuation=") != 0)
            out += line;
        at = end;
    }
    return out;
}

// The plain description with C's strings and options added: the extension
// without the second part.
std::string WithExtension(const std::string &description)
{
    return WithoutExtension(description) + "[Strings]\nBeginning=\"|'|\nEnd=\"|'|\nEscape=\\|\\|\n"
                         "Multiline=no|no|\n[Options]\nCaseSensitive=yes\nSplitPunctuation=yes\n";
}

// Generated Beginning delimiters of 2 to 12 characters under the first byte
// '/', listed before C's own two, so that a walk of the list meets all of
// them wherever a comment opens; the line goes on with one of them wherever
// C text has a '/' and a letter. Their comments end with the line.
std::string BeginningDescription(int count)
{
    std::string begin, end;
    uint32_t seed = 2025;
    for (int i = 2; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        int length = 2 + (int)((seed >> 16) % 11);
        begin += '/';
        for (int k = 1; k < length; k++) {
            seed = seed * 1103515245u + 12345u;
            begin += "abcdefghijklmnopqrstuvwxyz_0123456789"[(seed >> 16) % 37];
        }
        begin += '|';
        end += '|';
    }
    return "[FileTypes]\nTypes=*.c;*.h\n[Comments]\nBeginning=" + begin + "/*|//|\nEnd=" + end +
           "*/||\n[Keywords]\nint\n";
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the module named name.so beside name.INI, loaded as a host would.
int LoadLanguage(const char *name, const std::string &description, Language *out)
{
    fs::path module = g_dir / (std::string(name) + ".so");
    std::ofstream(g_dir / (std::string(name) + ".INI"), std::ios::binary) << description;
    // Another build of the module may be measured in the same way.
    const char *from = getenv("GENSYN_MODULE");
    std::error_code error;
    fs::copy_file(from ? from : GENSYN_MODULE_PATH, module, fs::copy_options::overwrite_existing,
                  error);
    if (error)
        return -1;
    out->module = LoadLibraryA(module.c_str());
    if (out->module == NULL)
        return -1;
    out->getToken = (GetTokenProc)GetProcAddress(out->module, "GetToken");
    out->getLineTokens = (GetLineTokensProc)GetProcAddress(out->module, "GetLineTokens");
    out->entry = (EntryProc)GetProcAddress(out->module, "LoadSyntaxDescription");
    return out->getToken && out->entry ? 0 : -1;
}

// Lines without their line break (\n or \r\n), as the host hands them over.
void SplitLines()
{
    const char *text = g_corpus.data();
    size_t size = g_corpus.size();
    for (size_t at = 0; at < size;) {
        size_t end = at;
        while (end < size && text[end] != '\n')
            end++;
        size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
        TextLine line = {{0, 0}, text + at, (int32_t)(stop - at)};
        g_lines.push_back(line);
        at = end + 1;
    }
}

// Generated keywords of 2 to 12 characters under one first letter; the
// first ones are words the corpus holds, so some tokens are found.
std::string KeywordDescription(int count, char first)
{
    static const char *const real[] = {"typedef", "type", "true", "this", "time_t", "tm",
                                       "tv", "to", "tmp", "table", "text", "tail"};
    std::string text = "[FileTypes]\nTypes=*.c;*.h\n[Comments]\nBeginning=/*|\nEnd=*/|\n"
                       "[Keywords]\n";
    uint32_t seed = 2024;
    for (int i = 0; i < count; i++) {
        if (i < (int)(sizeof real / sizeof real[0]) && real[i][0] == first) {
            text += real[i];
        } else {
            seed = seed * 1103515245u + 12345u;
            int length = 2 + (int)((seed >> 16) % 11);
            text += first;
            for (int k = 1; k < length; k++) {
                seed = seed * 1103515245u + 12345u;
                text += "abcdefghijklmnopqrstuvwxyz_0123456789"[(seed >> 16) % 37];
            }
        }
        text += '\n';
    }
    return text;
}

struct Described {
    const char *name;
    std::string description;
    Language lang;
    bool tried;
};

// Loaded at first use, outside the timed loop, so a filtered run builds only
// what it measures.
const Language *Loaded(benchmark::State &state, Described *d)
{
    if (!d->tried) {
        d->tried = true;
        if (LoadLanguage(d->name, d->description, &d->lang) != 0)
            d->lang.module = NULL;
    }
    if (d->lang.module == NULL) {
        state.SkipWithError("the module did not load");
        return NULL;
    }
    return &d->lang;
}

// What the host reads of a description to end each line's state, as the
// tool reads it.
LineEndKinds KindsClosedAtLineEnd(const std::string &description)
{
    DescriptionNames names;
    LoadDescriptionNames(NULL, &names);
    DescriptionModel model;
    ParseDescription(description.c_str(), &names, &model);
    LineEndKinds ends;
    ReadLineEndKinds(&model, &ends);
    return ends;
}

// The host's loop: one call per token, the state going on from line to line
// except for a comment or string that the line's end closes.
void CallPerToken(benchmark::State &state, GetTokenProc getToken, const LineEndKinds &ends)
{
    int64_t tokens = 0;
    for (auto _ : state) {
        int32_t lexState = 0, commentIndex = 0;
        tokens = 0;
        for (const TextLine &line : g_lines) {
            Token token = {0, &line, 0, 0};
            for (; token.start < line.length; token.start += token.length) {
                getToken(&token, &lexState, &commentIndex);
                tokens++;
            }
            EndOfLine(&ends, &lexState, commentIndex);
        }
        benchmark::DoNotOptimize(lexState);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_corpus.size());
    state.counters["tokens/s"] =
        benchmark::Counter((double)tokens, benchmark::Counter::kIsIterationInvariantRate);
}

void ColourCorpus(benchmark::State &state, Described *d)
{
    if (const Language *lang = Loaded(state, d))
        CallPerToken(state, lang->getToken, KindsClosedAtLineEnd(d->description));
}

// The same walk a line at a time: one call per line (or per 256 tokens).
void CallPerLine(benchmark::State &state, GetLineTokensProc getLineTokens, const LineEndKinds &ends)
{
    MeasuredToken tokens[256];
    int64_t count = 0;
    for (auto _ : state) {
        int32_t lexState = 0, commentIndex = 0;
        count = 0;
        for (const TextLine &line : g_lines) {
            for (int32_t at = 0; at < line.length;) {
                int32_t n = getLineTokens(&line, at, line.length, tokens, 256, &lexState,
                                          &commentIndex);
                for (int32_t i = 0; i < n; i++)
                    at += tokens[i].length;
                count += n;
            }
            EndOfLine(&ends, &lexState, commentIndex);
        }
        benchmark::DoNotOptimize(lexState);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_corpus.size());
    state.counters["tokens/s"] =
        benchmark::Counter((double)count, benchmark::Counter::kIsIterationInvariantRate);
}

void ColourCorpusByLine(benchmark::State &state, Described *d)
{
    const Language *lang = Loaded(state, d);
    if (lang == NULL)
        return;
    if (lang->getLineTokens == NULL) {
        state.SkipWithError("the module has no GetLineTokens");
        return;
    }
    CallPerLine(state, lang->getLineTokens, KindsClosedAtLineEnd(d->description));
}

// The floor of the interface: the host's loop, each call splitting one run.
void CallFloor(benchmark::State &state) { CallPerToken(state, SplitOneRun, LineEndKinds()); }

// The floor without the interface: the same runs with the same classes and
// the same 1024 cap in one plain loop, and no comment or keyword work.
void SplitRuns(benchmark::State &state)
{
    const unsigned char *cls = g_syntax.charClass;
    int64_t tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        int64_t styles = 0;
        for (const TextLine &line : g_lines) {
            const unsigned char *s = (const unsigned char *)line.text;
            for (int32_t at = 0; at < line.length;) {
                int32_t limit = line.length - at < 1024 ? line.length - at : 1024;
                unsigned char c = cls[s[at]];
                int32_t n = 1;
                while (n < limit && cls[s[at + n]] == c)
                    n++;
                styles += c;
                at += n;
                tokens++;
            }
        }
        benchmark::DoNotOptimize(styles);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_corpus.size());
    state.counters["tokens/s"] =
        benchmark::Counter((double)tokens, benchmark::Counter::kIsIterationInvariantRate);
}

// One load of the description: the detach that frees the tables, then the
// attach that reads the file and builds them again.
void Reload(benchmark::State &state, Described *d)
{
    const Language *lang = Loaded(state, d);
    if (lang == NULL)
        return;
    for (auto _ : state) {
        lang->entry(lang->module, DLL_PROCESS_DETACH, NULL);
        if (!lang->entry(lang->module, DLL_PROCESS_ATTACH, NULL)) {
            state.SkipWithError("the description did not load");
            break;
        }
    }
}

// Google Benchmark hands its results only to a reporter: this one keeps the
// CPU time of each benchmark (its least when repeated: a shared machine
// only ever adds time) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            bool best = run.run_type == Run::RT_Aggregate && run.aggregate_name == "best";
            if (run.run_type == Run::RT_Iteration || best) {
                double seconds =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                if (best || !bests_.count(run.run_name.str()))
                    seconds_[run.run_name.str()] = seconds;
                if (best)
                    bests_[run.run_name.str()] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Seconds(const std::string &name) const
    {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> bests_;
};

// The least time of a benchmark's repetitions, beside their median.
benchmark::internal::Benchmark *Timed(benchmark::internal::Benchmark *b, benchmark::TimeUnit unit)
{
    return b->Unit(unit)->ComputeStatistics(
        "best", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

void PrintRatio(const RatioReporter &r, const char *what, const char *num, const char *den,
                const char *goal)
{
    double a = r.Seconds(num), b = r.Seconds(den);
    if (a > 0 && b > 0)
        printf("  %-44s %7.2f%s%s\n", what, a / b, *goal ? "   goal " : "", goal);
}

void PrintRatios(const RatioReporter &r)
{
    printf("\nRatios of CPU time (the best of the repetitions):\n");
    PrintRatio(r, "GetToken throughput / plain-loop floor", "Floor/loop", "GetToken/c", ">= 0.8");
    PrintRatio(r, "GetToken throughput / one-call-per-token floor", "Floor/call", "GetToken/c",
               ">= 0.85");
    PrintRatio(r, "the same, C as shipped", "Floor/call", "GetToken/c-all", ">= 0.85");
    PrintRatio(r, "GetLineTokens throughput / plain-loop floor", "Floor/loop",
               "GetLineTokens/c", "");
    PrintRatio(r, "GetLineTokens throughput / plain-loop floor, C with the extension",
               "Floor/loop", "GetLineTokens/c-ext", "");
    PrintRatio(r, "GetLineTokens throughput / plain-loop floor, C as shipped", "Floor/loop",
               "GetLineTokens/c-all", "");
    PrintRatio(r, "C with the extension / plain C (time)", "GetToken/c-ext", "GetToken/c",
               "<= 1.15");
    PrintRatio(r, "C as shipped, every part / plain C (time)", "GetToken/c-all", "GetToken/c",
               "<= 1.25");
    PrintRatio(r, "10,000 keywords / 40 keywords (time)", "Keywords/10000", "Keywords/40",
               "<= 2");
    PrintRatio(r, "40,000 Beginnings / 40 Beginnings (time)", "Beginnings/40000",
               "Beginnings/40", "<= 2");
    PrintRatio(r, "1,000 keywords / 40 keywords (time)", "Keywords/1000", "Keywords/40", "");
    PrintRatio(r, "load 100,000 / load 10,000 (time)", "Load/100000", "Load/10000", "<= 12");
    PrintRatio(r, "load 10,000 / load 1,000 (time)", "Load/10000", "Load/1000", "");
    double load = r.Seconds("Load/100000");
    if (load > 0)
        printf("  %-44s %7.2f   goal < 100 ms\n", "load 100,000 keywords (ms)", load * 1e3);
}

void RemoveCopies()
{
    std::error_code error;
    fs::remove_all(g_dir, error);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // A smaller corpus for runs under valgrind.
    const char *bytes = getenv("GENSYN_CORPUS_BYTES");
    const char *source = "";
    size_t want = bytes ? (size_t)strtoul(bytes, NULL, 10) : (size_t)CORPUS_BYTES;
    if (BuildCorpus(want, &g_corpus, &source) != 0) {
        fprintf(stderr, "gensyn_bench: could not make the corpus\n");
        return 1;
    }
    SplitLines();
    InitCharClasses(); // the module's own classification, for the floor

    std::string dir = (fs::temp_directory_path() / "gensyn-bench-XXXXXX").string();
    if (mkdtemp(&dir[0]) == NULL) {
        perror("gensyn_bench: mkdtemp");
        return 1;
    }
    g_dir = dir;
    atexit(RemoveCopies);

    std::string cPath = CDescriptionPath();
    benchmark::AddCustomContext("corpus", std::string(source) + ", " +
                                              std::to_string(g_corpus.size()) + " bytes, " +
                                              std::to_string(g_lines.size()) + " lines");
    benchmark::AddCustomContext("description", cPath);

    static std::vector<Described> languages;
    languages.reserve(16);
    std::string c = ReadText(cPath);
    languages.push_back({"c", WithoutExtension(c), {}, false});
    Timed(benchmark::RegisterBenchmark("GetToken/c", ColourCorpus, &languages.back()),
          benchmark::kMillisecond);
    languages.push_back({"cext", WithExtension(c), {}, false});
    Timed(benchmark::RegisterBenchmark("GetToken/c-ext", ColourCorpus, &languages.back()),
          benchmark::kMillisecond);
    languages.push_back({"call", c, {}, false});
    Timed(benchmark::RegisterBenchmark("GetToken/c-all", ColourCorpus, &languages.back()),
          benchmark::kMillisecond);
    Timed(benchmark::RegisterBenchmark("GetLineTokens/c", ColourCorpusByLine, &languages[0]),
          benchmark::kMillisecond);
    Timed(benchmark::RegisterBenchmark("GetLineTokens/c-ext", ColourCorpusByLine, &languages[1]),
          benchmark::kMillisecond);
    Timed(benchmark::RegisterBenchmark("GetLineTokens/c-all", ColourCorpusByLine, &languages[2]),
          benchmark::kMillisecond);
    Timed(benchmark::RegisterBenchmark("Floor/loop", SplitRuns),
          benchmark::kMillisecond);
    Timed(benchmark::RegisterBenchmark("Floor/call", CallFloor),
          benchmark::kMillisecond);
    static const char *const keywordNames[] = {"kw40", "kw1000", "kw10000"};
    const int keywordCounts[3] = {40, 1000, 10000};
    for (int i = 0; i < 3; i++) {
        languages.push_back({keywordNames[i], KeywordDescription(keywordCounts[i], 't'), {}, false});
        Timed(benchmark::RegisterBenchmark(("Keywords/" + std::to_string(keywordCounts[i])).c_str(),
                                           ColourCorpus, &languages.back()),
              benchmark::kMillisecond);
    }
    static const char *const beginningNames[] = {"begin40", "begin40000"};
    const int beginningCounts[2] = {40, 40000};
    for (int i = 0; i < 2; i++) {
        languages.push_back({beginningNames[i], BeginningDescription(beginningCounts[i]), {}, false});
        Timed(benchmark::RegisterBenchmark(
                  ("Beginnings/" + std::to_string(beginningCounts[i])).c_str(), ColourCorpus,
                  &languages.back()),
              benchmark::kMillisecond);
    }
    static const char *const loadNames[] = {"load1000", "load10000", "load100000"};
    const int loadCounts[3] = {1000, 10000, 100000};
    for (int i = 0; i < 3; i++) {
        languages.push_back({loadNames[i], KeywordDescription(loadCounts[i], 'k'), {}, false});
        Timed(benchmark::RegisterBenchmark(("Load/" + std::to_string(loadCounts[i])).c_str(),
                                           Reload, &languages.back()),
              benchmark::kMicrosecond);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();

    for (Described &d : languages)
        if (d.lang.module)
            FreeLibrary(d.lang.module);
    return 0;
}
