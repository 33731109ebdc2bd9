/* The index of the pack's claims: written beside the pack's descriptions
 * when the pack is built, so that choosing a language reads one file, not
 * every description. Each entry keeps the size and time of the file it
 * was made from (the time compared to the second where a copy kept only
 * seconds); a description that differs (edited, added) is read as any
 * other. Only the pack has one: the user's folders are read as they
 * are. */
#ifndef GENSYN_HOST_PACK_INDEX_H
#define GENSYN_HOST_PACK_INDEX_H

#include <stdint.h>
#include <string>
#include <unordered_map>

#include "languages/description_file.h"

#define PACK_INDEX_NAME "claims.index"

struct IndexedClaims {
    uint64_t size;
    int64_t changed; /* HostFileStamp's */
    DescriptionClaims claims;
};

/* By description name (NAME of NAME.INI). */
typedef std::unordered_map<std::string, IndexedClaims> PackIndex;

/* Reads every NAME.INI of folder and writes the index to path. 0, or -1
 * with errno set (also when a description cannot be read). */
int WritePackIndex(const char *folder, const char *path);

/* folder's index; empty when there is none or it is not one this tool
 * writes. */
void ReadPackIndex(const char *folder, PackIndex *index);

/* The claims of the description at path, named name, when it is the file
 * the index was made of: 1, else 0. */
int IndexedClaimsOf(const PackIndex &index, const std::string &name, const char *path,
                    DescriptionClaims *claims);
/* The same for a file whose size and time are known, the claims moved out
 * of the index and the entry dropped: each is taken once. */
int TakeIndexedClaims(PackIndex *index, const std::string &name, uint64_t size, int64_t changed,
                      DescriptionClaims *claims);

#endif
