/* gensyn tokens: what the module answers, for authors of descriptions: one
 * line per token, or the text itself with a marker wherever the colour or
 * the lexer state changes (the form golden files keep). */
#include <errno.h>
#include <string.h>
#include <new>
#include <vector>

#include "cli/cli.h"
#include "commands/commands.h"
#include "input/inputs.h"
#include "render/output.h"
#include "cli/report.h"
#include "cli/text.h"

static const char k_help[] =
    "Usage: gensyn tokens [OPTION]... [FILE]...\n"
    "List the tokens of FILEs (standard input for - or no FILE) as the module\n"
    "measures them, one line per token:\n"
    "\n"
    "  LINE:COLUMN STYLE length=N state=S comment=I \"TEXT\"\n"
    "\n"
    "COLUMN counts bytes from 1; the state and comment index are those after\n"
    "the token; in TEXT, control bytes, '\\' and '\"' are escaped, and so is\n"
    "every byte that is not part of valid UTF-8 (\\xc3). With several FILEs\n"
    "each line starts with the file's name and a colon.\n"
    "\n"
    "  --inline            the text line for line instead, with a marker before\n"
    "                      each token whose style or lexer state changes\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       search DIR for descriptions first (may be repeated;\n"
    "                      'gensyn languages' shows the whole path)\n"
    "  -h, --help          show this help\n"
    "\n"
    "Inline markers: {S} the style index S (1 Space, 2 Comment, 3 Keyword,\n"
    "4 Other, 5 String, 6 Number, 7 Type, 8 Constant, 9 Builtin, 10 Preprocessor,\n"
    "11 Function) from here on; {S:K} also the comment or string kind K\n"
    "(its place in the Beginning list) when K is not 0 and the token leaves\n"
    "the lexer inside it; {S>T} a token after which the state is T, not S (a\n"
    "comment closing: {2>4}). Blank runs in the Space style take no marker. A\n"
    "marker is written again after a line end that reset the state. In the\n"
    "text, '\\' is \\\\, '{' is \\{, tab \\t, carriage return \\r, other control\n"
    "bytes and bytes outside valid UTF-8 \\xNN. With several FILEs each starts\n"
    "with a line '==> FILE <=='.\n"
    "\n"
    "Exit status: 0 success, 1 a file could not be read or no language claims\n"
    "it (or it would not load), or writing failed, 2 a usage error.\n";

enum { OPT_INLINE = OPT_FIRST_OWN };

static const OptionDef k_options[] = {
    {"inline", 0, VALUE_NONE, OPT_INLINE},
    {NULL, 0, 0, 0},
};

/* The length of the valid UTF-8 sequence at text (1 to 4), or 0 when the
 * first byte starts none; *cut says the bytes run out in a sequence that
 * is valid so far. */
