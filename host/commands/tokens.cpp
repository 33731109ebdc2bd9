/* gensyn tokens: what the module answers, for authors of descriptions: one
 * line per token, or the text itself with a marker wherever the colour or
 * the lexer state changes (the form golden files keep). */
#include <errno.h>
#include <string.h>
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

enum { KNOWN_NAMES = 64 };

struct TokenList {
    Output *out;
    const Language *language;
    const char *prefix; /* the file's name with several files, else null */
    EscapedText text;
    /* What every token writes again, measured or formatted once. */
    size_t nameLength[KNOWN_NAMES];
    uint64_t line; /* whose number lineText holds, 0 none */
    char lineText[NUMBER_ROOM];
    size_t lineLength;
};

static void StartTokenList(TokenList *list, Output *out, const Language *language,
                           const char *prefix)
{
    list->out = out;
    list->language = language;
    list->prefix = prefix;
    StartEscaped(&list->text, out, "\\\"");
    for (int32_t i = 0; i < language->styleCount && i < KNOWN_NAMES; i++)
        list->nameLength[i] = strnlen(language->styles[i].name, sizeof language->styles[i].name);
    list->line = 0;
}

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

static void ListToken(void *context, const TokenView *token)
{
    TokenList *list = (TokenList *)context;
    Output *out = list->out;
    if (list->prefix) {
        OutputText(out, list->prefix);
        OutputByte(out, ':');
    }
    /* Everything but the text, put together before one write. */
    const size_t nameRoom = sizeof list->language->styles[0].name;
    char record[sizeof list->lineText + 3 * NUMBER_ROOM + nameRoom + 64], *at = record;
    if (token->line != list->line) {
        list->lineLength = (size_t)(FormatNumber(list->lineText, token->line) - list->lineText);
        list->line = token->line;
    }
    at = Put(at, list->lineText, list->lineLength);
    *at++ = ':';
    at = FormatNumber(at, token->column);
    *at++ = ' ';
    if (token->style >= 0 && token->style < list->language->styleCount) {
        const char *name = list->language->styles[token->style].name;
        at = Put(at, name,
                 token->style < KNOWN_NAMES ? list->nameLength[token->style]
                                            : strnlen(name, nameRoom));
    } else {
        at = PUT_TEXT(at, "style");
        at = FormatSigned(at, token->style);
    }
    at = PUT_TEXT(at, " length=");
    at = FormatSigned(at, token->length);
    at = PUT_TEXT(at, " state=");
    at = FormatSigned(at, token->state);
    at = PUT_TEXT(at, " comment=");
    at = FormatSigned(at, token->commentIndex);
    at = PUT_TEXT(at, " \"");
    OutputWrite(out, record, (size_t)(at - record));
    WriteEscaped(&list->text, token->text, (size_t)token->length);
    FlushEscaped(&list->text);
    OutputText(out, "\"\n");
}

static void ListLineEnd(void *, const char *, int32_t) {}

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

static int InsideKind(int32_t state) { return state == LEX_IN_COMMENT || state == LEX_IN_STRING; }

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

static void ListWaiting(void *context) { OutputFlush(((TokenList *)context)->out); }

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
        TokenList list;
        StartTokenList(&list, &s_out, language, several ? shown.c_str() : NULL);
        InlineList inlined;
        StartEscaped(&inlined.text, &s_out, "\\{");
        inlined.current = {0, 0, 0};
        inlined.marked = 0;
        inlined.stateBefore = 0;
        WalkSink sink = {ListToken, ListLineEnd, ListWaiting, &list, &s_out.failed, NULL};
        if (inlineForm) {
            sink = {InlineToken, InlineLineEnd, InlineWaiting, &inlined, &s_out.failed, NULL};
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
