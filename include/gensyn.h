/* gensyn: the interface between a host editor and one copy of the module.
 *
 * The host loads a copy (one per language), asks GetSyntax for the style
 * table and the file types the copy serves, then calls GetToken once per
 * token of each line it displays, advancing by the length it is given and
 * keeping the lexer state and comment index between calls. */
#ifndef GENSYN_H
#define GENSYN_H

#include <stdint.h>

#include "gensyn_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Style indices: positions in the style table. GetToken reports 1 to 4,
 * 5 for a description that declares strings, and 6 to 11 for one that
 * declares numbers, word groups, directives or function names. */
#define STYLE_SELECTED_TEXT 0
#define STYLE_SPACE 1
#define STYLE_COMMENT 2
#define STYLE_KEYWORD 3
#define STYLE_OTHER 4
#define STYLE_STRING 5
#define STYLE_COUNT 5             /* the styles of a description without strings */
#define STYLE_COUNT_WITH_STRINGS 6 /* those of one that declares strings */
#define STYLE_NUMBER 6
#define STYLE_TYPE 7
#define STYLE_CONSTANT 8
#define STYLE_BUILTIN 9
#define STYLE_PREPROCESSOR 10
#define STYLE_FUNCTION 11
/* The table of a description that declares any of styles 6 to 11 runs up
 * to the highest of them it declares, every index below it present (String
 * among them), so each style keeps its index. */
#define STYLE_COUNT_MAX 12

/* The lexer state and comment index a host keeps for each text, both 0 at
 * its start. LEX_IN_COMMENT: the text is inside a comment, whose kind the
 * comment index holds. LEX_IN_STRING, for a description that declares
 * strings: inside a string, whose kind the comment index holds.
 * Any other state means outside both, and is the module's own.
 *
 * What a host must do at the end of each line: a comment whose End is empty
 * or missing never closes in the module, and a string whose kind is not
 * Multiline ends with its line; set the state back to 0 there before the
 * next line. The module never does this itself: it does not know where a
 * line ends. Which kinds these are, it does not hand out either: a host
 * reads them from the description, its [Comments] End= and its [Strings]
 * Multiline= lists (by position, like the comment index).
 *
 * A comment of a kind the description declares Nested counts its depth:
 * then the comment index holds the kind in its low 16 bits and the depth
 * less one above them (at most 0x7FFF, so it stays positive). A host that
 * looks up the kind masks it: commentIndex & LEX_KIND_MASK. A directive
 * line (state LEX_IN_DIRECTIVE) needs nothing of the host: the module ends
 * it at its line's last token unless that ends with a '\'.
 *
 * A string of a kind that holds code ([Strings] Interpolation= or
 * Variables=) keeps the state LEX_IN_STRING inside the code too, a token of
 * the code taking its own style; the comment index then holds the string's
 * kind in its low 16 bits and, above them, where inside the string the text
 * is (the module's own, capped, and positive). A host carries the index as
 * it is and masks the kind: whether the line's end ends the string is the
 * Multiline entry of commentIndex & LEX_KIND_MASK, code and all. */
#define LEX_IN_COMMENT 2
#define LEX_IN_STRING 5
#define LEX_IN_DIRECTIVE 10
#define LEX_KIND_MASK 0xFFFF

/* No token is longer than this, and no search for a comment's or a
 * string's End delimiter looks further ahead from where it starts: a host
 * that hands the module part of a line hands it at least this much more
 * than the longest delimiter, or the whole rest of the line. */
#define GENSYN_MAX_TOKEN 1024

/* Colour values (0x00BBGGRR) with a meaning of their own. */
#define GENSYN_CLR_DEFAULT 0xFF000000u
#define GENSYN_CLR_NONE 0xFFFFFFFFu

/* One display style, 48 bytes, handed out as it lies in the module. */
typedef struct StyleEntry {
    char name[32];
    uint32_t textColor;
    uint32_t backColor;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t reserved;
} StyleEntry;

/* The host's line: the module reads text[0 .. length-1] only. */
typedef struct TextLine {
    uint32_t hostData[2];
    const char *text;
    int32_t length;
} TextLine;

/* The host fills line and start; GetToken writes style and length. */
typedef struct Token {
    int32_t style;
    const TextLine *line;
    int32_t start;
    int32_t length;
} Token;

/* One token as GetLineTokens hands it out: what GetToken would have
 * written, and the lexer state and comment index after it. */
typedef struct MeasuredToken {
    int32_t length;
    int32_t style;
    int32_t state;
    int32_t commentIndex;
} MeasuredToken;

typedef const char *(GENSYN_CALL *GetSyntaxProc)(int32_t *styleCount, StyleEntry **styles);
typedef void(GENSYN_CALL *GetTokenProc)(Token *token, int32_t *state, int32_t *commentIndex);
typedef int32_t(GENSYN_CALL *GetLineTokensProc)(const TextLine *line, int32_t start, int32_t stop,
                                                MeasuredToken *tokens, int32_t room, int32_t *state,
                                                int32_t *commentIndex);

/* Stores the style count and the module's own style table; returns the
 * file-type list (NUL-separated, ending in an empty string) or null. */
GENSYN_EXPORT const char *GENSYN_CALL GetSyntax(int32_t *styleCount, StyleEntry **styles);

/* Measures the token at token->start of token->line. */
GENSYN_EXPORT void GENSYN_CALL GetToken(Token *token, int32_t *state, int32_t *commentIndex);

/* Many tokens in one call, for a host that can take them so: a POSIX
 * module exports it, a Windows module does not (it exports GetSyntax and
 * GetToken only), so a host looks it up by name and calls GetToken without
 * it. Measures the tokens of line from start on that begin before stop (at
 * most line->length), at most room of them, exactly as GetToken calls from
 * start, each at the end of the one before, would measure them, carrying
 * *state and *commentIndex as they would. Returns how many it wrote: fewer
 * than room only when they reach stop; 0 when start lies outside the line
 * or not before stop. */
GENSYN_EXPORT int32_t GENSYN_CALL GetLineTokens(const TextLine *line, int32_t start, int32_t stop,
                                                MeasuredToken *tokens, int32_t room, int32_t *state,
                                                int32_t *commentIndex);

#ifndef _WIN32
/* Where no system runs a module's start-up for it, the host does: right
 * after loading a copy, with the handle it loaded it by and
 * GENSYN_PROCESS_ATTACH (0 means the copy refused its description: unload
 * it), and with GENSYN_PROCESS_DETACH before unloading it. On Windows the
 * system's loader does this itself. */
#define GENSYN_PROCESS_DETACH 0
#define GENSYN_PROCESS_ATTACH 1
GENSYN_EXPORT int GENSYN_CALL LoadSyntaxDescription(void *module, uint32_t reason,
                                                    void *reserved);
typedef int(GENSYN_CALL *LoadSyntaxDescriptionProc)(void *module, uint32_t reason,
                                                    void *reserved);
#endif

#ifdef __cplusplus
}
#endif

#endif
