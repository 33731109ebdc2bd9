/* Where descriptions are looked for, earliest first: each --modules folder,
 * GENSYN_PATH, GENSYN_MODULES, the user's folder, the installed pack. A
 * description earlier in the path overrides one of the same name later. */
#ifndef GENSYN_HOST_SEARCH_PATH_H
#define GENSYN_HOST_SEARCH_PATH_H

#include <string>
#include <vector>

enum FolderRole {
    FROM_OPTION = 0,   /* --modules */
    FROM_PATH,         /* GENSYN_PATH */
    FROM_MODULES,      /* GENSYN_MODULES, the older single folder */
    FROM_USER,         /* the user's folder */
    FROM_PACK,         /* the pack installed with the tool */
};

struct SearchFolder {
    std::string path;
    int role;
};

/* The folders in order; one named twice is kept at its first place. A
 * --modules folder that is not a folder is an error: -1 after a message.
 * Missing folders from the variables and the user's folder are kept: they
 * are said to be missing by 'languages' alone. */
int BuildSearchPath(const std::vector<std::string> &modulesOptions,
                    std::vector<SearchFolder> *folders);

/* What 'languages' calls the folder's place in the path. */
const char *RoleName(int role);

/* The user's folder of languages; 0, or -1 when the system names none. */
int UserLanguagesFolder(std::string *path);

/* The pack beside the tool, and the module it holds copies of. */
int FindPackFolder(std::string *path);
/* 0, or -1 after a message. */
int LocateBaseModule(std::string *path);

#endif
