/* The copies of the module the tool makes for descriptions that have none:
 * in the user's cache folder, one folder per copy named by the content of
 * the module, the language's name and its description, so a copy is
 * reused while all three are unchanged. A copy is made in a folder of its
 * own and moved to its name in one step, so no process ever sees half of
 * one; the oldest are removed beyond a bound, but never one used in the
 * last minutes. A cache folder that others can change is not used, nor
 * anything in it that is not the tool's own (never through a link). The
 * other places are temporary folders, removed at the end, on a signal, or
 * by a later run should the one that made them have died. */
#ifndef GENSYN_HOST_MODULE_CACHE_H
#define GENSYN_HOST_MODULE_CACHE_H

#include <stddef.h>
#include <string>

/* Beyond this many copies, those not used in the last minutes go. */
enum { CACHE_COPIES_KEPT = 64 };

/* Places for a copy, best first: the cache, then the temporary places of
 * the system from COPY_TEMPORARY on. */
enum { COPY_CACHED = 0, COPY_TEMPORARY = 1 };

/* *modulePath receives a copy of baseModule named name plus the module
 * suffix, with the description text beside it, in place; *folder the
 * folder of that place as the user would look for it. 0; COPY_UNUSABLE
 * when the place cannot be used (said once a run), COPY_NO_PLACE past the
 * last; -1 with *error. */
enum { COPY_UNUSABLE = 1, COPY_NO_PLACE = 2 };
int ModuleCopyIn(int place, const char *baseModule, const char *name, const char *text,
                 size_t size, std::string *modulePath, std::string *folder, std::string *error);

/* Reads baseModule for the copies (once a run) and checks it as
 * HostCheckModule does: 0, or -1 with *reason. */
int CheckBaseModule(const char *baseModule, const char **reason);

/* The base module's bytes as read for the copies, for comparing a copy. */
const std::string &CopiedModuleBytes(void);

/* A place whose copies the system would not load: not tried again. */
void CopyPlaceFailed(int place);

/* A copy found to be other than the tool made it: removed, so the next
 * run makes it again (its place keeps it when it cannot go). */
void DropModuleCopy(const std::string &modulePath);

/* Removes what runs that died left in folder: the tool's work folders of
 * processes no longer running, or older than an hour. */
void RemoveLeftovers(const std::string &folder);

/* Removes the temporary copies; call after every module is unloaded. */
void ReleaseTemporaryCopies(void);

/* Forgets what was learnt of the places, for another run in the same
 * process. */
void ForgetCopyPlaces(void);

#endif
