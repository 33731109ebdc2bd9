/* The names loaded from a module's string table, as start-up and the tool
 * read them. */
#include "names.h"

void LoadDescriptionNames(HINSTANCE module, DescriptionNames *names)
{
#define GENSYN_LOAD_NAME(id, room) LoadStringA(module, id, names->room, sizeof names->room);
    GENSYN_DESCRIPTION_NAMES(GENSYN_LOAD_NAME)
#undef GENSYN_LOAD_NAME
}
