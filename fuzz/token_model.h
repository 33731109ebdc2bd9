/* GetToken written plainly over the raw lists of the tables, with no index:
 * the tokenizer fuzzer's oracle for the real one. */
#ifndef GENSYN_FUZZ_TOKEN_MODEL_H
#define GENSYN_FUZZ_TOKEN_MODEL_H

#include "../include/gensyn.h"

void ModelToken(Token *token, int32_t *state, int32_t *commentIndex);

#endif
