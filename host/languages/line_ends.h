/* What the host needs to know of a description that the module does not
 * hand out (which comment kinds never close, which string kinds end with
 * their line), from the description's model. */
#ifndef GENSYN_HOST_LINE_ENDS_H
#define GENSYN_HOST_LINE_ENDS_H

#include <stdint.h>
#include <vector>

#include "../../format/model.h"

/* The comment delimiters in effect, as the module stores them, and the
 * string kinds' Multiline entries. */
struct LineEndKinds {
    std::vector<unsigned char> endEmpty; /* per End string before the closing
                                          * one: it is empty */
    int32_t longestDelimiter;           /* of Beginning and End, strings' too */
    std::vector<unsigned char> multiline; /* per string kind: "yes" */
};

/* The shape of the delimiters in effect in the model. */
void ReadLineEndKinds(const DescriptionModel *model, LineEndKinds *shape);

/* A comment of this index never closes inside the module: its End string
 * is empty or lies past the End list. */
int NeverCloses(const LineEndKinds *shape, int32_t commentIndex);

/* A string of this kind may go on past its line: its Multiline entry is
 * "yes" ('A'-'Z' folded); a missing entry is "no". */
int SpansLines(const LineEndKinds *shape, int32_t kind);

/* The state a line's end leaves for the next line: a continued comment or
 * string goes on inside; a comment that never closes, and a string that
 * does not span lines, end with their line. */
void EndOfLine(const LineEndKinds *shape, int32_t *state, int32_t commentIndex);

#endif
