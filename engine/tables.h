/* The module-wide tables: styles, file types, comment delimiters, keywords.
 * Filled once at start-up, read-only afterwards. */
#ifndef GENSYN_TABLES_H
#define GENSYN_TABLES_H

#include <stdint.h>

#include "../include/gensyn.h"
#include "../format/bytes.h"
#include "../platform/platform.h"

/* A StringList is NUL-terminated strings closed by an empty one. */

struct StyleTable {
    StyleEntry entries[STYLE_COUNT_MAX];
    int32_t count;
};

/* One entry of a comment list, with its length. */
struct Delimiter {
    const char *text;
    int32_t length;
};

/* Delimiters by their ASCII-folded bytes: a node per distinct prefix, so the
 * first listed delimiter the line goes on with is found in one walk along
 * the line, however many delimiters share a first byte (engine/prefix.h). */
struct PrefixEdge {
    uint32_t parent;
    uint32_t child; /* 0: a free slot */
    uint32_t byte;  /* folded */
};

/* By node, for a search along a run (engine/prefix.h): the node of its
 * longest proper suffix in the tree, its depth, and the length of the
 * longest delimiter that ends it (0: none). */
struct PrefixLink {
    uint32_t fail;
    uint16_t depth;
    uint16_t match;
};

struct PrefixTree {
    uint32_t first[256]; /* node of the one-byte prefix, by raw byte; 0 none */
    int32_t *entry;      /* by node: lowest list index ending there, or -1 */
    PrefixEdge *edges;   /* open addressing by parent and byte */
    uint32_t edgeMask;   /* slot count less one; the count is a power of two */
    uint32_t nodes;      /* numbered 1..nodes; 0 is the root */
    PrefixLink *links;   /* by node, root included; null unless built */
};

/* One kind of string, as its lists give it by position. */
struct StringKind {
    Delimiter end;  /* empty: only the line's end closes it */
    int32_t escape; /* the byte whose next byte belongs to the string, or -1 */
    int32_t length; /* a literal of at most this many characters; 0: any */
    bool sequences; /* in such a literal, an escape sequence is one character */
    bool continued; /* its escape as its line's last byte continues it */
    const uint16_t *borders; /* its End's borders (index.h) when long, else null */
};

/* Code inside a string kind: each form an opening and its closing, and the
 * mark of a bare name ('$' of "$NAME"). */
enum { INTERPOLATION_FORMS = 4 };
struct Interpolation {
    Delimiter openings[INTERPOLATION_FORMS];
    Delimiter closings[INTERPOLATION_FORMS];
    int32_t forms;
    Delimiter variable; /* empty: no bare names */
    /* Borders (index.h) of each long opening and of a long mark, else null. */
    const uint16_t *openingBorders[INTERPOLATION_FORMS];
    const uint16_t *variableBorders;
    bool longOpening; /* some opening is long */
};

/* How a comment kind nests: its Beginning and End compared at each
 * offset, or, once one of them is long, searched in one pass. */
enum { NESTS = 1, NESTS_LONG = 2 };

/* The word groups beside the keywords, by the style each gives. */
enum { GROUP_TYPE, GROUP_CONSTANT, GROUP_BUILTIN, GROUP_COUNT };

/* One keyword as the index holds it: where it stands in its bucket. */
struct KeywordEntry {
    const char *text;
    int32_t length;
    uint32_t hash;
};

/* What a token's first byte may begin on the second part's path; a byte
 * with none of them starts a word or punctuation token, nothing else. */
enum { START_OPENING = 1, START_MARK = 2, START_NUMBER = 4 };

enum { END_STOP_KINDS = 4, STOP_BLANK = 1, STOP_END = 2 };

/* What start-up derives from the lists so that GetToken need not walk them.
 * The lists stay as they are; whoever fills them other than start-up (a
 * test) calls BuildIndex afterwards. */
