/* Opening the files named and choosing their languages. */
#include "input/inputs.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include "cli/report.h"

// Opens an input, reads its first block and answers questions about it before the rest is walked.
// OpenInputFile starts a reader that pulls bytes through ReadInput; the head, binary and UTF-8
// checks and the language choice then look at the reader's buffer, so they belong before
// WalkInputFile. RefuseOutputAsInput also goes between opening and walking, as it may set the
// limit that ReadInput obeys.
static int IsStandardInput(const char *path) { return path == NULL || strcmp(path, "-") == 0; }

const char *DisplayName(const char *path) { return IsStandardInput(path) ? k_standardInput : path; }

void ReportUnclaimed(const char *path)
{
    if (IsStandardInput(path))
        ReportFile(k_standardInput, "no language named with --language; shown without colour");
    else
        ReportFile(path, "no language claims this file; shown without colour");
}

static int64_t ReadInput(void *context, char *buffer, size_t room)
{
    InputFile *file = (InputFile *)context;
    // A negative left means no limit and must be ruled out before the unsigned cast. With 10 bytes
    // left and room for 4096, only 10 are asked for; the next call returns 0, which ends the
    // input.
    if (file->left >= 0 && (uint64_t)file->left < room)
        room = (size_t)file->left;
    if (room == 0)
        return 0;
    int64_t got = HostRead(file->input, buffer, room);
    if (got > 0 && file->left >= 0)
        file->left -= got;
    return got;
}

int OpenInputFile(InputFile *file, const char *path)
{
    file->path = IsStandardInput(path) ? "-" : path;
    if (HostOpenInput(IsStandardInput(path) ? NULL : path, &file->input) != 0) {
        ReportFile(DisplayName(path), "%s", strerror(errno));
        return -1;
    }
    file->sizeAtOpen = HostFileSize(file->input);
    // Set before the reader starts, because the peek below already calls ReadInput. The reader
    // keeps the address of file, so the structure must stay where it is until it is closed.
    file->left = -1;
    if (StartReader(&file->reader, ReadInput, file, WALK_ROOM) != 0) {
        ReportFile(DisplayName(path), "%s", strerror(errno));
        HostCloseInput(file->input);
        return -1;
    }
    /* A read error shows at the walk, after what was read. */
    PeekReader(&file->reader, HEAD_ROOM);
    return 0;
}

void CloseInputFile(InputFile *file)
{
    EndReader(&file->reader);
    HostCloseInput(file->input);
}

const char *InputHead(const InputFile *file, size_t *length)
{
    *length = file->reader.end;
    return file->reader.buffer;
}

int InputIsBinary(const InputFile *file)
{
    return memchr(file->reader.buffer, '\0', file->reader.end) != NULL;
}

int InputIsUtf8(const InputFile *file)
{
    const unsigned char *text = (const unsigned char *)file->reader.buffer;
    size_t end = file->reader.end;
    for (size_t i = 0; i < end;) {
        /* ASCII, most text's whole, eight bytes at a time. */
        uint64_t word;
        while (i + sizeof word <= end &&
               (memcpy(&word, text + i, sizeof word), (word & 0x8080808080808080ull) == 0))
            i += sizeof word;
        if (i == end)
            break;
        unsigned char c = text[i];
        // The lead byte gives the length: E2 starts three bytes. C0 and C1 could only begin
        // overlong forms, and F5 and above lie beyond U+10FFFF, so they get 0, as does a stray
        // continuation byte.
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2
                                      : (c & 0xF0) == 0xE0          ? 3
                                      : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4
                                                                        : 0;
        if (length == 0)
            return 0;
        for (size_t k = 1; k < length; k++) {
            // A block ending in E2 82 passes if more input follows, but fails at the end of the
            // file. Returning here also means the second-byte tests below never read past the
            // block.
            if (i + k == end)
                return !file->reader.atEnd; /* the rest is in the next block */
            if ((text[i + k] & 0xC0) != 0x80)
                return 0;
        }
        /* Overlong forms and surrogates are no UTF-8 either. */
        if ((c == 0xE0 && text[i + 1] < 0xA0) || (c == 0xED && text[i + 1] >= 0xA0) ||
            (c == 0xF0 && text[i + 1] < 0x90) || (c == 0xF4 && text[i + 1] >= 0x90))
            return 0;
        i += length;
    }
    return 1;
}

void IdentifyOutput(OutputIdentity *identity, const char *path)
{
    // A result of 0 fills in device and inode, and 1 marks an output that cannot be named; any
    // other result leaves both flags off. Descriptor 1 is standard output.
    int found = path ? HostPathIdentity(path, &identity->device, &identity->inode)
                     : HostFileIdentity(1, &identity->device, &identity->inode);
    identity->known = found == 0;
    identity->unnamed = found == 1;
}

int RefuseOutputAsInput(InputFile *file, const OutputIdentity *output)
{
    /* It may be this file, growing with every token written: what was
     * there at open is the whole input. */
    if (output->unnamed && file->sizeAtOpen >= 0) {
        // The first block is already in the buffer and counts against the size: 10000 bytes at
        // open with 4096 read leaves 5904. A pipe has size -1 and gets no limit.
        int64_t read = (int64_t)file->reader.end;
        file->left = file->sizeAtOpen > read ? file->sizeAtOpen - read : 0;
    }
    uint64_t device, inode;
    if (!output->known || HostFileIdentity(file->input, &device, &inode) != 0 ||
        device != output->device || inode != output->inode)
        return 0;
    ReportFile(DisplayName(file->path), "input file is output file");
    return -1;
}

const Language *ChooseForFile(LanguageChoice *choice, const InputFile *file, int *refused)
{
    size_t headLength;
    const char *head = InputHead(file, &headLength);
    const Language *language = ChooseLanguage(choice, file->path, head, headLength);
    *refused = language == NULL && choice->failed;
    return language;
}

int WalkInputFile(InputFile *file, const Language *language, const WalkSink *sink)
{
    int result = WalkInput(&file->reader, language, sink);
    // errno still belongs to the walk here, so nothing that could change it may come between.
    if (result != 0)
        ReportFile(DisplayName(file->path), "%s", strerror(errno));
    return result;
}
