/* An open document: its lines as the protocol splits them (at "\n",
 * "\r\n" and "\r"), each with the lexer state it starts in and its
 * semantic tokens in the client's columns. A change re-lexes from its
 * first line and stops at the first line after it that starts in the
 * state it started in before. */
#ifndef GENSYN_HOST_LSP_DOCUMENT_H
#define GENSYN_HOST_LSP_DOCUMENT_H

#include <stdint.h>
#include <string>
#include <vector>

#include "languages/language.h"

/* One token as the protocol counts it, in its line. */
struct LineToken {
    uint32_t start;  /* in the client's units */
    uint32_t length;
    uint16_t type;   /* an index of the legend's token types */
    uint16_t modifiers; /* bits of the legend's modifiers */
};

struct DocumentLine {
    std::string text;  /* without its break */
    uint8_t lineBreak; /* BREAK_* */
    int32_t state;     /* the lexer state and comment index it starts in */
    int32_t commentIndex;
    std::vector<LineToken> tokens;
};

enum { BREAK_NONE, BREAK_LF, BREAK_CRLF, BREAK_CR };

struct Document {
    std::vector<DocumentLine> lines;    /* never empty */
    const Language *language = NULL;    /* null: no tokens */
    int encoding = 1;                   /* PositionEncoding; UTF-16 */
    uint64_t lexed = 0;                 /* lines lexed, for the tests of re-lexing */
};

/* A position as the client gives it. */
struct DocumentPosition {
    uint32_t line, character;
};

/* The whole text, lexed. */
void SetDocumentText(Document *document, const std::string &text);

/* Replaces [from, to) with text and re-lexes what the change reaches.
 * 0, or -1 when a position lies past the end of the document (a line past
 * the last; a character past its line's end is its end). */
int ChangeDocument(Document *document, DocumentPosition from, DocumentPosition to,
                   const std::string &text);

/* Lexes every line again: the language changed. */
void RelexDocument(Document *document);

std::string DocumentText(const Document *document);

/* The token type and modifiers of a style; 0 when the style has no token
 * (Other, Space, a style past the module's). */
int TokenOfStyle(const Language *language, int32_t style, uint16_t *type, uint16_t *modifiers);

#endif
