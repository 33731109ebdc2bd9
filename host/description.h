/* A description file as the module reads it, through the module's own
 * reader routines: what the host needs to know that the module does not
 * hand out (which comment kinds never close), and the walk that check uses. */
#ifndef GENSYN_HOST_DESCRIPTION_H
#define GENSYN_HOST_DESCRIPTION_H

#include <stdint.h>
#include <vector>

#include "../platform/platform.h"

/* Section and key names, from the string table of the module given, in
 * rooms as large as the module's own. */
struct DescriptionNames {
    char fileTypes[32];
    char comments[32];
    char keywords[16];
    char types[16];
    char beginning[16];
    char end[16];
};

void LoadDescriptionNames(HINSTANCE module, DescriptionNames *names);

/* Whether the line begins with the key name, 'A'-'Z' folded: the module's
 * own test, which looks at nothing after the name. */
int LineHasKey(const char *line, const char *key);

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
