/* What the host tool needs of the operating system beyond standard C:
 * terminals, folders, its own location, raw input, file copies. One
 * implementation per system, beside this header (posix*.cpp, win32*.cpp),
 * and what is the same on all (module_check.cpp). */
#ifndef GENSYN_HOST_OS_H
#define GENSYN_HOST_OS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string>

#include "../../include/gensyn.h"

#ifdef _WIN32
#define HOST_MODULE_SUFFIX ".dll"
#define HOST_DIR_SEPARATORS "\\/"
#define HOST_PATH_LIST_SEPARATOR ";" /* a string, for the help texts too */
/* The file system folds case: any spelling of ".INI" is the one. */
#define HOST_NAMES_FOLD_CASE 1
/* Work folders as earlier versions named them, left by a crash. */
#define HOST_OLD_WORK_PREFIX ".new-"
/* A console sets no TERM: its absence says nothing. */
#define HOST_TERM_REQUIRED 0
/* Absolute paths begin with a drive ("C:"), written "/C:" in a file: URI. */
#define HOST_DRIVE_LETTERS 1
#else
/* As grep has it: no TERM, no colour. */
#define HOST_TERM_REQUIRED 1
#define HOST_MODULE_SUFFIX ".so"
#define HOST_DIR_SEPARATORS "/"
#define HOST_PATH_LIST_SEPARATOR ":"
#define HOST_NAMES_FOLD_CASE 0
#define HOST_OLD_WORK_PREFIX ""
#define HOST_DRIVE_LETTERS 0
#endif

/* Routines that can fail return 0, or -1 with errno set. */

/* Standard input and output carry bytes untranslated. */
void HostBinaryStdio(void);

/* Whether the descriptor (1 standard output, 2 standard error) is a
 * terminal that understands colour escapes. */
int HostIsTerminal(int descriptor);

/* The folder of the running program, absolute, without a final separator. */
int HostProgramFolder(char *path, size_t room);

int HostIsFolder(const char *path);
/* A regular file (a disk file on Windows): never a device, pipe or folder. */
int HostIsFile(const char *path);

/* Calls visit for each entry of the folder but "." and "..". */
typedef void (*HostFolderVisit)(const char *name, void *context);
int HostListFolder(const char *path, HostFolderVisit visit, void *context);

/* A new, empty folder of the system's temporary files, named as
 * HostMakeUniqueFolder names it; path receives it. */
int HostMakeTempFolder(char *path, size_t room);
int HostRemoveFile(const char *path);
int HostRemoveFolder(const char *path);

/* Input read as it arrives: a read returns what is there, without waiting
 * for the buffer to fill, so a pipe is shown while it flows. */
typedef intptr_t HostInput;
/* Null or "-" is standard input. */
int HostOpenInput(const char *path, HostInput *input);
/* Bytes read, 0 at the end, -1 on error. */
int64_t HostRead(HostInput input, void *buffer, size_t room);
void HostCloseInput(HostInput input);

/* --- Language files: found, read, cached and loaded without surprises --- */

/* What a path names, learnt without opening it, so a FIFO never blocks.
 * HOST_LINK only from HostFactsOf, which never follows one. */
enum HostKind { HOST_MISSING = 0, HOST_REGULAR, HOST_FOLDER, HOST_OTHER, HOST_LINK };
int HostKindOf(const char *path);
/* Whether the path itself is a symbolic link. */
int HostIsLink(const char *path);

/* Reads a regular file whole in one pass, size and bytes together, at most
 * limit bytes. *bytes is malloc'd with a NUL after the last byte. -1 with
 * errno: ENODEV for what is not a regular file (tested before it can
 * block), EFBIG when it holds more than limit bytes. */
int HostReadRegular(const char *path, size_t limit, char **bytes, size_t *size);

/* The absolute path with every link resolved. */
int HostResolvePath(const char *path, char *resolved, size_t room);

/* The user's folders: HOST_CACHE_FOLDER for kept copies, HOST_DATA_FOLDER
 * for their own languages, HOST_CONFIG_FOLDER for the configuration and
 * their own themes. -1 when the system names none. */
enum { HOST_CACHE_FOLDER = 0, HOST_DATA_FOLDER = 1, HOST_CONFIG_FOLDER = 2 };
int HostUserFolder(int which, char *path, size_t room);

