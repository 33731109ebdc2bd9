/* The description model: the format's sections and keys as two tables, and
 * the one parse that every reader of a description builds on. */
#include "model.h"

#include <stddef.h>
#include <string.h>

#include "../resources/string_table.h"
#include "bytes.h"

#define NAMED(room) offsetof(DescriptionNames, room), NULL
#define FIXED(text) 0, text

const SectionRule k_sections[SECTION_COUNT] = {
    /* SECTION_FILE_TYPES */ {NAMED(fileTypes), true, false},
    /* SECTION_COMMENTS */ {NAMED(comments), false, false},
    /* SECTION_KEYWORDS */ {NAMED(keywords), false, false},
    /* SECTION_STRINGS */ {NAMED(strings), false, true},
    /* SECTION_OPTIONS */ {NAMED(options), false, true},
    /* SECTION_TYPE_WORDS */ {NAMED(typeWords), false, true},
    /* SECTION_CONSTANTS */ {NAMED(constants), false, true},
    /* SECTION_BUILTINS */ {NAMED(builtins), false, true},
    /* SECTION_DETECTION */ {FIXED("Detection"), false, true},
};

const KeyRule k_keys[KEY_COUNT] = {
    /* KEY_TYPES */ {SECTION_FILE_TYPES, NAMED(types), FORM_TYPES, false, false, 0},
    /* KEY_COMMENT_BEGINNING */
    {SECTION_COMMENTS, NAMED(beginning), FORM_BAR_LIST, false, false, IDS_BAD_BEGINNING},
    /* KEY_COMMENT_END */ {SECTION_COMMENTS, NAMED(end), FORM_BAR_LIST, false, false, IDS_BAD_END},
    /* KEY_STRING_BEGINNING */
    {SECTION_STRINGS, NAMED(beginning), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_END */
    {SECTION_STRINGS, NAMED(end), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_ESCAPE */
    {SECTION_STRINGS, NAMED(escape), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_MULTILINE: the tool's walk reads it; whole like the others */
    {SECTION_STRINGS, NAMED(multiline), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_CASE_SENSITIVE */ {SECTION_OPTIONS, NAMED(caseSensitive), FORM_YES_NO, false, false, 0},
    /* KEY_SPLIT_PUNCTUATION */
    {SECTION_OPTIONS, NAMED(splitPunctuation), FORM_YES_NO, false, false, 0},
    /* The second part. */
    /* KEY_COMMENT_NESTED */
    {SECTION_COMMENTS, NAMED(nested), FORM_BAR_LIST, false, false, IDS_BAD_COMMENT_LIST},
    /* KEY_STRING_LENGTH */
    {SECTION_STRINGS, NAMED(length), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_SEQUENCES */
    {SECTION_STRINGS, NAMED(sequences), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_CONTINUED */
    {SECTION_STRINGS, NAMED(continued), FORM_BAR_LIST, false, false, IDS_BAD_STRING_LIST},
    /* KEY_COMMENT_CONTINUATION */
    {SECTION_COMMENTS, NAMED(continuation), FORM_BAR_LIST, false, false, IDS_BAD_COMMENT_LIST},
    /* KEY_NUMBERS */ {SECTION_OPTIONS, NAMED(numbers), FORM_YES_NO, false, false, 0},
    /* KEY_DIGIT_SEPARATORS */
    {SECTION_OPTIONS, NAMED(digitSeparators), FORM_BAR_LIST, false, false, IDS_BAD_OPTION_LIST},
    /* KEY_WORD_CHARACTERS */
    {SECTION_OPTIONS, NAMED(wordCharacters), FORM_BAR_LIST, false, false, IDS_BAD_OPTION_LIST},
    /* KEY_DIRECTIVES */
    {SECTION_OPTIONS, NAMED(directives), FORM_BAR_LIST, false, false, IDS_BAD_OPTION_LIST},
    /* KEY_FUNCTIONS */ {SECTION_OPTIONS, NAMED(functions), FORM_YES_NO, false, false, 0},
    /* KEY_DEFINITIONS */
    {SECTION_OPTIONS, NAMED(definitions), FORM_BAR_LIST, false, false, IDS_BAD_OPTION_LIST},
    /* Interpolation, by string kind; whole keys, since one name begins the other. */
    /* KEY_STRING_INTERPOLATION */
    {SECTION_STRINGS, NAMED(interpolation), FORM_BAR_LIST, true, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_INTERPOLATION_END */
    {SECTION_STRINGS, NAMED(interpolationEnd), FORM_BAR_LIST, true, false, IDS_BAD_STRING_LIST},
    /* KEY_STRING_VARIABLES */
    {SECTION_STRINGS, NAMED(variables), FORM_BAR_LIST, true, false, IDS_BAD_STRING_LIST},
    /* KEY_DETECTION_NAMES */ {SECTION_DETECTION, FIXED("Names"), FORM_NAMES, true, true, 0},
    /* KEY_DETECTION_INTERPRETERS */
    {SECTION_DETECTION, FIXED("Interpreters"), FORM_NAMES, true, true, 0},
};

#undef NAMED
#undef FIXED

static const char *NameIn(const DescriptionNames *names, size_t room, const char *fixed)
{
    return fixed ? fixed : (const char *)names + room;
}

const char *SectionName(const DescriptionNames *names, DescriptionSection section)
{
    return NameIn(names, k_sections[section].nameRoom, k_sections[section].fixedName);
}

const char *KeyName(const DescriptionNames *names, DescriptionKey key)
{
    return NameIn(names, k_keys[key].nameRoom, k_keys[key].fixedName);
}

int32_t LineOfOffset(const char *text, int32_t offset)
{
    int32_t line = 1;
    for (int32_t i = 0; i < offset; i++)
        line += text[i] == '\n';
    return line;
}

DescriptionKey KeyOfLine(const DescriptionNames *names, DescriptionSection section,
                         const EntryLine &entry, int from)
{
    for (int k = from; k < KEY_COUNT; k++) {
        const KeyRule &rule = k_keys[k];
        const char *name = KeyName(names, (DescriptionKey)k);
        if (rule.section != section || name[0] == '\0' || !LineHasKey(entry.line, name))
            continue;
        if (rule.whole && (size_t)entry.keyLength != strlen(name))
            continue;
        return (DescriptionKey)k;
    }
    return KEY_NONE;
}

bool IsYesValue(const char *value, int32_t length, const char *yes)
{
    return value && length == (int32_t)strlen(yes) && LineHasKey(value, yes);
}

bool IsWholeList(const DescriptionModel *model, DescriptionKey key)
{
    const KeyPlace &place = model->keys[key];
    return place.line != 0 && place.value.length > 0 &&
           model->text[place.value.offset + place.value.length - 1] == DELIMITER_END;
}

bool KeyIsYes(const DescriptionModel *model, DescriptionKey key)
{
    const KeyPlace &place = model->keys[key];
    return place.line != 0 && place.hasValue &&
           IsYesValue(model->text + place.value.offset, place.value.length, model->names->yes);
}

/* The text's first header lines (those that begin with '['), found in one
 * walk: a section is the first of them that begins with its name, as
 * FindSection would find it; past them it is looked for on its own. */
enum { HEADER_ROOM = 64 };
struct HeaderLines {
    int32_t count;
    bool more; /* header lines past the room */
    int32_t offset[HEADER_ROOM];
    int32_t number[HEADER_ROOM];
};

static void FindHeaders(const char *text, HeaderLines *headers)
{
    headers->count = 0;
    headers->more = false;
    int32_t number = 1;
    for (const char *at = text;; number++) {
        if (*at == '[') {
            if (headers->count == HEADER_ROOM) {
                headers->more = true;
                return;
            }
            headers->offset[headers->count] = (int32_t)(at - text);
            headers->number[headers->count++] = number;
        }
        at = strchr(at, '\n');
        if (at == NULL)
            return;
        at++;
    }
}

/* A section a module without its name does not read is absent. Most
 * descriptions lack the optional ones: a header holds the name, so text
 * without it skips the line walk and loads as fast as it did. */
/* Whether the text holds '[' and the name anywhere: every header FindSection
 * matches does. A name such as "Types", which every "Types=" line holds,
 * then costs no walk either. */
static bool HeaderMayOccur(const char *text, const char *name)
{
    size_t length = strlen(name);
    for (const char *at = strchr(text, '['); at; at = strchr(at + 1, '['))
        if (strncmp(at + 1, name, length) == 0)
            return true;
    return false;
}

static void FindPlace(DescriptionModel *model, DescriptionSection section,
                      const HeaderLines *headers)
{
    SectionPlace *place = &model->sections[section];
    place->headerLine = 0;
    place->header = 0;
    place->body = 0;
    const char *name = SectionName(model->names, section);
    if (name[0] == '\0')
        return;
    int32_t nameLength = (int32_t)strlen(name);
    for (int32_t i = 0; i < headers->count; i++) {
        const char *line = model->text + headers->offset[i];
        int32_t breakLength;
        int32_t length = MeasureLine(line, &breakLength);
        if (IsSectionHeader(line, length, name, nameLength)) {
            place->header = headers->offset[i];
            place->body = headers->offset[i] + length + breakLength;
            place->headerLine = headers->number[i];
            return;
        }
    }
    if (!headers->more)
        return;
    if (k_sections[section].optional && !HeaderMayOccur(model->text, name))
        return;
    int32_t body;
    if (FindSection(name, model->text, &body) != 0)
        return;
    /* The header is the line before the body, whose break is 1 or 2 bytes. */
    int32_t header = body;
    if (header > 0 && model->text[header - 1] == '\n')
        header--;
    while (header > 0 && model->text[header - 1] != '\n')
        header--;
    place->header = header;
    place->body = body;
    place->headerLine = LineOfOffset(model->text, header);
}

static void Refuse(DescriptionModel *model, int32_t line, DescriptionKey key,
                   DescriptionSection section, UINT id)
{
    if (model->refusal.id != 0)
        return;
    model->refusal.line = line;
    model->refusal.key = key;
    model->refusal.section = section;
    model->refusal.id = id;
}

static void Record(DescriptionModel *model, DescriptionKey key, const EntryLine &entry,
                   int32_t number)
{
    if (k_keys[key].valued && entry.value == NULL)
        return;
    KeyPlace *place = &model->keys[key];
    int32_t breakLength;
    int32_t at = (int32_t)(entry.line - model->text);
    place->line = number;
    place->lines++;
    place->entry = Span{at, MeasureLine(entry.line, &breakLength)};
    place->key = Span{at, entry.value ? entry.keyLength : place->entry.length};
    place->hasValue = entry.value != NULL;
    place->value = entry.value ? Span{(int32_t)(entry.value - model->text), entry.valueLength}
                               : Span{at + place->entry.length, 0};
    if (k_keys[key].form == FORM_BAR_LIST && !IsWholeList(model, key))
        Refuse(model, number, key, k_keys[key].section, k_keys[key].refusal);
}

static void ReadKeys(DescriptionModel *model, DescriptionSection section)
{
    bool keyed = false;
    for (const KeyRule &rule : k_keys)
        keyed |= rule.section == section;
    if (!keyed)
        return;
    WalkSection(model, section, [&](const EntryLine &entry, int32_t number) {
        for (int k = KeyOfLine(model->names, section, entry, 0); k != KEY_NONE;
             k = KeyOfLine(model->names, section, entry, k + 1))
            Record(model, (DescriptionKey)k, entry, number);
    });
}

int ParseDescription(const char *text, const DescriptionNames *names, DescriptionModel *model)
{
    memset(model, 0, sizeof *model);
    model->text = text;
    model->names = names;
    model->refusal.key = KEY_NONE;
    HeaderLines headers;
    FindHeaders(text, &headers);
    for (int s = 0; s < SECTION_COUNT; s++) {
        DescriptionSection section = (DescriptionSection)s;
        FindPlace(model, section, &headers);
        if (model->sections[s].headerLine == 0 && k_sections[s].required)
            Refuse(model, 0, KEY_NONE, section, IDS_NO_SECTION);
        ReadKeys(model, section);
    }
    return model->refusal.id == 0 ? 0 : -1;
}
