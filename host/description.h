/* A description file as the module reads it, through the format's own
 * reader: what the host needs to know that the module does not hand out
 * (which comment kinds never close). */
#ifndef GENSYN_HOST_DESCRIPTION_H
#define GENSYN_HOST_DESCRIPTION_H

#include <stdint.h>
#include <vector>

#include "../loader/names.h"
#include "../platform/platform.h"

/* The comment delimiters in effect, as the module stores them. */
struct CommentShape {
    int32_t endCount;                   /* End strings before the closing one */
    std::vector<unsigned char> endEmpty; /* per End string: it is empty */
    int32_t longestDelimiter;           /* of Beginning and End */
};

/* Reads the description at path; -1 after the reader's message. */
int ReadCommentShape(HINSTANCE module, const char *path, CommentShape *shape);

/* A comment of this index never closes inside the module: its End string
 * is empty or lies past the End list. */
int NeverCloses(const CommentShape *shape, int32_t commentIndex);

#endif
