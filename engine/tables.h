/* The module-wide tables: styles, file types, comment delimiters, keywords.
 * Filled once at start-up, read-only afterwards. */
#ifndef GENSYN_TABLES_H
#define GENSYN_TABLES_H

#include <stdint.h>

#include "../include/gensyn.h"
#include "../platform/platform.h"

/* A StringList is NUL-terminated strings closed by an empty one. */

struct StyleTable {
    StyleEntry entries[STYLE_COUNT];
    int32_t count;
};

enum CharClass : unsigned char { CLASS_PUNCTUATION = 0, CLASS_BLANK = 1, CLASS_WORD = 2 };

struct SyntaxTables {
    StyleTable styles;
    char *fileTypes;         /* null when no "Types" line was given */
    char *commentBeginning;  /* paired by index with commentEnd */
    char *commentEnd;
    int32_t commentEndCount; /* strings in commentEnd before its closing one */
    char *keywords[256];     /* by first byte, 'A'-'Z' folded */
    int32_t startupCounter;
    unsigned char charClass[256]; /* CharClass of each byte, set at start-up */
};

extern SyntaxTables g_syntax;

/* ASCII-only folding: 'A'-'Z' to 'a'-'z', every other byte as it is. */
static inline unsigned char FoldByte(unsigned char c)
{
    return (unsigned char)((unsigned)(c - 'A') < 26u ? c + ('a' - 'A') : c);
}

static inline int KeywordBucket(unsigned char first) { return FoldByte(first); }

/* Entry i of a list, counting empty strings as entries; "" once past count. */
const char *StringListEntry(const char *list, int32_t count, int32_t index);

/* Appends one style at the position of the style count. */
void AddStyle(const char *name, uint32_t textColor, int32_t weight, int italic);

/* Sets the style count to 0 and appends the five default styles, their
 * names from the string table of instance. */
void AddDefaultStyles(HINSTANCE instance);

/* Classifies the bytes with the system's ANSI letters and digits. */
void InitCharClasses(void);

#endif
