/* gensyn show: files coloured for the terminal with the style table, every
 * line ending with its attributes reset. */
#include <errno.h>
#include <stdlib.h>
#include <vector>
#include <string.h>

#include "platform/host_os.h"
#include "cli.h"
#include "colours.h"
#include "commands.h"
#include "inputs.h"
#include "output.h"
#include "report.h"

// Runs the show command: reads its options, then sends each file through WalkFile, whose callbacks
// write the text with terminal escapes between the tokens. PrepareShow turns a language's styles
// into ready escape strings before each file, so ShowToken merely compares and writes. The
// callbacks share one Show, whose current field records the style the terminal is in; whoever
// writes an escape must update it. With colour off or no language, the walk gets a null language
// and no style is prepared. A file that fails marks the exit status, and the rest are still shown.
static const char k_help[] =
    "Usage: gensyn show [OPTION]... [FILE]...\n"
    "Colour FILEs in the terminal (standard input for - or no FILE) with the\n"
    "language their name calls for.\n"
    "\n"
    "  --color[=WHEN]      colour always, never or auto (the default): auto colours\n"
    "                      a terminal whose TERM is not dumb, unless NO_COLOR is set\n"
    "  -l, --language NAME use this language for every FILE\n"
    "  --modules DIR       the folder of language modules (else GENSYN_MODULES,\n"
    "                      else the pack beside the tool)\n"
    "  -h, --help          show this help\n"
    "\n"
    "24-bit colour where COLORTERM is truecolor or 24bit, else the 256-colour palette.\n";

enum { OPT_COLOR = OPT_FIRST_OWN };

// Both spellings give OPT_COLOR, and VALUE_OPTIONAL lets it come without a value, which RunShow
// handles as null. The row with a null name ends the table.
static const OptionDef k_options[] = {
    {"help", 'h', VALUE_NONE, OPT_HELP},
    {"modules", 0, VALUE_REQUIRED, OPT_MODULES},
    {"language", 'l', VALUE_REQUIRED, OPT_LANGUAGE},
    {"color", 0, VALUE_OPTIONAL, OPT_COLOR},
    {"colour", 0, VALUE_OPTIONAL, OPT_COLOR},
    {NULL, 0, 0, 0},
};

enum ColourWhen { COLOUR_AUTO, COLOUR_ALWAYS, COLOUR_NEVER };

struct WhenName {
    const char *name;
    ColourWhen when;
};

// The first row must stay auto: a bare --color takes it without comparing.
static const WhenName k_whenNames[] = {
    {"auto", COLOUR_AUTO},     {"tty", COLOUR_AUTO},     {"if-tty", COLOUR_AUTO},
    {"always", COLOUR_ALWAYS}, {"yes", COLOUR_ALWAYS},   {"force", COLOUR_ALWAYS},
    {"never", COLOUR_NEVER},   {"no", COLOUR_NEVER},     {"none", COLOUR_NEVER},
};

// An explicit always or never is final, so always beats NO_COLOR and also colours a pipe. For
// auto, NO_COLOR is asked first, then TERM, then whether descriptor 1, standard output, is a
// terminal.
static int WantsColour(ColourWhen when)
{
    if (when != COLOUR_AUTO)
        return when == COLOUR_ALWAYS;
    const char *noColour = getenv("NO_COLOR");
    // Set but empty counts as not set.
    if (noColour && noColour[0])
        return 0;
    const char *term = getenv("TERM");
    // With TERM missing the platform decides: where HOST_TERM_REQUIRED is set there is no colour,
    // elsewhere a terminal is enough.
    if (term == NULL || term[0] == '\0')
        return !HOST_TERM_REQUIRED && HostIsTerminal(1);
    return strcmp(term, "dumb") != 0 && HostIsTerminal(1);
}

