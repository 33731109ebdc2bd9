/* Claims and refusals, found as start-up finds its sections and keys: the
 * reader's section finder and line splitter, the module's key test. */
#include "description_facts.h"

#include <string.h>

#include "../engine/tables.h"
#include "../loader/reader.h"
#include "../resources/strings.h"

/* The names start-up looks up in its string table, as the table holds them. */
struct FormatName {
    int id;
    const char *text;
};

static const FormatName k_formatNames[] = {
#define GENSYN_FORMAT_NAME(name, id, text) {id, text},
    GENSYN_STRINGS(GENSYN_FORMAT_NAME)
#undef GENSYN_FORMAT_NAME
};

static const char *NameOf(int id)
{
    for (const FormatName &name : k_formatNames)
        if (name.id == id)
            return name.text;
    return "";
}

/* The host-only section and its keys: the module never reads them. */
static const char k_detection[] = "Detection";
static const char k_namesKey[] = "Names";
static const char k_interpretersKey[] = "Interpreters";

/* The module's key test: the line begins with the name, 'A'-'Z' folded. */
static int BeginsWithKey(const char *line, const char *key)
{
    for (; *key; line++, key++)
        if (FoldByte((unsigned char)*line) != FoldByte((unsigned char)*key))
            return 0;
    return 1;
}

static int IsKey(const char *line, int32_t keyLength, const char *key)
{
    return (size_t)keyLength == strlen(key) && BeginsWithKey(line, key);
}

/* Calls visit for each entry line of the first section of that name. */
template <typename Visit>
static int WalkSection(const char *text, const char *section, Visit visit)
{
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, section, 0, text, &offset) != 0)
        return -1;
    const char *line = text + offset;
    for (;;) {
        int32_t keyLength, valueLength;
        const char *value;
        int32_t advance = ParseEntryLine(line, &keyLength, &value, &valueLength);
        if (advance == 0)
            return 0;
        if (!visit(line, keyLength, value, valueLength))
            return 0;
        line += advance;
    }
}

/* As start-up stores a Types value: "*" and "." dropped, ";" ends an
 * entry; the list ends at its first empty entry, as every walk of it does. */
static void StoreTypes(const char *value, int32_t length, std::vector<std::string> *types)
{
    types->clear();
    std::string entry;
    for (int32_t i = 0; i <= length; i++) {
        if (i < length && value[i] != ';') {
            if (value[i] != '*' && value[i] != '.')
                entry += value[i];
            continue;
        }
        if (entry.empty())
            return;
        types->push_back(entry);
        entry.clear();
    }
}

/* ";"-separated, blanks around each entry dropped, empty entries skipped. */
static void SplitNames(const char *value, int32_t length, std::vector<std::string> *names)
{
    names->clear();
    int32_t start = 0;
    for (int32_t i = 0; i <= length; i++) {
        if (i < length && value[i] != ';')
            continue;
        int32_t a = start, b = i;
        while (a < b && (value[a] == ' ' || value[a] == '\t'))
            a++;
        while (b > a && (value[b - 1] == ' ' || value[b - 1] == '\t'))
            b--;
        if (b > a)
            names->push_back(std::string(value + a, (size_t)(b - a)));
        start = i + 1;
    }
}

void ReadClaims(const char *text, DescriptionClaims *claims)
{
    claims->types.clear();
    claims->names.clear();
    claims->interpreters.clear();
    const char *typesKey = NameOf(IDS_KEY_TYPES);
    WalkSection(text, NameOf(IDS_SECTION_FILETYPES),
                [&](const char *line, int32_t, const char *value, int32_t length) {
                    if (BeginsWithKey(line, typesKey))
                        StoreTypes(value ? value : "", value ? length : 0, &claims->types);
                    return true;
                });
    WalkSection(text, k_detection,
                [&](const char *line, int32_t keyLength, const char *value, int32_t length) {
                    if (value && IsKey(line, keyLength, k_namesKey))
                        SplitNames(value, length, &claims->names);
                    if (value && IsKey(line, keyLength, k_interpretersKey))
                        SplitNames(value, length, &claims->interpreters);
                    return true;
                });
}

static int32_t LineOf(const char *text, const char *at)
{
    int32_t line = 1;
    for (const char *c = text; c < at; c++)
        line += *c == '\n';
    return line;
}

static int EndsWithBar(const char *value, int32_t length)
{
    return value != NULL && length > 0 && value[length - 1] == '|';
}

int FindRefusal(const char *text, Refusal *refusal)
{
    int32_t offset;
    if (FindSection(NULL, NULL, NULL, NameOf(IDS_SECTION_FILETYPES), 0, text, &offset) != 0) {
        refusal->line = 0;
        refusal->text = std::string("no [") + NameOf(IDS_SECTION_FILETYPES) +
                        "] section: the module will not load; add one with a Types= line";
        if (strncmp(text, "\xEF\xBB\xBF[", 4) == 0)
            refusal->text += " (the file begins with a UTF-8 byte-order mark, which hides "
                             "its first header: save it without one)";
        return 1;
    }
    const char *keys[] = {NameOf(IDS_KEY_BEGINNING), NameOf(IDS_KEY_END)};
    int refused = 0;
    WalkSection(text, NameOf(IDS_SECTION_COMMENTS),
                [&](const char *line, int32_t, const char *value, int32_t length) {
                    for (const char *key : keys) {
                        if (!BeginsWithKey(line, key) || EndsWithBar(value, length))
                            continue;
                        refusal->line = LineOf(text, line);
                        refusal->text = std::string("the value of '") + key +
                                        "=' must end with '|'; the module will not load";
                        refused = 1;
                        return false;
                    }
                    return true;
                });
    return refused;
}
