/* Semantic tokens: the legend (each style's nearest standard token type),
 * the relative encoding of a document's tokens, and the edit from one
 * encoding to the next. */
#ifndef GENSYN_HOST_LSP_SEMANTIC_TOKENS_H
#define GENSYN_HOST_LSP_SEMANTIC_TOKENS_H

#include <stdint.h>
#include <string>
#include <vector>

#include "lsp/document.h"
#include "lsp/message.h"

/* {"tokenTypes": [...], "tokenModifiers": [...]} */
Json TokenLegend(void);

/* The tokens of lines [first, end), five numbers each, every token
 * placed relative to the one before (the first to the document's start). */
void EncodeTokens(const Document *document, size_t first, size_t end,
                  std::vector<uint32_t> *data);

/* One edit that turns before into after: the numbers between their common
 * start and common end, cut at whole tokens. */
struct TokensEdit {
    uint32_t start;
    uint32_t deleteCount;
    std::vector<uint32_t> data;
};
/* 0 when they are the same (no edit), else 1. */
int DiffTokens(const std::vector<uint32_t> &before, const std::vector<uint32_t> &after,
               TokensEdit *edit);

/* The numbers as a JSON array, appended to out: written here rather than
 * through the JSON library, which would first build a value of 16 bytes
 * for each (bench/lsp_bench compares the two). */
void AppendTokenNumbers(std::string *out, const uint32_t *numbers, size_t count);

#endif