// Just these two exact values count; another one, or none, means the 256-colour palette.
static int HasTrueColour(void)
{
    const char *colorterm = getenv("COLORTERM");
    return colorterm && (strcmp(colorterm, "truecolor") == 0 || strcmp(colorterm, "24bit") == 0);
}

// PLAIN means that no style is on; it must not be used as an index into styles.
enum { MAX_SHOWN_STYLES = 64, PLAIN = PLAIN_STYLE };

// The 96 bytes are enough: the longest escape has 3 for the reset, 8 for the four attributes, 17
// for each of two 24-bit colours and 1 for 'm', which makes 46, and the closing zero.
struct ShownStyle {
    char escape[96]; /* sets the style from a reset state; empty when plain */
    size_t length;
};

// Here styles and looks run side by side over the same style index, valid below count: styles
// holds what is written, looks what DrawnStyle is given to decide by.
struct Show {
    Output *out;
    ShownStyle styles[MAX_SHOWN_STYLES];
    StyleLook looks[MAX_SHOWN_STYLES];
    int32_t count;
    int current; /* the style whose attributes are on, or PLAIN */
};

// Layer 38 is the text colour and 48 the background: pure red text is ";38;2;255;0;0" in 24 bits,
// else ";38;5;N" with N from NearestOf256. The length written is returned so that the caller can
// move its pointer on.
static size_t AppendColour(char *at, int layer, Rgb rgb, int trueColour)
{
    if (trueColour)
        return (size_t)sprintf(at, ";%d;2;%d;%d;%d", layer, rgb.red, rgb.green, rgb.blue);
    return (size_t)sprintf(at, ";%d;5;%d", layer, NearestOf256(rgb));
}

/* "ESC[0;...m": the reset first, so one escape switches from any style. */
static void PrepareStyle(ShownStyle *shown, StyleLook *look, const StyleEntry *style,
                         int trueColour)
{
    char *at = shown->escape;
    at += sprintf(at, "\x1b[0");
    // The length of the opening alone, 3. If nothing has been added by the end, the style is plain
    // and its escape is emptied.
    size_t bare = (size_t)(at - shown->escape);
    if (IsBold(style))
        at += sprintf(at, ";1");
    if (style->italic)
        at += sprintf(at, ";3");
    if (style->underline)
        at += sprintf(at, ";4");
    if (style->strikeOut)
        at += sprintf(at, ";9");
    Rgb rgb;
    if (ColourOf(style->textColor, &rgb))
        at += AppendColour(at, 38, rgb, trueColour);
    if (ColourOf(style->backColor, &rgb))
        at += AppendColour(at, 48, rgb, trueColour);
    shown->length = (size_t)(at - shown->escape);
    if (shown->length == bare) {
        shown->escape[0] = '\0';
        shown->length = 0;
    } else {
        *at++ = 'm';
        *at = '\0';
        // Counts the 'm' but not the closing zero, as OutputWrite is given a length.
        shown->length++;
    }
    look->plain = shown->length == 0;
    look->onBlanks = ShowsOnBlanks(style);
}

static const char k_reset[] = "\x1b[0m";

// Writes an escape only when the style changes, so a run of tokens in one style costs one.
// DrawnStyle is given the style now on as well as the token's.
static void ShowToken(void *context, const TokenView *token)
{
    Show *show = (Show *)context;
    int style = DrawnStyle(token->style, show->looks, show->count, show->current);
    if (style != show->current) {
        // Each prepared escape begins with its own reset, so k_reset is needed just for the way
        // back to plain.
        if (style == PLAIN)
            OutputWrite(show->out, k_reset, sizeof k_reset - 1);
        else
            OutputWrite(show->out, show->styles[style].escape, show->styles[style].length);
        show->current = style;
    }
    OutputWrite(show->out, token->text, (size_t)token->length);
}

