/* The section and key names of the description format, as a module's
 * string table gives them, in the rooms start-up reads them into. */
#ifndef GENSYN_NAMES_H
#define GENSYN_NAMES_H

#include "../platform/platform.h"
#include "../resources/string_table.h"

/* A description lies beside its module copy under the copy's name with
 * this suffix, on every system. */
#define DESCRIPTION_SUFFIX ".INI"
/* sizeof counts the closing NUL, so one is taken off: ".INI" is 5 bytes and gives 4. */
#define DESCRIPTION_SUFFIX_LENGTH (sizeof DESCRIPTION_SUFFIX - 1)

/* LoadDescriptionNames fills each room through the X list below and passes sizeof the room as the
   limit, so a field must stay a char array; a pointer would pass its own size. LoadStringA cuts a
   longer string to fit with its NUL: 16 bytes hold 15 characters. k_sections and k_keys find a
   name by offsetof, so fields may change order, but a new one needs its X entry too. A
   DescriptionModel keeps a pointer to this struct, which must outlive it. An empty name turns its
   section or key off: FindPlace and KeyOfLine pass over it. */
struct DescriptionNames {
    /* The one section whose absence makes ParseDescription refuse the text. */
    char fileTypes[32];
    char comments[32];
    /* No row of k_keys belongs to this section, so ReadKeys leaves its lines unwalked and the
       model records only its place. */
    char keywords[16];
    char types[16];
    /* One room serves two rows of k_keys; KeyOfLine tells them apart by the section being walked. */
    char beginning[16];
    char end[16];
    /* The extension's; its [Strings] keys Beginning and End are those above. */
    char strings[32];
    char escape[32];
    char multiline[32];
    char options[32];
    char caseSensitive[32];
    char splitPunctuation[32];
    /* A value and not a key: IsYesValue wants the lengths equal, so a longer value that merely
       begins with this word does not count. */
    char yes[16];
    /* The second part's. */
    char typeWords[16];
    char constants[16];
    char builtins[16];
    char numbers[32];
    char digitSeparators[32];
    char wordCharacters[32];
    char directives[32];
    char functions[32];
    char definitions[32];
    char nested[16];
    char length[16];
    char sequences[16];
    char continued[16];
    char continuation[16];
    /* Matched whole: the line's key must be exactly as long as this name. If the room cut the name
       short, the full key in a description would no longer match, while a key matched by its start
       still would. */
    char interpolation[32];
    char interpolationEnd[32];
    char variables[16];
};

/* Each name's string id and room, once for every reader of the names. */
#define GENSYN_DESCRIPTION_NAMES(X)                                                              \
    X(IDS_SECTION_FILETYPES, fileTypes)                                                          \
    X(IDS_SECTION_COMMENTS, comments)                                                            \
    X(IDS_SECTION_KEYWORDS, keywords)                                                            \
    X(IDS_KEY_TYPES, types)                                                                      \
    X(IDS_KEY_BEGINNING, beginning)                                                              \
    X(IDS_KEY_END, end)                                                                          \
    X(IDS_SECTION_STRINGS, strings)                                                              \
    X(IDS_KEY_ESCAPE, escape)                                                                    \
    X(IDS_KEY_MULTILINE, multiline)                                                              \
    X(IDS_SECTION_OPTIONS, options)                                                              \
    X(IDS_KEY_CASE_SENSITIVE, caseSensitive)                                                     \
    X(IDS_KEY_SPLIT_PUNCTUATION, splitPunctuation)                                               \
    X(IDS_VALUE_YES, yes)                                                                        \
    X(IDS_SECTION_TYPES, typeWords)                                                              \
    X(IDS_SECTION_CONSTANTS, constants)                                                          \
    X(IDS_SECTION_BUILTINS, builtins)                                                            \
    X(IDS_KEY_NUMBERS, numbers)                                                                  \
    X(IDS_KEY_DIGIT_SEPARATORS, digitSeparators)                                                 \
    X(IDS_KEY_WORD_CHARACTERS, wordCharacters)                                                   \
    X(IDS_KEY_DIRECTIVES, directives)                                                            \
    X(IDS_KEY_FUNCTIONS, functions)                                                              \
    X(IDS_KEY_DEFINITIONS, definitions)                                                          \
    X(IDS_KEY_NESTED, nested)                                                                    \
    X(IDS_KEY_LENGTH, length)                                                                    \
    X(IDS_KEY_SEQUENCES, sequences)                                                              \
    X(IDS_KEY_CONTINUED, continued)                                                              \
    X(IDS_KEY_CONTINUATION, continuation)                                                        \
    X(IDS_KEY_INTERPOLATION, interpolation)                                                      \
    X(IDS_KEY_INTERPOLATION_END, interpolationEnd)                                               \
    X(IDS_KEY_VARIABLES, variables)

/* Loads every name from the string table of module. */
void LoadDescriptionNames(HINSTANCE module, DescriptionNames *names);

#endif
