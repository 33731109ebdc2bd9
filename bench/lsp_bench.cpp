/* The language server on a large C file, in one run: the first full answer
 * of semantic tokens (from the document's opening), then a one-character
 * edit in the middle of it and the delta answer (from the change), as the
 * server reads and writes them; and the heap the open document holds.
 * Then the writing of five million numbers of tokens, by the server's own
 * writer and through the JSON library's values. Prints the medians of the
 * runs.
 *
 *   lsp_bench [LINES [RUNS]]   (100000 lines, 5 runs) */
#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "corpus.h"
#include "lsp/semantic_tokens.h"
#include "lsp/server.h"

using Clock = std::chrono::steady_clock;

struct Session {
    std::vector<std::string> messages; /* handed out one a read */
    size_t next, offset;
    std::vector<Clock::time_point> handed; /* when each was handed out */
    std::vector<Clock::time_point> answered; /* by id */
    size_t heapBefore, heapOpen;
};

static size_t HeapInUse(void) { return mallinfo2().uordblks; }

/* A message in the pieces the server asks for; its time is that of its
 * first piece, when a client would have written it whole. */
static int64_t Read(void *context, char *buffer, size_t room)
{
    Session *session = (Session *)context;
    if (session->next == session->messages.size())
        return 0;
    std::string &message = session->messages[session->next];
    if (session->offset == 0) {
        if (session->next == 2)
            session->heapBefore = HeapInUse();
        session->handed[session->next] = Clock::now();
    }
    size_t n = std::min(room, message.size() - session->offset);
    memcpy(buffer, message.data() + session->offset, n);
    session->offset += n;
    if (session->offset == message.size()) {
        session->offset = 0;
        session->next++;
    }
    return (int64_t)n;
}

static int Write(void *context, const std::string &bytes)
{
    Session *session = (Session *)context;
    size_t body = bytes.find("\r\n\r\n");
    size_t id = bytes.find("\"id\":", body);
    if (id != std::string::npos && bytes.compare(id + 5, 1, "\"") != 0) {
        int n = atoi(bytes.c_str() + id + 5);
        if (n >= 0 && (size_t)n < session->answered.size())
            session->answered[(size_t)n] = Clock::now();
        if (n == 2)
            session->heapOpen = HeapInUse();
    }
    return 0;
}

static std::string Frame(const nlohmann::json &message)
{
    std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int main(int argc, char **argv)
{
    size_t lines = argc > 1 ? strtoul(argv[1], NULL, 10) : 100000;
    int runs = argc > 2 ? atoi(argv[2]) : 5;
    std::string corpus, text;
    const char *source;
    if (BuildCorpus(CORPUS_BYTES, &corpus, &source) != 0)
        return 2;
    size_t at = 0;
    for (size_t n = 0; n < lines && at < corpus.size(); n++) {
        size_t end = corpus.find('\n', at);
        end = end == std::string::npos ? corpus.size() : end + 1;
        text.append(corpus, at, end - at);
        at = end;
    }
    /* The edit: a letter typed at the start of the middle line. */
    uint32_t middle = (uint32_t)(lines / 2);
    const char *uri = "file:///bench/large.c";
    nlohmann::json document = {{"uri", uri}};
    std::vector<std::string> messages = {
        Frame({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
               {"params", {{"capabilities", nlohmann::json::object()}}}}),
        Frame({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", nlohmann::json::object()}}),
        Frame({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", uri}, {"languageId", "c"}, {"version", 1},
                                             {"text", text}}}}}}),
        Frame({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/semanticTokens/full"},
               {"params", {{"textDocument", document}}}}),
        Frame({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
               {"params", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                           {"contentChanges", {{{"range", {{"start", {{"line", middle}, {"character", 0}}},
                                                           {"end", {{"line", middle}, {"character", 0}}}}},
                                                {"text", "x"}}}}}}}),
        Frame({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "textDocument/semanticTokens/full/delta"},
               {"params", {{"textDocument", document}, {"previousResultId", "1"}}}}),
        Frame({{"jsonrpc", "2.0"}, {"id", 4}, {"method", "shutdown"}}),
        Frame({{"jsonrpc", "2.0"}, {"method", "exit"}}),
    };
    std::vector<double> firsts, edits, heaps;
    for (int run = 0; run < runs; run++) {
        Session session;
        session.messages = messages;
        session.next = session.offset = 0;
        session.handed.resize(messages.size());
        session.answered.resize(5);
        ServerOptions options;
        if (RunServer(&options, Read, &session, Write, &session) != 0) {
            fprintf(stderr, "lsp_bench: the server failed\n");
            return 1;
        }
        auto seconds = [](Clock::time_point from, Clock::time_point to) {
            return std::chrono::duration<double>(to - from).count();
        };
        firsts.push_back(seconds(session.handed[2], session.answered[2]));
        edits.push_back(seconds(session.handed[4], session.answered[3]));
        heaps.push_back((double)(session.heapOpen - session.heapBefore));
    }
    double first = Median(firsts), edit = Median(edits);
    printf("%zu lines, %zu bytes (%s), %d runs, medians:\n", lines, text.size(), source, runs);
    printf("  first full answer (open to tokens)  %9.2f ms\n", first * 1000);
    printf("  one-character edit to delta answer  %9.2f ms  (%.4f of the first; goal <= 0.1)\n",
           edit * 1000, edit / first);
    printf("  heap held by the open document      %9.1f MB  (%.1f MB per 100,000 lines)\n",
           Median(heaps) / 1e6, Median(heaps) / 1e6 * 100000.0 / (double)lines);

    std::vector<uint32_t> numbers(5000000);
    for (size_t i = 0; i < numbers.size(); i++)
        numbers[i] = (uint32_t)(i * 2654435761u % 300);
    std::vector<double> own, library;
    for (int run = 0; run < runs; run++) {
        Clock::time_point start = Clock::now();
        std::string out;
        AppendTokenNumbers(&out, numbers.data(), numbers.size());
        Clock::time_point middle = Clock::now();
        std::string dumped = nlohmann::json(numbers).dump();
        Clock::time_point end = Clock::now();
        if (out != dumped) {
            fprintf(stderr, "lsp_bench: the two writers differ\n");
            return 1;
        }
        own.push_back(std::chrono::duration<double>(middle - start).count());
        library.push_back(std::chrono::duration<double>(end - middle).count());
    }
    printf("  5,000,000 numbers written: own %.1f ms, through the library's values %.1f ms\n",
           Median(own) * 1000, Median(library) * 1000);
    return 0;
}