// The reset goes out before the line break, so no background or underline runs on past the line.
// Since current falls back to PLAIN, the next line sets its style anew.
static void ShowLineEnd(void *context, const char *lineBreak, int32_t length)
{
    Show *show = (Show *)context;
    if (show->current != PLAIN)
        OutputWrite(show->out, k_reset, sizeof k_reset - 1);
    show->current = PLAIN;
    OutputWrite(show->out, lineBreak, (size_t)length);
}

// Pushes out what the output still holds when the walk calls it.
static void ShowWaiting(void *context) { OutputFlush(((Show *)context)->out); }

// Must run before each walk, as the next file may have another language. With a null one count is
// 0, and what an earlier file left in styles goes unused.
static void PrepareShow(Show *show, const Language *language, int trueColour)
{
    show->current = PLAIN;
    show->count = 0;
    if (language == NULL)
        return;
    // Styles from index 64 on get no escape; the capped count is what DrawnStyle receives.
    show->count = language->styleCount < MAX_SHOWN_STYLES ? language->styleCount : MAX_SHOWN_STYLES;
    for (int32_t i = 0; i < show->count; i++)
        PrepareStyle(&show->styles[i], &show->looks[i], &language->styles[i], trueColour);
}

static Output s_out;

// The options are read to the end before the first file is walked, so a wrong one leaves no
// partial output.
int RunShow(int argc, char **argv)
{
    ArgCursor cursor;
    ArgStart(&cursor, "show", argc, argv);
    const char *modules = NULL, *languageName = NULL;
    ColourWhen when = COLOUR_AUTO;
    std::vector<const char *> files;
    for (;;) {
        const char *value;
        int id = ArgNext(&cursor, k_options, &value);
        // Tested ahead of the switch, where a break would leave the switch and not the loop.
        if (id == ARG_END)
            break;
        switch (id) {
        case ARG_ERROR:
            return EXIT_TROUBLE;
        case ARG_OPERAND:
            files.push_back(value);
            break;
        case OPT_HELP:
            fputs(k_help, stdout);
            return EXIT_CLEAN;
        case OPT_MODULES:
            modules = value;
            break;
        case OPT_LANGUAGE:
            languageName = value;
            break;
        case OPT_COLOR: {
            const WhenName *found = NULL;
            for (const WhenName &name : k_whenNames)
                if (value == NULL || strcmp(value, name.name) == 0) {
                    found = &name;
                    break;
                }
            // Here value cannot be null, since null takes the first row, so it can be printed.
            if (found == NULL) {
                ReportUsage("show", "'--color' takes always, never or auto, not '%s'", value);
                return EXIT_TROUBLE;
            }
            // A later --color overrides an earlier one.
            when = found->when;
            break;
        }
        }
    }
    if (files.empty())
        files.push_back("-");

    LanguageChoice choice;
    if (OpenLanguageChoice(&choice, modules, languageName) != 0)
        return EXIT_TROUBLE;
    int colour = WantsColour(when), trueColour = HasTrueColour();
    OutputOpen(&s_out, NULL);
    int status = EXIT_CLEAN;
    static Show show;
    show.out = &s_out;
    WalkSink sink = {ShowToken, ShowLineEnd, ShowWaiting, &show};
    for (const char *file : files) {
        const Language *language = ChooseLanguage(&choice, file);
        // A file without a language is still shown, plain; the message is left out once
        // choice.failed is set.
        if (language == NULL && !choice.failed)
            ReportUnclaimed(file);
        // The language is chosen even with colour off, so a file without one is reported either
        // way; only the walk goes without it.
        const Language *used = colour ? language : NULL;
        PrepareShow(&show, used, trueColour);
        if (WalkFile(file, used, &sink) != 0)
            status = EXIT_TROUBLE;
    }
    // Buffered text may fail to be written only at the close, so its result counts towards the
    // exit status as well.
    if (OutputClose(&s_out) != 0) {
        Report("writing the output: %s", strerror(errno));
        status = EXIT_TROUBLE;
    }
    CloseLanguageChoice(&choice);
    return status;
}