struct ListIndex {
    Delimiter *beginnings; /* the Beginning list up to its first empty entry */
    int32_t beginningCount;
    Delimiter *ends;       /* every entry of the End list, empty ones included */
    int32_t endCount;
    uint16_t **endBorders; /* by End entry: its borders (index.h) if long, else null */
    /* By the first END_STOP_KINDS End entries: for each byte, STOP_BLANK if
     * it is a blank, STOP_END if the entry (short, not empty) may begin
     * with it; what a comment's token is scanned for. */
    unsigned char endStops[END_STOP_KINDS][256];
    PrefixTree commentTree;  /* the Beginning entries above */
    /* The extension; all zero for a description that does not use it. */
    bool extended;           /* strings, case-sensitive keywords or the split */
    Delimiter *stringBeginnings; /* up to the first empty entry */
    int32_t stringCount;
    StringKind *stringKinds; /* kindCount entries, by position */
    int32_t kindCount;
    uint16_t *kindBorders;   /* the block their borders lie in */
    PrefixTree stringTree;
    unsigned char opensAny[256]; /* nonzero: a comment or string may open here */
    bool cutsAlongLinks;     /* the split's search: both trees' links, some Beginning is long */
    KeywordEntry *keywords; /* each keyword once, ASCII-folded duplicates left out */
    uint32_t *slots;       /* open addressing: 1 + position in keywords, 0 free */
    uint32_t slotMask;     /* slot count less one; the count is a power of two */
    uint32_t hashSeed;     /* chosen at each build of the index */
    /* Bit n: a keyword of length n (63: 63 or more) that starts, or that
     * ends, with this byte in either case. Most tokens fail one of them. */
    uint64_t keywordStarts[256];
    uint64_t keywordEnds[256];
    /* The second part; all zero for a description that does not use it. */
    bool constructs;          /* any of the fields below is in use */
    unsigned char *wordStyles; /* by position in keywords: the style it gives */
    unsigned char *nested;    /* by comment kind: NESTS or NESTS_LONG when it nests, else 0 */
    int32_t nestedCount;
    const uint16_t **nestedBorders; /* by comment kind: its long Beginning's borders if it nests */
    uint16_t *insideBorders;  /* the block those and the interpolations' borders lie in */
    Delimiter *marks;         /* directive marks */
    int32_t markCount;
    unsigned char markFirst[256];
    Delimiter *definitions;   /* words after which a word names a function */
    int32_t definitionCount;
    unsigned char separator[256]; /* nonzero: may stand between digits */
    unsigned char starts[256];   /* START_* bits: what a token at this byte may be */
    unsigned char *continuation; /* by comment kind: the byte that continues it, or 0 */
    int32_t continuationCount;
    bool continues;           /* some string or comment kind continues past its line */
    /* Interpolation; all zero for a description without it. */
    Interpolation *interpolations; /* by string kind */
    int32_t interpolationCount;
    bool interpolates;             /* some kind has a form or a bare name */
};

struct SyntaxTables {
    StyleTable styles;
    char *fileTypes;         /* null when no "Types" line was given */
    char *commentBeginning;  /* paired by index with commentEnd */
    char *commentEnd;
    int32_t commentEndCount; /* strings in commentEnd before its closing one */
    /* The extension's lists, in the same form, each null when not given. */
    char *stringBeginning;   /* paired by index with stringEnd and stringEscape */
    char *stringEnd;
    int32_t stringEndCount;
    char *stringEscape;      /* per kind: its first byte is the escape, if any */
    int32_t stringEscapeCount;
    bool caseSensitive;
    bool splitPunctuation;
    char *keywords[256];     /* by first byte, 'A'-'Z' folded */
    /* The second part's lists, in the same form, each null when not given. */
    char *groups[GROUP_COUNT]; /* words, each once per line of its section */
    char *commentNested;     /* per comment kind: "yes" when it nests */
    int32_t commentNestedCount;
    char *stringLength;      /* per string kind: its literal's length, or empty */
    int32_t stringLengthCount;
    char *stringSequences;   /* per string kind: "yes" when its escapes are sequences */
    int32_t stringSequencesCount;
    char *stringContinued;   /* per string kind: "yes" when its escape continues it */
    int32_t stringContinuedCount;
    char *commentContinuation; /* per comment kind: its first byte continues it */
    int32_t commentContinuationCount;
    char *directives;        /* marks that open a directive line */
    char *definitions;       /* words that a function's name follows */
    char *digitSeparators;   /* entries of one byte each */
    char *wordCharacters;    /* every byte of each entry joins the words */
    char *stringInterpolation;    /* per string kind: its openings, blank-parted */
    int32_t stringInterpolationCount;
    char *stringInterpolationEnd; /* their closings, in the same order */
    int32_t stringInterpolationEndCount;
    char *stringVariables;        /* per string kind: the mark of a bare name */
    int32_t stringVariablesCount;
    bool numbers;
    bool functions;
    int32_t startupCounter;
    unsigned char charClass[256]; /* CharClass of each byte, set at start-up */
    ListIndex index;              /* built last at start-up, freed at detach */
};

extern SyntaxTables g_syntax;

static inline int KeywordBucket(unsigned char first) { return FoldByte(first); }

/* Same bytes, 'A'-'Z' folded; n bytes of both are readable. */
static inline bool SameFolded(const unsigned char *text, const char *pattern, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (FoldByte(text[i]) != FoldByte((unsigned char)pattern[i]))
            return false;
    return true;
}

/* Entry i of a list, counting empty strings as entries; "" once past count. */
const char *StringListEntry(const char *list, int32_t count, int32_t index);

/* Appends one style at the position of the style count. */
void AddStyle(const char *name, uint32_t textColor, int32_t weight, int italic);

/* Sets the style count to 0 and appends the five default styles, their
 * names from the string table of instance. */
void AddDefaultStyles(HINSTANCE instance);

/* Appends the sixth style, String, for a description that declares strings. */
void AddStringStyle(HINSTANCE instance);

/* Appends the styles after those in the table up to and including index
 * last (STYLE_STRING .. STYLE_FUNCTION), for the second part. */
void AddStylesUpTo(HINSTANCE instance, int32_t last);

/* Classifies the bytes with the system's ANSI letters and digits. */
void InitCharClasses(void);

#endif
