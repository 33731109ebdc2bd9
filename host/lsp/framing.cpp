/* Reading and writing the protocol's frames. */
#include "lsp/framing.h"

#include <string.h>

// Cuts a byte stream into message bodies. NextFrame drops what remains of a refused body, looks
// for the empty line that ends a header block, has ReadHeaders take the length, and reads until
// the whole body is buffered; ReadMore is the one place that calls the read callback. They share
// the reader's buffer, with start marking the first byte not consumed. After bad bytes
// FindLengthHeader looks for a place to resume, and RereadFromHeader steps back into the body just
// handed out, so it has to run before the next NextFrame.
static const char k_lengthName[] = "content-length";

/* No header block is longer. */
enum { HEADER_LIMIT = 1 << 16 };

void StartFrameReader(FrameReader *reader, FrameRead read, void *context)
{
    reader->read = read;
    reader->context = context;
    reader->buffer.clear();
    reader->start = 0;
    reader->skipping = 0;
    reader->atEnd = 0;
}

/* One read at the end of the buffer; 0 when nothing more came. */
static int ReadMore(FrameReader *reader)
{
    if (reader->atEnd)
        return 0;
    // Compacts only once more than half the buffer is consumed, so an erase moves fewer bytes than
    // it frees. This changes start, so callers must work out positions from start again after a
    // call.
    if (reader->start > 0 && reader->start * 2 > reader->buffer.size()) {
        reader->buffer.erase(0, reader->start);
        reader->start = 0;
    }
    size_t had = reader->buffer.size();
    size_t room = 1 << 16;
    reader->buffer.resize(had + room);
    int64_t got = reader->read(reader->context, &reader->buffer[had], room);
    // Cuts the buffer back to what arrived. A failed read adds nothing and, like 0, ends the input
    // for good: only StartFrameReader clears atEnd.
    reader->buffer.resize(had + (got > 0 ? (size_t)got : 0));
    if (got <= 0)
        reader->atEnd = 1;
    return got > 0;
}

static int LowerByte(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

/* Where "Content-Length" starts in [from, end), or npos: a message's
 * header found again after bytes that are none. */
static size_t FindLengthHeader(const std::string &text, size_t from, size_t end)
{
    size_t n = sizeof k_lengthName - 1;
    // Only the start of the name must lie before end; the match may run past it, up to the end of
    // the text.
    for (size_t at = from; at < end && at + n <= text.size(); at++) {
        size_t i = 0;
        while (i < n && LowerByte((unsigned char)text[at + i]) == k_lengthName[i])
            i++;
        if (i == n)
            return at;
    }
    return std::string::npos;
}

/* The header block [from, end): 0 with the length, or -1 with a problem. */
static int ReadHeaders(const std::string &text, size_t from, size_t end, uint64_t *length,
                       std::string *problem)
{
    int seen = 0;
    size_t at = from;
    while (at < end) {
        size_t lineEnd = text.find("\r\n", at);
        if (lineEnd == std::string::npos || lineEnd > end)
            lineEnd = end;
        std::string line = text.substr(at, lineEnd - at);
        // After the last line this is end + 2, which ends the loop.
        at = lineEnd + 2;
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            *problem = "a header line without ':'";
            return -1;
        }
        std::string name = line.substr(0, colon);
        for (char &c : name)
            c = (char)LowerByte((unsigned char)c);
        if (name != k_lengthName)
            continue; /* Content-Type, and any other, are not needed */
        size_t i = colon + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        uint64_t value = 0;
        size_t digits = 0;
        // Digits stop counting once value passes 2^40, so a long run cannot overflow, yet the
        // result stays far above FRAME_BODY_LIMIT and is refused as too large. The loop still
        // steps over those digits, so the line is not taken for a malformed number.
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; i++, digits++)
            if (value <= (uint64_t)1 << 40)
                value = value * 10 + (uint64_t)(line[i] - '0');
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        if (digits == 0 || i != line.size()) {
            *problem = "Content-Length is not a number";
            return -1;
        }
        *length = value;
        // When the header is given twice, the later value stands.
        seen = 1;
    }
    if (!seen) {
        *problem = "a message without Content-Length";
        return -1;
    }
    return 0;
}

