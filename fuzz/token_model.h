/* GetToken written plainly over the raw lists of the tables, with no index:
 * the tokenizer fuzzer's oracle for the real one. A description that uses
 * the extension is answered by its own model (extension_model.cpp). */
#ifndef GENSYN_FUZZ_TOKEN_MODEL_H
#define GENSYN_FUZZ_TOKEN_MODEL_H

#include "../include/gensyn.h"

void ModelToken(Token *token, int32_t *state, int32_t *commentIndex);

/* Whether the tables use the extension: strings, case-sensitive keywords or
 * the split of punctuation runs. */
bool ModelUsesExtension(void);

void ModelExtendedToken(Token *token, int32_t *state, int32_t *commentIndex);

/* Whether the tables use the second part (constructs_model.cpp), which then
 * answers for the extension's rules too. */
bool ModelUsesConstructs(void);

void ModelConstructsToken(Token *token, int32_t *state, int32_t *commentIndex);

#endif
