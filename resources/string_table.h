/* The module's string table: every text it shows or looks up, written once.
 * The POSIX build compiles it into a lookup table; the Windows build feeds it
 * to the resource compiler. Ids are part of the module's interface: keep them. */
#ifndef GENSYN_STRING_TABLE_H
#define GENSYN_STRING_TABLE_H

/* X(name, id, text) */
#define GENSYN_STRINGS(X)                                                                      \
    X(IDS_ERROR_OPENING, 1, "Error opening file %s !")                                         \
    X(IDS_NO_MEMORY, 2, "Not enough memory available !")                                       \
    X(IDS_NO_LOCK, 3, "Could not lock memory !")                                               \
    X(IDS_ERROR_READING, 4, "Error reading file %s !")                                         \
    X(IDS_NO_SECTION, 5, "Could not find [%s] section !")                                      \
    X(IDS_BAD_BEGINNING, 6,                                                                    \
      "Value of \"Beginning=\" in Comments section of %s MUST end with a '|' character !")     \
    X(IDS_BAD_END, 7, "Value of \"End=\" in Comments section of %s MUST end with a '|' character !") \
    X(IDS_BAD_STRING_LIST, 8,                                                                  \
      "Value of \"%s=\" in Strings section of %s MUST end with a '|' character !")              \
    X(IDS_BAD_COMMENT_LIST, 9,                                                                 \
      "Value of \"%s=\" in Comments section of %s MUST end with a '|' character !")             \
    X(IDS_BAD_OPTION_LIST, 10,                                                                 \
      "Value of \"%s=\" in Options section of %s MUST end with a '|' character !")              \
    X(IDS_SECTION_FILETYPES, 16, "FileTypes")                                                  \
    X(IDS_KEY_TYPES, 17, "Types")                                                              \
    X(IDS_SECTION_COMMENTS, 18, "Comments")                                                    \
    X(IDS_KEY_BEGINNING, 19, "Beginning")                                                      \
    X(IDS_KEY_END, 20, "End")                                                                  \
    X(IDS_SECTION_KEYWORDS, 21, "Keywords")                                                    \
    X(IDS_SECTION_STRINGS, 22, "Strings")                                                      \
    X(IDS_KEY_ESCAPE, 23, "Escape")                                                            \
    X(IDS_KEY_MULTILINE, 24, "Multiline")                                                      \
    X(IDS_SECTION_OPTIONS, 25, "Options")                                                      \
    X(IDS_KEY_CASE_SENSITIVE, 26, "CaseSensitive")                                             \
    X(IDS_KEY_SPLIT_PUNCTUATION, 27, "SplitPunctuation")                                       \
    X(IDS_VALUE_YES, 28, "yes")                                                                \
    X(IDS_STYLE_SELECTED_TEXT, 32, "Selected text")                                            \
    X(IDS_STYLE_SPACE, 33, "Space")                                                            \
    X(IDS_STYLE_COMMENT, 34, "Comment")                                                        \
    X(IDS_STYLE_KEYWORD, 35, "Keyword")                                                        \
    X(IDS_STYLE_OTHER, 36, "Other")                                                            \
    X(IDS_STYLE_STRING, 37, "String")                                                          \
    X(IDS_STYLE_NUMBER, 38, "Number")                                                          \
    X(IDS_STYLE_TYPE, 39, "Type")                                                              \
    X(IDS_STYLE_CONSTANT, 40, "Constant")                                                      \
    X(IDS_STYLE_BUILTIN, 41, "Builtin")                                                        \
    X(IDS_STYLE_PREPROCESSOR, 42, "Preprocessor")                                              \
    X(IDS_STYLE_FUNCTION, 43, "Function")                                                      \
    X(IDS_SECTION_TYPES, 44, "Types")                                                          \
    X(IDS_SECTION_CONSTANTS, 45, "Constants")                                                  \
    X(IDS_SECTION_BUILTINS, 46, "Builtins")                                                    \
    X(IDS_KEY_NUMBERS, 47, "Numbers")                                                          \
    X(IDS_KEY_DIGIT_SEPARATORS, 48, "DigitSeparators")                                         \
    X(IDS_KEY_WORD_CHARACTERS, 49, "WordCharacters")                                           \
    X(IDS_KEY_DIRECTIVES, 50, "Directives")                                                    \
    X(IDS_KEY_FUNCTIONS, 51, "Functions")                                                      \
    X(IDS_KEY_DEFINITIONS, 52, "Definitions")                                                  \
    X(IDS_KEY_NESTED, 53, "Nested")                                                            \
    X(IDS_KEY_LENGTH, 54, "Length")                                                            \
    X(IDS_KEY_INTERPOLATION, 60, "Interpolation")                                              \
    X(IDS_KEY_INTERPOLATION_END, 61, "InterpolationEnd")                                       \
    X(IDS_KEY_VARIABLES, 62, "Variables")

#ifndef RC_INVOKED
/* One list of names, ids and texts is expanded twice: into an enum, so code can name an id, and
   into a switch that turns an id into its text. Adding a row to the list therefore updates both at
   once, and they cannot drift apart. LoadStringA passes its id to the switch and copies the result
   into the caller's buffer. The guard hides the enum and the function from the resource compiler,
   which defines RC_INVOKED and does not understand C++ code, but leaves the list visible to it. */
enum GensynStringId {
/* Takes the name and id of a row and drops the text: X(IDS_NO_LOCK, 3, ...) becomes IDS_NO_LOCK =
   3. The value is written out, so moving a row or adding one between others does not renumber the
   rest. */
#define GENSYN_STRING_ID(name, id, text) name = id,
    GENSYN_STRINGS(GENSYN_STRING_ID)
#undef GENSYN_STRING_ID
};

/* The text of string id, or null: the table as code, for the POSIX build's
 * LoadStringA and for the tool, which reads the names without a module. */
static inline const char *StringTableText(unsigned id)
{
    /* Ids have gaps, such as 11 to 15 and 29 to 31, so a switch fits where an array indexed by id
       would need empty slots. An id used twice stops the build as a duplicate case label, which
       the enum alone would accept. */
    switch (id) {
/* Here the name is dropped and the id becomes the label: the row for IDS_KEY_END turns into case
   20, returning "End". The result points to a string literal, so it stays valid for the whole run
   and must not be freed or written to. */
#define GENSYN_STRING_CASE(name, id, text)                                                     \
    case id:                                                                                   \
        return text;
        /* Texts may repeat under different ids: 17 and 44 both give "Types", one as a key and one
           as a section. A text with %s is returned unformatted, and the order of its arguments is
           fixed by the text: id 8 takes the key first, then the file. */
        GENSYN_STRINGS(GENSYN_STRING_CASE)
#undef GENSYN_STRING_CASE
    }
    /* Reached for an id without a row, such as 0 or 63. LoadStringA turns this null into an empty
       string and a length of 0; a direct caller has to check for it. */
    return 0;
}
#endif

#endif
