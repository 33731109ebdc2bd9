/* What the host tool needs of the operating system beyond standard C:
 * terminals, folders, its own location, raw input, file copies. One
 * implementation per system, beside this header (posix.cpp, win32.cpp). */
#ifndef GENSYN_HOST_OS_H
#define GENSYN_HOST_OS_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define HOST_MODULE_SUFFIX ".dll"
#define HOST_DIR_SEPARATORS "\\/"
/* A console sets no TERM: its absence says nothing. */
#define HOST_TERM_REQUIRED 0
#else
/* As grep has it: no TERM, no colour. */
#define HOST_TERM_REQUIRED 1
#define HOST_MODULE_SUFFIX ".so"
#define HOST_DIR_SEPARATORS "/"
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
int HostIsFile(const char *path);

/* Calls visit for each entry of the folder but "." and "..". */
typedef void (*HostFolderVisit)(const char *name, void *context);
int HostListFolder(const char *path, HostFolderVisit visit, void *context);

/* A new, empty folder of the system's temporary files; path receives it. */
int HostMakeTempFolder(char *path, size_t room);
int HostCopyFile(const char *from, const char *to);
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

#endif