/* Drops what is left of a refused body. */
static int Skip(FrameReader *reader)
{
    while (reader->skipping > 0) {
        size_t have = reader->buffer.size() - reader->start;
        size_t drop = have < reader->skipping ? have : (size_t)reader->skipping;
        reader->start += drop;
        reader->skipping -= drop;
        if (reader->skipping > 0 && !ReadMore(reader))
            return -1;
    }
    return 0;
}

int NextFrame(FrameReader *reader, std::string *body, std::string *problem)
{
    if (Skip(reader) != 0)
        return FRAME_END;
    /* The header block: up to the first empty line. */
    size_t blockEnd;
    size_t scanned = 0; /* bytes after start searched already */
    for (;;) {
        blockEnd = reader->buffer.find("\r\n\r\n", reader->start + scanned);
        if (blockEnd != std::string::npos)
            break;
        size_t have = reader->buffer.size() - reader->start;
        // The last three bytes are searched again: they may begin a separator whose rest comes
        // with the next read.
        scanned = have > 3 ? have - 3 : 0;
        if (have > HEADER_LIMIT) {
            // Searching from start + 1 makes sure that something is dropped; finding the header at
            // start again would return the same bytes for ever.
            size_t header = FindLengthHeader(reader->buffer, reader->start + 1, reader->buffer.size());
            reader->start = header != std::string::npos ? header : reader->buffer.size() - 3;
            *problem = "bytes that are no message";
            return FRAME_BAD;
        }
        if (!ReadMore(reader)) {
            // Left-over line ends are a quiet end of input. Anything else is reported once, and
            // with start at the end of the buffer the next call gives FRAME_END.
            int stray = reader->buffer.find_first_not_of("\r\n", reader->start) != std::string::npos;
            reader->start = reader->buffer.size();
            if (stray) {
                *problem = "the input ended inside a message's header";
                return FRAME_BAD;
            }
            return FRAME_END;
        }
    }
    uint64_t length = 0;
    if (ReadHeaders(reader->buffer, reader->start, blockEnd, &length, problem) != 0) {
        /* Bytes that are no message, perhaps before a good header. */
        size_t header = FindLengthHeader(reader->buffer, reader->start + 1, blockEnd);
        // For "junk", a line end and then a good Content-Length line, ReadHeaders fails on the
        // first line, start moves on by 6, and the next call reads the good message. Without such
        // a header the whole block goes, with its four separator bytes.
        reader->start = header != std::string::npos ? header : blockEnd + 4;
        return FRAME_BAD;
    }
    reader->start = blockEnd + 4;
    if (length > FRAME_BODY_LIMIT) {
        reader->skipping = length;
        *problem = "a message larger than 256 MiB, skipped";
        // The result can be ignored: if the input ends here, skipping stays above 0 and the next
        // call returns FRAME_END, after this problem was reported.
        Skip(reader);
        return FRAME_BAD;
    }
    // The difference is taken anew each time, since ReadMore may move start.
    while (reader->buffer.size() - reader->start < length)
        if (!ReadMore(reader)) {
            reader->start = reader->buffer.size();
            *problem = "the input ended inside a message";
            return FRAME_BAD;
        }
    body->assign(reader->buffer, reader->start, (size_t)length);
    reader->start += (size_t)length;
    return FRAME_BODY;
}

int RereadFromHeader(FrameReader *reader, const std::string &body)
{
    size_t header = FindLengthHeader(body, 0, body.size());
    if (header == 0 || header == std::string::npos)
        return 0;
    /* The body's bytes lie just before start, still in the buffer. */
    if (reader->start < body.size())
        return 0;
    // NextFrame compacts nothing after it copies the body, so going back is enough. With a body of
    // 50 bytes whose header begins at 30, start goes back by 20.
    reader->start -= body.size() - header;
    return 1;
}

std::string FrameMessage(const std::string &body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
