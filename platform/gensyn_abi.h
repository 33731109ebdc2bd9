/* Calling convention and export marking of the module's entry points; the one
 * place the public header differs between Windows and POSIX. */
#ifndef GENSYN_ABI_H
#define GENSYN_ABI_H

#ifdef _WIN32
/* The export list names the entry points; nothing is marked in the source. */
#define GENSYN_CALL __stdcall
#define GENSYN_EXPORT
#else
#define GENSYN_CALL
#define GENSYN_EXPORT __attribute__((visibility("default")))
#endif

#endif
