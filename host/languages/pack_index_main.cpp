/* Writes the pack's index of claims when the pack is built:
 * gensyn_pack_index FOLDER. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "languages/pack_index.h"
#include "os/paths.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: gensyn_pack_index FOLDER\n");
        return 2;
    }
    std::string path = Join(argv[1], PACK_INDEX_NAME, NULL);
    if (path.empty() || WritePackIndex(argv[1], path.c_str()) != 0) {
        fprintf(stderr, "gensyn_pack_index: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    return 0;
}
