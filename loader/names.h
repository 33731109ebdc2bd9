/* The section and key names of the description format, as a module's
 * string table gives them, in the rooms start-up reads them into. */
#ifndef GENSYN_NAMES_H
#define GENSYN_NAMES_H

#include "../platform/platform.h"

struct DescriptionNames {
    char fileTypes[32];
    char comments[32];
    char keywords[16];
    char types[16];
    char beginning[16];
    char end[16];
    /* The extension's; its [Strings] keys Beginning and End are those above. */
    char strings[32];
    char escape[32];
    char multiline[32];
    char options[32];
    char caseSensitive[32];
    char splitPunctuation[32];
    char yes[16];
};

/* Loads every name from the string table of module. */
void LoadDescriptionNames(HINSTANCE module, DescriptionNames *names);

#endif
