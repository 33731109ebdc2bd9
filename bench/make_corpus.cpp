// Writes the benchmark corpus to a file, for timing whole processes on the
// same bytes the benchmarks colour: gensyn_corpus FILE [BYTES].
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "corpus.h"

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: gensyn_corpus FILE [BYTES]\n");
        return 2;
    }
    size_t bytes = argc == 3 ? (size_t)strtoull(argv[2], NULL, 10) : (size_t)CORPUS_BYTES;
    std::string text;
    const char *source = "";
    if (bytes == 0 || BuildCorpus(bytes, &text, &source) != 0) {
        fprintf(stderr, "gensyn_corpus: could not make %zu bytes\n", bytes);
        return 1;
    }
    FILE *out = fopen(argv[1], "wb");
    if (out == NULL || fwrite(text.data(), 1, text.size(), out) != text.size() || fclose(out)) {
        perror(argv[1]);
        return 1;
    }
    fprintf(stderr, "%s: %zu bytes of %s\n", argv[1], text.size(), source);
    return 0;
}
