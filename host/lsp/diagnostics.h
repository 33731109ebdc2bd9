/* A description being written, checked as check does it: start-up's
 * refusal as an error, the linter's findings as warnings, at their lines. */
#ifndef GENSYN_HOST_LSP_DIAGNOSTICS_H
#define GENSYN_HOST_LSP_DIAGNOSTICS_H

#include <string>

#include "languages/language.h"
#include "lsp/document.h"
#include "lsp/message.h"

/* Whether a document named path (its file name; may be empty) is a
 * description: named *.INI in any case, with a section of the format. */
int IsDescriptionDocument(const std::string &path, const std::string &text);

/* The diagnostics of the text, in the document's columns; *refused set
 * when start-up would refuse it. */
Json DescriptionDiagnostics(const Document *document, const std::string &text, int *refused);

#endif