/* Makes the folder, open to the user alone; 0 when it is there already. */
int HostMakeFolder(const char *path);
/* The same for the folder and any missing parents (in os/paths.cpp). */
int HostMakeFolders(const char *path);
/* A new folder, open to the user alone, with an unguessable name inside
 * parent: HOST_WORK_PREFIX, the process's number, '-', then random. */
#define HOST_WORK_PREFIX "gensyn-"
int HostMakeUniqueFolder(const char *parent, char *path, size_t room);
/* The number of this process, and whether one of that number is running. */
long HostProcessNumber(void);
int HostProcessRunning(long number);

/* What the path itself is (a link is HOST_LINK, never followed), whether
 * it is the user's own and nobody else can change it, and its last change
 * in seconds. */
struct HostFacts {
    int kind;
    int isPrivate;
    int64_t modified;
};
int HostFactsOf(const char *path, struct HostFacts *facts);
/* Whether the folder (through links, as the user named it) can hold what
 * the tool runs: the user's own, changed by nobody else. 0, or -1 with
 * *why set. */
int HostPrivateFolder(const char *path, const char **why);
/* Removes a folder the tool made, with the modules, descriptions and
 * folders of its own in it, never following a link. A folder holding
 * anything else (a link, another's file) is left whole. Modules go first,
 * so an entry whose module is held keeps its description. */
int HostRemoveTree(const char *path);

/* Paths removed, newest first, should a signal end the tool before it
 * removes them itself; HostForgetOnStop once they are gone or kept. */
int HostRemoveOnStop(const char *path);
void HostForgetOnStop(const char *path);

/* Moves a file to path, replacing what is there: a link itself, never
 * what it leads to. */
int HostRenameFile(const char *from, const char *path);
/* Moves a folder to a name nobody holds; -1 with EEXIST when it is taken. */
int HostClaimFolderName(const char *from, const char *to);
/* Writes a new file (none may be there) with the bytes. */
int HostWriteNewFile(const char *path, const char *bytes, size_t size);
/* Last change, in seconds; and marking a folder as just used. */
int HostModifiedTime(const char *path, int64_t *seconds);
/* A regular file's size and last change (in nanoseconds, as finely as the
 * system keeps it): what tells an edited file from the one read before. */
int HostFileStamp(const char *path, uint64_t *size, int64_t *changed);
/* HostKindOf's answer, and for a regular file its stamp (*stamped 1), in
 * one question where the system can answer both. */
int HostKindAndStamp(const char *path, uint64_t *size, int64_t *changed, int *stamped);
/* A folder held open, so that its files are asked after by name alone: a
 * walk of one name each, not of the whole path. */
typedef intptr_t HostFolder;
int HostOpenFolder(const char *path, HostFolder *folder);
void HostCloseFolder(HostFolder folder);
/* HostKindAndStamp of the file named name in the folder. */
int HostKindAndStampIn(HostFolder folder, const char *name, uint64_t *size, int64_t *changed,
                       int *stamped);
int HostTouch(const char *path);

/* The system's loader as an editor meets it: the module's start-up runs as
 * it loads, once however often the same module is loaded, and its end when
 * the last load is freed (on POSIX the tool runs them, as gensyn.h asks of
 * a host). Null when the loader refused the file or the module declined:
 * HostLoaderError tells which. */
void *HostLoadModule(const char *path);
/* An export of a loaded module, or null. */
typedef void (*HostModuleEntry)(void);
HostModuleEntry HostModuleSymbol(void *module, const char *name);
void HostFreeModule(void *module);

/* The loaded module's entry for many tokens a call (GetLineTokens), where
 * the system's modules carry one; else null, and the tool calls GetToken. */
GetLineTokensProc HostLineEntry(void *module);

/* The largest file taken for a module: ours is a small fraction of it. */
enum { MODULE_SIZE_LIMIT = 256 << 20 };

/* Whether the file can be handed to the system's loader: a regular file
 * of at most MODULE_SIZE_LIMIT bytes whose headers all lie inside it. 0,
 * or -1 with *reason set. */
int HostCheckModule(const char *path, const char **reason);
/* The same, keeping the bytes it checked (malloc'd) for a caller that
 * uses them. */
int HostReadCheckedModule(const char *path, char **bytes, size_t *size, const char **reason);

/* A module opened once: its bytes are read from this open file and the
 * loader is given loaderPath, which names that same open file, so what is
 * loaded is what was read even if the path is swapped meanwhile. Kept
 * open while the module is loaded. */
