/* gensyn tokens: what the module answers, one line per token, for authors
 * of descriptions. */
#include <errno.h>
#include <string.h>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "inputs.h"
#include "output.h"
#include "report.h"

// Prints each token of one input as a line of text. RunTokens reads the arguments, chooses a
// language and hands WalkFile a sink of three callbacks, which share a TokenList as their context.
// ListToken writes the line for a token and passes its text through WriteEscaped, so that a token
// holding control bytes still fills just one line. The language has to stay open until the walk is
// over, because ListToken reads style names from it.
static const char k_help[] =
    "Usage: gensyn tokens [OPTION]... [FILE]\n"
    "List the tokens of FILE (standard input for - or no FILE) as the module\n"
    "measures them, one line per token:\n"
    "\n"
    "  LINE:COLUMN STYLE length=N state=S comment=I \"TEXT\"\n"
    "\n"
    "COLUMN counts bytes from 1; the state and comment index are those after\n"
    "the token; in TEXT, control bytes, '\\' and '\"' are escaped.\n"
    "\n"
    "  -l, --language NAME use this language (else FILE's name chooses)\n"
    "  --modules DIR       the folder of language modules\n"
    "  -h, --help          show this help\n";

static const OptionDef k_options[] = {
    {"help", 'h', VALUE_NONE, OPT_HELP},
    {"modules", 0, VALUE_REQUIRED, OPT_MODULES},
    {"language", 'l', VALUE_REQUIRED, OPT_LANGUAGE},
    {NULL, 0, 0, 0},
};

// Borrows both pointers; RunTokens owns what they point to.
struct TokenList {
    Output *out;
    const Language *language;
};

// Writes unescaped runs whole and breaks them only at a byte that needs escaping. For a, tab, b it
// writes "a", then "\t", then "b" after the loop.
static void WriteEscaped(Output *out, const char *text, int32_t length)
{
    static const char hex[] = "0123456789abcdef";
    int32_t plain = 0;
    for (int32_t i = 0; i < length; i++) {
        // Unsigned, so bytes from 0x80 up pass the test below and UTF-8 text comes out unchanged.
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c != 0x7F && c != '\\' && c != '"')
            continue;
        OutputWrite(out, text + plain, (size_t)(i - plain));
        plain = i + 1;
        // Already complete for a backslash or a quote, which follow the added backslash as
        // themselves.
        char escape[4] = {'\\', (char)c, 0, 0};
        size_t n = 2;
        if (c == '\t')
            escape[1] = 't';
        else if (c == '\r')
            escape[1] = 'r';
        else if (c < 0x20 || c == 0x7F) {
            escape[1] = 'x';
            // Two hex digits, high half first: 0x1B becomes \x1b.
            escape[2] = hex[c >> 4];
            escape[3] = hex[c & 15];
            n = 4;
        }
        OutputWrite(out, escape, n);
    }
    OutputWrite(out, text + plain, (size_t)(length - plain));
}

static void ListToken(void *context, const TokenView *token)
{
    TokenList *list = (TokenList *)context;
    Output *out = list->out;
    OutputNumber(out, token->line);
    OutputByte(out, ':');
    OutputNumber(out, token->column);
    OutputByte(out, ' ');
    // The module's answer is checked before it indexes the table; a style of 12 outside it prints
    // as "style12".
    if (token->style >= 0 && token->style < list->language->styleCount) {
        const char *name = list->language->styles[token->style].name;
        // The field's size bounds the search, so a name that fills it needs no NUL.
        OutputWrite(out, name, strnlen(name, sizeof list->language->styles[0].name));
    } else {
        OutputText(out, "style");
        OutputSigned(out, token->style);
    }
    OutputText(out, " length=");
    OutputSigned(out, token->length);
    OutputText(out, " state=");
    OutputSigned(out, token->state);
    OutputText(out, " comment=");
    OutputSigned(out, token->commentIndex);
    OutputText(out, " \"");
    WriteEscaped(out, token->text, token->length);
    OutputText(out, "\"\n");
}

// Does nothing, but must exist because the walk calls lineEnd without testing it. An empty line
// therefore prints nothing.
static void ListLineEnd(void *, const char *, int32_t) {}

// Flushes before a read that may block, so the tokens of lines already typed show up at once.
static void ListWaiting(void *context) { OutputFlush(((TokenList *)context)->out); }

static Output s_out;

int RunTokens(int argc, char **argv)
{
    ArgCursor cursor;
    ArgStart(&cursor, "tokens", argc, argv);
    const char *modules = NULL, *languageName = NULL;
    std::vector<const char *> files;
    for (;;) {
        const char *value;
        int id = ArgNext(&cursor, k_options, &value);
        if (id == ARG_END)
            break;
        if (id == ARG_ERROR)
            return EXIT_TROUBLE;
        if (id == ARG_OPERAND)
            files.push_back(value);
        else if (id == OPT_HELP) {
            fputs(k_help, stdout);
            return EXIT_CLEAN;
        } else if (id == OPT_MODULES)
            modules = value;
        else if (id == OPT_LANGUAGE)
            languageName = value;
    }
    // Counted after all arguments are read, so a --help behind two files still shows the help.
    if (files.size() > 1) {
        ReportUsage("tokens", "one FILE at a time");
        return EXIT_TROUBLE;
    }
    const char *file = files.empty() ? "-" : files[0];

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, modules, languageName) != 0)
        return EXIT_TROUBLE;
    const Language *language = ChooseLanguage(&choice, file);
    if (language == NULL) {
        // With choice.failed set, the claim that no language matched is held back.
        if (!choice.failed)
            ReportFile(DisplayName(file), "no language claims this file; name one with --language");
        CloseLanguageChoice(&choice);
        return EXIT_TROUBLE;
    }
    OutputOpen(&s_out, NULL);
    TokenList list = {&s_out, language};
    WalkSink sink = {ListToken, ListLineEnd, ListWaiting, &list};
    int status = WalkFile(file, language, &sink) == 0 ? EXIT_CLEAN : EXIT_TROUBLE;
    // Output may fail as late as the close, so this can turn a good walk into EXIT_TROUBLE.
    if (OutputClose(&s_out) != 0) {
        Report("writing the output: %s", strerror(errno));
        status = EXIT_TROUBLE;
    }
    CloseLanguageChoice(&choice);
    return status;
}
