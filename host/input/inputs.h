/* What show, html and tokens share for each file named: its opening, its
 * language and its walk, and the refusal of a file that is the output. */
#ifndef GENSYN_HOST_INPUTS_H
#define GENSYN_HOST_INPUTS_H

#include "os/host_os.h"
#include "languages/language_choice.h"
#include "input/walk.h"

/* The note for a file shown without colour because no language claims it. */
void ReportUnclaimed(const char *path);

/* How a file is shown in messages. */
const char *DisplayName(const char *path);

/* An input opened, its first block read. */
struct InputFile {
    const char *path; /* as named; "-" for standard input */
    HostInput input;
    int64_t sizeAtOpen; /* of a regular file, else -1 */
    int64_t left;       /* bytes still to be read, or -1 for no limit */
    WalkReader reader;
};

enum { HEAD_ROOM = FIRST_ROOM }; /* the first block looked at */

/* Opens the file (null or "-": standard input) and reads its first block.
 * 0, or -1 after a message (missing, a folder, unreadable). */
int OpenInputFile(InputFile *file, const char *path);
void CloseInputFile(InputFile *file);

/* The first block, for choosing a language. */
const char *InputHead(const InputFile *file, size_t *length);
/* Whether the first block holds a NUL byte. */
int InputIsBinary(const InputFile *file);
/* Whether the first block is UTF-8 (a character cut at its end counts). */
int InputIsUtf8(const InputFile *file);

/* Where the output goes, to refuse an input that is the output. */
struct OutputIdentity {
    int known; /* a regular file */
    int unnamed; /* a file the system will not name: it may be any input */
    uint64_t device, inode;
};
void IdentifyOutput(OutputIdentity *identity, const char *path); /* null: standard output */
/* 0, or -1 after "input file is output file". Where the output cannot be
 * told from the input, the input is read no further than its size at
 * open, so that no run reads back what it writes. */
int RefuseOutputAsInput(InputFile *file, const OutputIdentity *output);

/* The language for an opened file, from its name and first block; null
 * when none claims it, with *refused set when the one that claims it would
 * not load (its module has said why). */
const Language *ChooseForFile(LanguageChoice *choice, const InputFile *file, int *refused);

/* Walks the opened file; 0, or -1 after a message (what was read is still
 * handed out). */
int WalkInputFile(InputFile *file, const Language *language, const WalkSink *sink);

#endif
