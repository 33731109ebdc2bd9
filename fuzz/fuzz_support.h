/* What the fuzzers share: a description file in a folder of their own that
 * the loader is pointed at, quiet message boxes, and a check that aborts. */
#ifndef GENSYN_FUZZ_SUPPORT_H
#define GENSYN_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>

/* A broken promise: report it and abort, so the fuzzer keeps the input. */
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition))                                                                      \
            FuzzFail(__FILE__, __LINE__, #condition);                                          \
    } while (0)

[[noreturn]] void FuzzFail(const char *file, int line, const char *condition);

/* Writes the bytes as the description beside a module path that
 * GetModuleFileNameA now answers, and silences message boxes. 0 or -1. */
int FuzzWriteDescription(const uint8_t *data, size_t size);

/* Message boxes since the last FuzzWriteDescription, and the last one's text. */
int FuzzMessagesShown(void);
const char *FuzzLastMessage(void);

/* Attaches start-up to the description last written; 1 when it loaded. */
int FuzzAttach(void);

/* Detaches, which frees the tables, and checks they are empty again. */
void FuzzDetach(void);

#endif
