/* Claims and refusals, as the description's model gives them. */
#include "languages/description_file.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "../../resources/string_table.h"
#include "cli/text.h"
#include "os/host_os.h"

/* The string table's text, cut to the room start-up reads it into. */
static void CopyName(int id, char *room, size_t size)
{
    const char *text = StringTableText((unsigned)id);
    // An id without a text counts as length 0, so its room ends up holding an empty string.
    size_t length = text ? strlen(text) : 0;
    if (length > size - 1)
        length = size - 1;
    // memcpy may not be given a null pointer even for 0 bytes, hence the empty literal.
    memcpy(room, text ? text : "", length);
    room[length] = '\0';
}

void BuiltInDescriptionNames(DescriptionNames *names)
{
// sizeof gives the right limit only while each room is an array member; for a pointer it would be
// the pointer's size.
#define GENSYN_COPY_NAME(id, room) CopyName(id, names->room, sizeof names->room);
    GENSYN_DESCRIPTION_NAMES(GENSYN_COPY_NAME)
#undef GENSYN_COPY_NAME
}

std::shared_ptr<const Description> ParseDescriptionText(const char *bytes, size_t size,
                                                        const DescriptionNames *names)
{
    std::shared_ptr<Description> description = std::make_shared<Description>();
    // Text and names are copied in before parsing, because the model points at these copies and
    // not at the caller's memory. They must not be changed once the model is made.
    description->text.assign(bytes, size);
    description->names = *names;
    ParseDescription(description->text.c_str(), &description->names, &description->model);
    return description;
}

std::shared_ptr<const Description> ReadDescription(const char *path, size_t limit)
{
    char *bytes;
    size_t size;
    // A failed read returns before anything is allocated here, leaving errno for the caller to
    // report.
    if (HostReadRegular(path, limit, &bytes, &size) != 0)
        return NULL;
    DescriptionNames names;
    BuiltInDescriptionNames(&names);
    std::shared_ptr<const Description> description = ParseDescriptionText(bytes, size, &names);
    // The description holds its own copy by now, so the read buffer can go.
    free(bytes);
    return description;
}

/* As start-up stores a Types value; the list ends at its first empty
 * entry, as every walk of it does. */
static void StoreTypes(const DescriptionModel *model, std::vector<std::string> *types)
{
    types->clear();
    ListItems(model, KEY_TYPES, [&](const char *item, int32_t length, bool) {
        std::string kept((size_t)length, '\0');
        // kept starts as long as the item, giving room to write into, and is then cut to the count
        // returned.
        kept.resize((size_t)KeptTypeBytes(item, length, &kept[0]));
        // Returning 1 ends the walk: the items a, an empty one and b store only a.
        if (kept.empty())
            return 1;
        types->push_back(kept);
        return 0;
    });
}

/* ";"-separated, blanks around each entry dropped, empty entries skipped. */
static void SplitNames(const DescriptionModel *model, DescriptionKey key,
                       std::vector<std::string> *names)
{
    names->clear();
    ListItems(model, key, [&](const char *item, int32_t length, bool) {
        // Narrows the range a to b from both ends, so " x " goes from 0 and 3 to 1 and 2. An item
        // of blanks alone leaves a equal to b and is dropped.
        int32_t a = 0, b = length;
        while (a < b && IsBlank(item[a]))
            a++;
        while (b > a && IsBlank(item[b - 1]))
            b--;
        if (b > a)
            names->push_back(std::string(item + a, (size_t)(b - a)));
        return 0;
    });
}

void ReadClaims(const DescriptionModel *model, DescriptionClaims *claims)
{
    // Each helper clears its own list first, so claims can be reused for another description.
    StoreTypes(model, &claims->types);
    SplitNames(model, KEY_DETECTION_NAMES, &claims->names);
    SplitNames(model, KEY_DETECTION_INTERPRETERS, &claims->interpreters);
}

int FindRefusal(const DescriptionModel *model, Refusal *refusal)
{
    const DescriptionRefusal &found = model->refusal;
    // The refusal was already settled when the text was parsed; an id of 0 means none, and the
    // caller's refusal is then left untouched.
    if (found.id == 0)
        return 0;
    const DescriptionNames *names = model->names;
    refusal->line = found.line;
    // No key means that the section itself is missing, so the advice is to add it.
    if (found.key == KEY_NONE) {
        refusal->text = std::string("no [") + SectionName(names, found.section) +
                        "] section, so the module will not load it; add one with a " +
                        names->types + "= line";
        // strncmp stops at a NUL, so a text shorter than the mark is not read past its end. The
        // UTF-16 marks are tested in both byte orders.
        if (strncmp(model->text, "\xEF\xBB\xBF[", 4) == 0)
            refusal->text += " (the file begins with a UTF-8 byte-order mark, which hides its "
                             "first header: save it without one)";
        else if (strncmp(model->text, "\xFF\xFE", 2) == 0 || strncmp(model->text, "\xFE\xFF", 2) == 0)
            refusal->text += " (the file is in UTF-16, which the module reads as bytes: save it "
                             "as UTF-8)";
        return 1;
    }
    std::string where;
    // For a key of the comments section where stays empty, and the message names the key alone.
    if (found.section != SECTION_COMMENTS)
        where = std::string(" in [") + SectionName(names, found.section) + "]";
    refusal->text = std::string("the value of '") + KeyName(names, found.key) + "='" + where +
                    " must end with '|', so the module will not load this description";
    return 1;
}