struct HostModuleFile {
    intptr_t handle;
    char loaderPath[64 + 4096];
};
/* HOST_OPEN_PRIVATE: only a file (not a link) of the user's own that
 * nobody else can change. -1 with errno, EPERM for one not private. */
enum { HOST_OPEN_PRIVATE = 1 };
/* *bytes: *have of the file's *size bytes from its start, at least head
 * where it has them (its whole, for head 0): a module's headers lie in its
 * first few. */
enum { MODULE_HEAD = 1 << 12 };
int HostOpenModule(const char *path, int flags, size_t limit, size_t head,
                   struct HostModuleFile *file, char **bytes, size_t *have, uint64_t *size);
void HostCloseModule(struct HostModuleFile *file);
/* Whether path still names the open file (not replaced or removed). */
int HostModuleStillAt(const struct HostModuleFile *file, const char *path);
/* Call before a load; after one that failed, whether the system's loader
 * failed (1, its words in text), or the module declined to start (0). */
void HostClearLoaderError(void);
int HostLoaderError(char *text, size_t room);
/* Where temporary copies can go, in order (index from 0): the system's
 * temporary folder, then others the user has; -1 past the last. */
int HostTemporaryPlace(int index, char *path, size_t room);

/* Why a module cannot be handed to the system's loader (made for another
 * system, or headers past its end), or null, from its first have bytes
 * and its size: HOST_HEADERS_FURTHER when the headers go on past them.
 * One per system; HostCheckModule, written once for all, asks it. */
const char *HostModuleHeadersProblem(const unsigned char *bytes, size_t have, uint64_t size);
extern const char HOST_HEADERS_FURTHER[];

/* --- for reading and writing the files shown ------------------------------- */

/* Descriptors 0 to 2 that are closed at start are opened on the null device,
 * so no file opened later takes their place; standard output and error
 * read-only, so that what is written there fails as on a closed descriptor
 * (output lost is an error, as for cat), never vanishing in silence. */
void HostOpenStandardDescriptors(void);

/* The identity of an open file (a descriptor, 0 to 2 or a HostInput): 0 when
 * it is a regular file, with *device and *inode naming it; 1 when it is a
 * file the system will not name (under Wine, a descriptor a POSIX shell
 * opened); else -1. */
int HostFileIdentity(intptr_t descriptor, uint64_t *device, uint64_t *inode);
/* The same for a named file, through links; -1 when there is none. */
int HostPathIdentity(const char *path, uint64_t *device, uint64_t *inode);
/* The size of an open regular file (a HostInput), or -1. */
int64_t HostFileSize(intptr_t descriptor);

/* Whether the path names a device or a pipe (written in place, not
 * replaced). */
int HostIsDevice(const char *path);

/* Writes query to the terminal on standard output and reads its answer
 * from standard input (the same terminal), without echo, for at most
 * milliseconds or until complete says the answer is whole; answer is
 * NUL-terminated. Its length, or -1 (not a terminal, or not here). */
int HostAskTerminal(const char *query, char *answer, size_t room, int milliseconds,
                    int (*complete)(const char *answer, size_t length));

/* The terminal's rows and columns (0 when unknown). 0, or -1. */
int HostTerminalSize(int descriptor, int *rows, int *columns);

/* A new file beside target (the file it leads to, where a link), for
 * writing, under a name of its own; path receives the name. Its
 * permissions are target's, or a new file's. */
FILE *HostCreateBeside(const char *target, char *path, size_t room);
/* Puts the file in the place of target (through a link), replacing it. */
int HostReplaceFile(const char *from, const char *target);

/* A command run by the system's shell, its standard input fed by the file
 * returned; a write to it fails (and does not end the tool) once the
 * command has ended. Null with errno set. */
FILE *HostStartPager(const char *command);
/* Waits for the command to end: its exit status (128 + the signal that
 * ended it), or -1. */
int HostEndPager(FILE *pager);
/* Runs the program (argv[0], searched on PATH) with no shell, its input
 * empty and its errors dropped, and gives what it wrote. 0 when it ran
 * and exited 0; -1 otherwise (not here, not found, failed). */
int HostRunCapturing(const char *const argv[], std::string *output);
/* Sets the variable unless it is set. */
void HostDefaultVariable(const char *name, const char *value);

#endif
