/* One description as every reader of the format sees it: where each
 * section is, the last line of each key (a later line of a key replaces an
 * earlier one), and the first line that start-up refuses. Everything is an
 * offset into the text; nothing is copied or allocated, so the module's
 * start-up and the tool build on the same parse.
 *
 * The sections and keys are the tables k_sections and k_keys of model.cpp:
 * a new key is a row there and a name here. */
#ifndef GENSYN_MODEL_H
#define GENSYN_MODEL_H

#include <stdint.h>

#include "names.h"
#include "reader.h"

/* Bytes of the description's text: offset and length. */
struct Span {
    int32_t offset;
    int32_t length;
};

/* In the order start-up reads them, which is the order of its refusals. */
enum DescriptionSection {
    SECTION_FILE_TYPES,
    SECTION_COMMENTS,
    SECTION_KEYWORDS,
    SECTION_STRINGS,
    SECTION_OPTIONS,
    SECTION_TYPE_WORDS, /* the word groups, read as [Keywords] is */
    SECTION_CONSTANTS,
    SECTION_BUILTINS,
    SECTION_DETECTION, /* the tool's own: whole names and #! interpreters */
    SECTION_COUNT
};

enum DescriptionKey {
    KEY_TYPES,
    KEY_COMMENT_BEGINNING,
    KEY_COMMENT_END,
    KEY_STRING_BEGINNING,
    KEY_STRING_END,
    KEY_STRING_ESCAPE,
    KEY_STRING_MULTILINE,
    KEY_CASE_SENSITIVE,
    KEY_SPLIT_PUNCTUATION,
    KEY_COMMENT_NESTED,
    KEY_STRING_LENGTH,
    KEY_NUMBERS,
    KEY_DIGIT_SEPARATORS,
    KEY_WORD_CHARACTERS,
    KEY_DIRECTIVES,
    KEY_FUNCTIONS,
    KEY_DEFINITIONS,
    KEY_STRING_INTERPOLATION,
    KEY_STRING_INTERPOLATION_END,
    KEY_STRING_VARIABLES,
    KEY_DETECTION_NAMES,
    KEY_DETECTION_INTERPRETERS,
    KEY_COUNT,
    KEY_NONE = -1
};

/* How a key's value is read. */
enum ValueForm {
    FORM_TYPES,    /* ";"-parted patterns, '*' and '.' dropped */
    FORM_BAR_LIST, /* every "|" ends an entry; start-up refuses a value without a final "|" */
    FORM_YES_NO,   /* on only when the value is "yes", 'A'-'Z' folded */
    FORM_NAMES     /* ";"-parted names, blanks around each dropped, empty ones skipped */
};

struct SectionRule {
    size_t nameRoom;       /* offsetof its name in DescriptionNames, or ... */
    const char *fixedName; /* ... this, for a section no string table names */
    bool required;         /* start-up refuses a description without it */
    bool optional;         /* most descriptions lack it: looked for only when its name occurs */
};

struct KeyRule {
    DescriptionSection section;
    size_t nameRoom;
    const char *fixedName;
    ValueForm form;
    bool whole;  /* the key must be all of the line's key; otherwise its start is enough */
    bool valued; /* a line of the key without "=" is no line of it */
    UINT refusal; /* the message start-up shows for a value it refuses; 0: none */
};

extern const SectionRule k_sections[SECTION_COUNT];
extern const KeyRule k_keys[KEY_COUNT];

struct SectionPlace {
    int32_t headerLine; /* from 1; 0: the section is absent */
    int32_t header;     /* offset of the header line */
    int32_t body;       /* offset of its first entry line */
};

struct KeyPlace {
    int32_t line;  /* of the last line that gives the key, from 1; 0: not given */
    int32_t lines; /* how many lines give it */
    Span entry;    /* that whole line, without its break */
    Span key;      /* its key as written (the whole line when it has no "=") */
    Span value;    /* empty when the line has no "=" */
    bool hasValue;
};

struct DescriptionRefusal {
    int32_t line;       /* from 1; 0 when the file as a whole is at fault */
    DescriptionKey key; /* KEY_NONE for a missing section */
    DescriptionSection section;
    UINT id; /* the message start-up shows; 0: start-up takes the description */
};

struct DescriptionModel {
    const char *text; /* up to its first NUL */
    const DescriptionNames *names;
    SectionPlace sections[SECTION_COUNT];
    KeyPlace keys[KEY_COUNT];
    DescriptionRefusal refusal;
};

/* Parses text (ended by its first NUL) with the given names into model,
 * which points into both. 0, or -1 when start-up refuses the description,
 * with model->refusal saying where and why; the model is whole either way. */
int ParseDescription(const char *text, const DescriptionNames *names, DescriptionModel *model);

const char *SectionName(const DescriptionNames *names, DescriptionSection section);
const char *KeyName(const DescriptionNames *names, DescriptionKey key);

/* The first key from from on of the section that the entry line names, as
 * start-up tests it, or KEY_NONE. A key that needs a value does not count
 * a line without one, but the line still names it. */
DescriptionKey KeyOfLine(const DescriptionNames *names, DescriptionSection section,
                         const EntryLine &entry, int from);

/* Whether the key's last line holds a bar list that ends with its bar. */
bool IsWholeList(const DescriptionModel *model, DescriptionKey key);

/* Whether the bytes are "yes", 'A'-'Z' folded. */
bool IsYesValue(const char *value, int32_t length, const char *yes);

/* Whether the key's last line says "yes"; false when it is not given. */
bool KeyIsYes(const DescriptionModel *model, DescriptionKey key);

/* The 1-based line of an offset into text. */
int32_t LineOfOffset(const char *text, int32_t offset);

/* Calls visit(const EntryLine &, int32_t number) for each line of the
 * section as start-up walks it, empty and comment lines included; nothing
 * when the section is absent. */
template <typename Visit>
void WalkSection(const DescriptionModel *model, DescriptionSection section, Visit visit)
{
    const SectionPlace &place = model->sections[section];
    if (place.headerLine == 0)
        return;
    int32_t number = place.headerLine + 1;
    WalkEntries(model->text + place.body, [&](const EntryLine &entry) {
        visit(entry, number++);
        return 0;
    });
}

/* Calls visit(const char *item, int32_t length, bool ended) for each item
 * of the key's last value, parted as its form parts them; nothing when the
 * key is not given. Stops at a nonzero return and returns it. */
template <typename Visit>
int ListItems(const DescriptionModel *model, DescriptionKey key, Visit visit)
{
    const KeyPlace &place = model->keys[key];
    if (place.line == 0)
        return 0;
    char mark = k_keys[key].form == FORM_BAR_LIST ? (char)DELIMITER_END : (char)TYPE_SEPARATOR;
    return SplitValue(model->text + place.value.offset, place.value.length, mark, visit);
}

#endif