static size_t SequenceLength(const unsigned char *text, size_t avail, int *cut)
{
    *cut = 0;
    unsigned char c = text[0];
    if (c < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; /* bounds of the second byte */
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else
        return 0;
    for (size_t i = 1; i < length; i++) {
        if (i >= avail) {
            *cut = 1;
            return 0;
        }
        unsigned char next = text[i];
        if (i == 1 ? next < low || next > high : next < 0x80 || next > 0xBF)
            return 0;
    }
    return length;
}

/* The length of the sequence at text that is written as it is: a valid
 * one but a C1 control (U+0080 to U+009F), which terminals may obey. */
static size_t PlainSequence(const unsigned char *text, size_t avail, int *cut)
{
    size_t n = SequenceLength(text, avail, cut);
    return n == 2 && text[0] == 0xC2 && text[1] <= 0x9F ? 0 : n;
}

/* Text written escaped. A UTF-8 sequence that one piece of text leaves
 * unfinished waits for the next piece; Flush escapes what still waits. */
struct EscapedText {
    Output *out;
    unsigned char waiting[4];
    size_t waitingCount;
    unsigned char plain[256]; /* 1: an ASCII byte written as it is */
};

/* special: the printable bytes written with a '\'. */
static void StartEscaped(EscapedText *text, Output *out, const char *special)
{
    text->out = out;
    text->waitingCount = 0;
    for (int c = 0; c < 256; c++)
        text->plain[c] = c >= 0x20 && c < 0x7F && !strchr(special, c);
}

static void WriteByteEscape(Output *out, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    char escape[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    if (c == '\t' || c == '\r') {
        escape[1] = c == '\t' ? 't' : 'r';
        OutputWrite(out, escape, 2);
    } else if (c >= 0x20 && c < 0x7F) {
        escape[1] = (char)c;
        OutputWrite(out, escape, 2);
    } else
        OutputWrite(out, escape, 4);
}

static void FlushEscaped(EscapedText *text)
{
    for (size_t i = 0; i < text->waitingCount; i++)
        WriteByteEscape(text->out, text->waiting[i]);
    text->waitingCount = 0;
}

/* Writes bytes[0..count) up to an unfinished sequence at the end, which is
 * kept; returns the bytes used. With more to come (last 0) an unfinished
 * sequence stops the walk instead of being escaped. */
static size_t WriteRun(EscapedText *text, const unsigned char *bytes, size_t count, int last)
{
    size_t at = 0, plain = 0;
    while (at < count) {
        unsigned char c = bytes[at];
        if (text->plain[c]) {
            at++;
            continue;
        }
        int cut = 0;
        size_t n = c >= 0x80 ? PlainSequence(bytes + at, count - at, &cut) : 0;
        if (n > 0) {
            at += n;
            continue;
        }
        if (cut && !last)
            break;
        OutputWrite(text->out, (const char *)bytes + plain, at - plain);
        WriteByteEscape(text->out, c);
        plain = ++at;
    }
    OutputWrite(text->out, (const char *)bytes + plain, at - plain);
    return at;
}

static void WriteEscaped(EscapedText *text, const char *piece, size_t length)
{
    const unsigned char *bytes = (const unsigned char *)piece;
    if (text->waitingCount) {
        /* The waiting bytes and the piece's first ones: enough to finish or
         * refuse the sequence, unless the piece is shorter still. */
        unsigned char joint[8];
        size_t kept = text->waitingCount, taken = length < 4 ? length : 4, total = kept + taken;
        memcpy(joint, text->waiting, kept);
        memcpy(joint + kept, bytes, taken);
        text->waitingCount = 0;
        size_t used = 0;
        while (used < kept) {
            int cut;
            size_t n = PlainSequence(joint + used, total - used, &cut);
            if (cut && taken == length) {
                memcpy(text->waiting, joint + used, total - used);
                text->waitingCount = total - used;
                return;
            }
            if (n > 0) {
                OutputWrite(text->out, (const char *)joint + used, n);
                used += n;
            } else
                WriteByteEscape(text->out, joint[used++]);
        }
        bytes += used - kept;
        length -= used - kept;
    }
    size_t done = WriteRun(text, bytes, length, 0);
    if (done < length)
        memcpy(text->waiting, bytes + done, length - done);
    text->waitingCount = length - done;
}

/* --- one line per token ------------------------------------------------------ */

enum { KNOWN_NAMES = 64, NAME_ROOM = sizeof ((StyleEntry *)0)->name };

/* Each piece a record repeats, formatted once, in room for its longest
 * ("NAME length=", " state=S comment=I \"") so that it is copied whole and
 * the record goes on after its length. */
struct RecordPiece {
    char text[NAME_ROOM + 8];
    size_t length;
};

struct TokenList {
    Output *out;
    const Language *language;
    const char *prefix; /* the file's name and a colon with several files, else null */
    size_t prefixLength;
    EscapedText text;
    RecordPiece named[KNOWN_NAMES]; /* "NAME length=" of each style */
    uint32_t namedCount;
    RecordPiece line;               /* "LINE:" of lineNumber */
    uint64_t lineNumber;            /* 0: none yet */
    RecordPiece states;             /* " state=S comment=I \"" of statesOf */
    uint64_t statesOf;              /* the state and comment index, as StatesKey makes them */
    /* Where the next token starts, for tokens handed over without a view. */
    uint64_t nextLine, nextColumn;
};

static char *FormatSigned(char *at, int32_t value)
{
    if (value < 0) {
        *at++ = '-';
        return FormatNumber(at, 0ull - (unsigned long long)(long long)value);
    }
    return FormatNumber(at, (unsigned long long)value);
}

static char *Put(char *at, const char *text, size_t length)
{
    memcpy(at, text, length);
    return at + length;
}

#define PUT_TEXT(at, literal) Put(at, literal, sizeof literal - 1)

static void SetPiece(RecordPiece *piece, const char *end)
{
    piece->length = (size_t)(end - piece->text);
}

static uint64_t StatesKey(int32_t state, int32_t commentIndex)
{
    return (uint64_t)(uint32_t)state | (uint64_t)(uint32_t)commentIndex << 32;
}

static void SetStates(TokenList *list, int32_t state, int32_t commentIndex)
{
    char *end = PUT_TEXT(list->states.text, " state=");
    end = FormatSigned(end, state);
    end = PUT_TEXT(end, " comment=");
    end = FormatSigned(end, commentIndex);
    SetPiece(&list->states, PUT_TEXT(end, " \""));
    list->statesOf = StatesKey(state, commentIndex);
}

static void StartTokenList(TokenList *list, Output *out, const Language *language,
                           const std::string *prefix)
{
    list->out = out;
    list->language = language;
    list->prefix = prefix ? prefix->c_str() : NULL;
    list->prefixLength = prefix ? prefix->size() : 0;
    StartEscaped(&list->text, out, "\\\"");
    list->namedCount = (uint32_t)(language->styleCount < KNOWN_NAMES ? language->styleCount
                                                                     : KNOWN_NAMES);
    for (uint32_t i = 0; i < list->namedCount; i++) {
        RecordPiece *named = &list->named[i];
        const char *name = language->styles[i].name;
        char *at = Put(named->text, name, strnlen(name, NAME_ROOM));
        SetPiece(named, PUT_TEXT(at, " length="));
    }
    list->lineNumber = 0;
    SetStates(list, 0, 0);
    list->nextLine = 1;
    list->nextColumn = 1;
}

/* Room for need bytes at the end of the output's buffer, or null when a
 * buffer could never hold them. */
static inline char *Room(Output *out, size_t need)
{
    if (sizeof out->buffer - out->used < need) {
        OutputFlush(out);
        if (need > sizeof out->buffer)
            return NULL;
    }
    return out->buffer + out->used;
}

static char *PutByteEscape(char *at, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    at[0] = '\\';
    if (c == '\t' || c == '\r' || (c >= 0x20 && c < 0x7F)) {
        at[1] = c == '\t' ? 't' : c == '\r' ? 'r' : (char)c;
        return at + 2;
    }
    at[1] = 'x';
    at[2] = hex[c >> 4];
    at[3] = hex[c & 15];
    return at + 4;
}

/* A whole token's text escaped, as WriteEscaped and FlushEscaped write
 * it: at most four bytes for each. */
static char *__attribute__((noinline)) PutEscapedRest(char *at, const EscapedText *text,
                                                      const unsigned char *bytes, size_t length)
{
    size_t i = 0;
    while (i < length) {
        unsigned char c = bytes[i];
        if (text->plain[c]) {
            *at++ = (char)c;
            i++;
            continue;
        }
        int cut;
        size_t n = c >= 0x80 ? PlainSequence(bytes + i, length - i, &cut) : 0;
        if (n > 0) {
            at = Put(at, (const char *)bytes + i, n);
            i += n;
        } else {
            at = PutByteEscape(at, c);
            i++;
        }
    }
    return at;
}

/* The common case in line: a text of plain ASCII. */
static inline char *PutEscaped(char *at, const EscapedText *text, const unsigned char *bytes,
                               size_t length)
{
    const unsigned char *plain = text->plain;
    size_t i = 0;
    for (; i + 4 <= length && (plain[bytes[i]] & plain[bytes[i + 1]] & plain[bytes[i + 2]] &
                               plain[bytes[i + 3]]);
         i += 4)
        memcpy(at + i, bytes + i, 4);
    for (; i < length && plain[bytes[i]]; i++)
        at[i] = (char)bytes[i];
    if (i == length)
        return at + i;
    return PutEscapedRest(at + i, text, bytes + i, length - i);
}

/* A count of up to three digits without a call: columns and lengths. */
static inline char *PutCount(char *at, uint64_t value)
{
    if (value < 10) {
        *at = (char)('0' + value);
        return at + 1;
    }
    if (value < 100) {
        at[0] = (char)('0' + value / 10);
        at[1] = (char)('0' + value % 10);
        return at + 2;
    }
    if (value < 1000) {
        at[0] = (char)('0' + value / 100);
        at[1] = (char)('0' + value / 10 % 10);
        at[2] = (char)('0' + value % 10);
        return at + 3;
    }
    return FormatNumber(at, value);
}

/* The line's number as text: counted up from the line before. */
static void __attribute__((noinline)) SetLine(TokenList *list, uint64_t line)
{
    RecordPiece *piece = &list->line;
    size_t last = 0; /* the digit the carry stops at, from 1 */
    if (list->lineNumber && line == list->lineNumber + 1) {
        last = piece->length - 1;
        while (last > 0 && piece->text[last - 1] == '9')
            last--;
    }
    if (last > 0) {
        piece->text[last - 1]++;
        for (size_t i = last; i < piece->length - 1; i++)
            piece->text[i] = '0';
    } else {
        char *end = FormatNumber(piece->text, line);
        *end++ = ':';
        SetPiece(piece, end);
    }
    list->lineNumber = line;
}

/* Everything of a record from its line to the opening quote of its text,
 * at most RECORD_HEAD bytes of room used. */
enum { RECORD_HEAD = 2 * sizeof ((RecordPiece *)0)->text + 4 * NUMBER_ROOM };

static inline __attribute__((always_inline)) char *PutHead(TokenList *list, char *at, int32_t length, int32_t style, uint64_t line,
                     uint64_t column, int32_t state, int32_t commentIndex)
{
    if (line != list->lineNumber)
        SetLine(list, line);
    memcpy(at, list->line.text, NUMBER_ROOM + 1);
    at += list->line.length;
    at = PutCount(at, column);
    *at++ = ' ';
    if ((uint32_t)style < list->namedCount) {
        memcpy(at, list->named[style].text, sizeof list->named[style].text);
        at += list->named[style].length;
    } else {
        if (style >= 0 && style < list->language->styleCount) {
            const char *name = list->language->styles[style].name;
            at = Put(at, name, strnlen(name, NAME_ROOM));
        } else {
            at = PUT_TEXT(at, "style");
            at = FormatSigned(at, style);
        }
        at = PUT_TEXT(at, " length=");
    }
    at = length >= 0 ? PutCount(at, (uint64_t)length) : FormatSigned(at, length);
    if (StatesKey(state, commentIndex) != list->statesOf)
        SetStates(list, state, commentIndex);
    memcpy(at, list->states.text, sizeof list->states.text);
    return at + list->states.length;
}

/* A text no buffer holds escaped: the line's rest, after an odd answer. */
static void __attribute__((noinline)) RecordLong(TokenList *list, const char *text,
                                                 int32_t length, int32_t style, uint64_t line,
                                                 uint64_t column, int32_t state,
                                                 int32_t commentIndex)
{
    Output *out = list->out;
    char head[RECORD_HEAD];
    char *end = PutHead(list, head, length, style, line, column, state, commentIndex);
    OutputWrite(out, list->prefix, list->prefixLength);
    OutputWrite(out, head, (size_t)(end - head));
    WriteEscaped(&list->text, text, (size_t)length);
    FlushEscaped(&list->text);
    OutputText(out, "\"\n");
}

/* One token's record, put together in the output's buffer. */
static inline __attribute__((always_inline)) void Record(TokenList *list, const char *text, int32_t length, int32_t style,
                          uint64_t line, uint64_t column, int32_t state, int32_t commentIndex)
{
    Output *out = list->out;
    char *at = Room(out, list->prefixLength + RECORD_HEAD + 4 * (size_t)(uint32_t)length + 2);
    if (at == NULL)
        return RecordLong(list, text, length, style, line, column, state, commentIndex);
    char *start = at;
    if (list->prefixLength)
        at = Put(at, list->prefix, list->prefixLength);
    at = PutHead(list, at, length, style, line, column, state, commentIndex);
    at = PutEscaped(at, &list->text, (const unsigned char *)text, (size_t)length);
    at[0] = '"';
    at[1] = '\n';
    out->used += (size_t)(at + 2 - start);
}

static void ListToken(void *context, const TokenView *token)
{
    TokenList *list = (TokenList *)context;
    Record(list, token->text, token->length, token->style, token->line, token->column,
           token->state, token->commentIndex);
    list->nextLine = token->line;
    list->nextColumn = token->column + (uint64_t)token->length;
}

/* A line's tokens, one after another: their line and columns are where the
 * last token handed over ended. */
static void ListTokens(void *context, const char *text, const MeasuredToken *tokens,
                       int32_t count)
{
    TokenList *list = (TokenList *)context;
    uint64_t column = list->nextColumn;
    for (int32_t i = 0; i < count; i++) {
        const MeasuredToken *token = &tokens[i];
        Record(list, text, token->length, token->style, list->nextLine, column, token->state,
               token->commentIndex);
        text += token->length;
        column += (uint64_t)token->length;
    }
    list->nextColumn = column;
}

static void ListLineEnd(void *context, const char *, int32_t)
{
    TokenList *list = (TokenList *)context;
    list->nextLine++;
    list->nextColumn = 1;
}

static void ListWaiting(void *context) { OutputFlush(((TokenList *)context)->out); }

/* Copies of the list, for lines listed ahead on the walk's threads: a
 * record depends on its token and the line's number alone, so a copy that
 * keeps its bytes in memory lists whole lines as the list itself would. */
struct TokenListCopy {
    TokenList list;
    Output out;
    WalkBytes *bytes;
};

static void *MakeListCopy(void *context)
{
    TokenListCopy *copy = new (std::nothrow) TokenListCopy;
    if (copy == NULL)
        return NULL;
    copy->list = *(const TokenList *)context;
    OutputOpenSink(&copy->out, WalkKeepBytes, NULL); /* into the bytes begin gives */
    copy->list.out = &copy->out;
    copy->list.text.out = &copy->out;
    copy->bytes = NULL;
    return copy;
}

static void FreeListCopy(void *copy) { delete (TokenListCopy *)copy; }

static WalkSink BeginListCopy(void *context, uint64_t line, WalkBytes *bytes)
{
    TokenListCopy *copy = (TokenListCopy *)context;
    copy->bytes = bytes;
    OutputOpenSink(&copy->out, WalkKeepBytes, bytes);
    copy->list.nextLine = line;
    copy->list.nextColumn = 1;
    return {ListToken, ListLineEnd, ListWaiting, &copy->list, NULL, ListTokens, NULL};
}

static size_t ListCopyWritten(void *context)
{
    TokenListCopy *copy = (TokenListCopy *)context;
    OutputFlush(&copy->out);
    return copy->bytes->length;
}

static void TakeListed(void *context, const char *bytes, size_t length, uint64_t lines)
{
    TokenList *list = (TokenList *)context;
    OutputWriteBlock(list->out, bytes, length);
    list->nextLine += lines;
    list->nextColumn = 1;
}

static const WalkCopies k_listCopies = {MakeListCopy, FreeListCopy, BeginListCopy,
                                        ListCopyWritten, TakeListed};

/* --- inline ------------------------------------------------------------------ */

struct Marker {
    int32_t style, kind, state;
};

struct InlineList {
    EscapedText text;
    Marker current;
    int marked;          /* current holds the last marker written */
    int32_t stateBefore; /* what the next token should find, unless reset */
};

static int IsBlankRun(const TokenView *token)
{
    for (int32_t i = 0; i < token->length; i++)
        if (token->text[i] != ' ' && token->text[i] != '\t')
            return 0;
    return 1;
}

static int InsideKind(int32_t state)
{
    return state == LEX_IN_COMMENT || state == LEX_IN_STRING || state == LEX_COMMENT_CONTINUED ||
           state == LEX_STRING_CONTINUED;
}

static void WriteMarker(Output *out, const Marker *marker)
{
    OutputByte(out, '{');
    OutputSigned(out, marker->style);
    if (marker->kind) {
        OutputByte(out, ':');
        OutputSigned(out, marker->kind);
    }
    if (marker->state != marker->style) {
        OutputByte(out, '>');
        OutputSigned(out, marker->state);
    }
    OutputByte(out, '}');
}

static void InlineToken(void *context, const TokenView *token)
{
    InlineList *list = (InlineList *)context;
    if (token->stateBefore != list->stateBefore)
        list->marked = 0;
    list->stateBefore = token->state;
    int quiet = token->style == STYLE_SPACE && token->state == token->stateBefore &&
                IsBlankRun(token);
    if (!quiet) {
        /* The kind, without a nested comment's depth or a string's place
         * above it. */
        int32_t kind = token->commentIndex & LEX_KIND_MASK;
        Marker marker = {token->style, InsideKind(token->state) ? kind : 0, token->state};
        if (!list->marked || memcmp(&marker, &list->current, sizeof marker) != 0) {
            FlushEscaped(&list->text);
            WriteMarker(list->text.out, &marker);
            list->current = marker;
            list->marked = 1;
        }
    }
    WriteEscaped(&list->text, token->text, (size_t)token->length);
}

static void InlineLineEnd(void *context, const char *lineBreak, int32_t length)
{
    InlineList *list = (InlineList *)context;
    FlushEscaped(&list->text);
    if (length == 2) /* "\r\n": the break as read, a plain newline for the reader */
        OutputText(list->text.out, "\\r");
    if (length > 0)
        OutputByte(list->text.out, lineBreak[length - 1]);
}

/* ----------------------------------------------------------------------------- */

static void InlineWaiting(void *context) { OutputFlush(((InlineList *)context)->text.out); }

static Output s_out;

static int TokensOption(void *context, int id, const char *)
{
    if (id == OPT_INLINE)
        *(int *)context = 1;
    return 0;
}

/* One file's tokens; the exit status for it. */
static int ListFile(LanguageChoice *choice, const char *path, int inlineForm, int several,
                    const OutputIdentity *target)
{
    InputFile file;
    if (OpenInputFile(&file, path) != 0)
        return EXIT_PROBLEM;
    int status = EXIT_CLEAN;
    int refused;
    const Language *language = ChooseForFile(choice, &file, &refused);
    if (RefuseOutputAsInput(&file, target) != 0 || refused) {
        status = EXIT_PROBLEM;
    } else if (language == NULL) {
        if (!choice->failed)
            ReportFile(DisplayName(path), "no language claims this file; name one with --language");
        status = EXIT_PROBLEM;
    } else {
        std::string shown = Visible(DisplayName(path));
        std::string prefix = shown + ":";
        TokenList list;
        StartTokenList(&list, &s_out, language, several ? &prefix : NULL);
        InlineList inlined;
        StartEscaped(&inlined.text, &s_out, "\\{");
        inlined.current = {0, 0, 0};
        inlined.marked = 0;
        inlined.stateBefore = 0;
        WalkSink sink = {ListToken, ListLineEnd, ListWaiting, &list, &s_out.failed, ListTokens,
                         &k_listCopies};
        if (inlineForm) {
            sink = {InlineToken, InlineLineEnd, InlineWaiting, &inlined, &s_out.failed, NULL, NULL};
            if (several) {
                OutputText(&s_out, "==> ");
                OutputText(&s_out, shown.c_str());
                OutputText(&s_out, " <==\n");
            }
        }
        if (WalkInputFile(&file, language, &sink) != 0)
            status = EXIT_PROBLEM;
        FlushEscaped(&inlined.text);
    }
    CloseInputFile(&file);
    return status;
}

int RunTokens(int argc, char **argv)
{
    int inlineForm = 0;
    CommandOptions reading = {"tokens", k_help, TAKES_MODULES | TAKES_LANGUAGE | READS_STANDARD_INPUT,
                              k_options, TokensOption, &inlineForm};
    CommonOptions common;
    int read = ReadOptions(&reading, argc, argv, &common);
    if (read != OPTIONS_RUN)
        return read == OPTIONS_DONE ? EXIT_CLEAN : EXIT_USAGE;

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, common.modules, common.language) != 0)
        return choice.failed ? EXIT_PROBLEM : EXIT_USAGE;
    OutputIdentity target;
    IdentifyOutput(&target, NULL);
    OutputOpen(&s_out, NULL);
    int status = EXIT_CLEAN;
    for (int i = 0; i < common.operandCount; i++) {
        int one = ListFile(&choice, common.operands[i], inlineForm, common.operandCount > 1, &target);
        if (one > status)
            status = one;
    }
    if (OutputClose(&s_out, 1) != 0) {
        Report("writing the output: %s", strerror(errno));
        status = EXIT_PROBLEM;
    }
    CloseLanguageChoice(&choice);
    return status;
}
