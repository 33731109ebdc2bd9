/* What the description format and the tokens say of single bytes: ASCII case
 * folding, and the three classes a token is a run of. */
#ifndef GENSYN_BYTES_H
#define GENSYN_BYTES_H

#include "../platform/cp1252_alnum.h"

/* ASCII-only folding: 'A'-'Z' to 'a'-'z', every other byte as it is. */
static inline unsigned char FoldByte(unsigned char c)
{
    return (unsigned char)((unsigned)(c - 'A') < 26u ? c + ('a' - 'A') : c);
}

/* The longest literal a [Strings] Length entry can ask for, in characters:
 * a larger number is read as this. */
enum { MAX_LITERAL = 16 };

enum CharClass : unsigned char { CLASS_PUNCTUATION = 0, CLASS_BLANK = 1, CLASS_WORD = 2 };

/* The class of c, given whether the system calls it a letter or digit. */
static inline CharClass ClassOf(unsigned char c, bool alphanumeric)
{
    if (c == ' ' || c == '\t')
        return CLASS_BLANK;
    if (c == '$' || c == '#' || c == '_' || alphanumeric)
        return CLASS_WORD;
    return CLASS_PUNCTUATION;
}

/* The class of c with code page 1252's letters and digits: what the module
 * finds on Windows in that code page, and on every other system. */
static inline CharClass ByteClass(unsigned char c) { return ClassOf(c, k_cp1252Alnum[c] != 0); }

#endif
