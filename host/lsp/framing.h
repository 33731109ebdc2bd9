/* The protocol's framing over a byte stream: header lines ending in an
 * empty line, of which Content-Length counts the bytes of the body. Bytes
 * that are no header are skipped up to the next Content-Length, so one bad
 * message costs only itself. */
#ifndef GENSYN_HOST_LSP_FRAMING_H
#define GENSYN_HOST_LSP_FRAMING_H

#include <stddef.h>
#include <stdint.h>
#include <string>

/* Bytes read into buffer (at most room), 0 at the end, or -1 with errno. */
typedef int64_t (*FrameRead)(void *context, char *buffer, size_t room);

/* The largest body read; a larger one is skipped unread. */
enum { FRAME_BODY_LIMIT = 256 << 20 };

struct FrameReader {
    FrameRead read;
    void *context;
    std::string buffer;
    size_t start; /* the first byte not yet handed out */
    uint64_t skipping; /* bytes of a refused body still to drop */
    int atEnd;
};

enum FrameResult {
    FRAME_BODY = 0, /* *body holds a message's bytes */
    FRAME_BAD = 1,  /* bytes that are no message were dropped; *problem says why */
    FRAME_END = 2,  /* the input ended (or failed) */
};

void StartFrameReader(FrameReader *reader, FrameRead read, void *context);

/* The next body, or what went wrong on the way to it. */
int NextFrame(FrameReader *reader, std::string *body, std::string *problem);

/* After a body that would not parse: when it holds a Content-Length header
 * (a length that overran into the next message), the bytes from that
 * header are read again as the next message. Returns 1 when so. */
int RereadFromHeader(FrameReader *reader, const std::string &body);

/* The body with its header, as written. */
std::string FrameMessage(const std::string &body);

#endif
