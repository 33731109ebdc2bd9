/* gensyn lsp: a language server over a byte stream. Colours documents with
 * the languages of the search path as show does, answers semantic tokens
 * (whole, as an edit of the last answer, or for a range) and checks the
 * descriptions being written. */
#ifndef GENSYN_HOST_LSP_SERVER_H
#define GENSYN_HOST_LSP_SERVER_H

#include <string>
#include <vector>

#include "lsp/framing.h"

struct ServerOptions {
    std::vector<std::string> modules; /* --modules folders, searched first */
};

/* Writes one framed message; 0, or -1 when the output is gone. */
typedef int (*ServerWrite)(void *context, const std::string &bytes);

/* Serves until exit or the end of the input; returns the exit code: 0
 * after shutdown then exit, 1 otherwise. */
int RunServer(const ServerOptions *options, FrameRead read, void *readContext,
              ServerWrite write, void *writeContext);

#endif
