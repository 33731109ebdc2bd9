/* The language server over arbitrary bytes on its input, read in pieces
 * of the size the first byte chooses: it must end, with 0 or 1, and write
 * nothing but whole messages, each a JSON-RPC object. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <string>

#include <nlohmann/json.hpp>

#include "../host/lsp/server.h"
#include "fuzz_support.h"

// Runs the language server on the input after its first byte and checks what it writes. ReadPiece
// moves through the bytes by way of the shared Input, while Collect appends all output to one
// string. Once the server returns, that string is walked message by message, from header to blank
// line to body.
struct Input {
    const uint8_t *data;
    size_t size, at, piece;
};

static int64_t ReadPiece(void *context, char *buffer, size_t room)
{
    Input *input = (Input *)context;
    size_t n = input->size - input->at;
    if (n > input->piece)
        n = input->piece;
    if (n > room)
        n = room;
    // Once at reaches size, n is 0 and every later call returns 0.
    memcpy(buffer, input->data + input->at, n);
    input->at += n;
    return (int64_t)n;
}

static int Collect(void *context, const std::string &bytes)
{
    *(std::string *)context += bytes;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The piece runs from 1 byte (first byte 0) to 1786 (255 * 7 + 1); adding 1 keeps a read from
    // returning 0 while input is left.
    Input input = {data + 1, size - 1, 0, (size_t)data[0] * 7 + 1};
    std::string out;
    ServerOptions options;
    int status = RunServer(&options, ReadPiece, &input, Collect, &out);
    FUZZ_CHECK(status == 0 || status == 1);
    size_t at = 0;
    while (at < out.size()) {
        FUZZ_CHECK(out.compare(at, 16, "Content-Length: ") == 0);
        size_t blank = out.find("\r\n\r\n", at);
        FUZZ_CHECK(blank != std::string::npos);
        size_t length = strtoul(out.c_str() + at + 16, NULL, 10);
        FUZZ_CHECK(blank + 4 + length <= out.size());
        // With exceptions off, a bad body gives a discarded value, which fails the object check
        // below instead of throwing.
        nlohmann::json message = nlohmann::json::parse(out.begin() + (long)blank + 4,
                                                       out.begin() + (long)(blank + 4 + length),
                                                       nullptr, false);
        FUZZ_CHECK(message.is_object() && message["jsonrpc"] == "2.0");
        // Any stray bytes after the body fail the header comparison on the next pass.
        at = blank + 4 + length;
    }
    return 0;
}
