/* The copies of the module the tool keeps for descriptions that have none:
 * in the user's cache folder, one folder per copy named by the content of
 * the module, the language's name and its description, so a copy is
 * reused while all three are unchanged. A copy is made in a folder of its
 * own and moved to its name in one step, so no process ever sees half of
 * one; the oldest are removed beyond a bound. Without a cache folder the
 * copies go to a temporary folder removed at the end. */
#ifndef GENSYN_HOST_MODULE_CACHE_H
#define GENSYN_HOST_MODULE_CACHE_H

#include <stddef.h>
#include <string>

/* At most this many copies are kept. */
enum { CACHE_COPIES_KEPT = 64 };

/* *modulePath receives a copy of baseModule named name plus the module
 * suffix, with the description text beside it. 0, or -1 with *error set. */
int CachedModuleCopy(const char *baseModule, const char *name, const char *text, size_t size,
                     std::string *modulePath, std::string *error);

/* The same in the temporary folder, never kept: for trials. */
int TemporaryModuleCopy(const char *baseModule, const char *name, const char *text, size_t size,
                        std::string *modulePath, std::string *error);

/* Removes the temporary copies; call after every module is unloaded. */
void ReleaseTemporaryCopies(void);

#endif
