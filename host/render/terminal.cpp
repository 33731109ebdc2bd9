/* The terminal formatter and the terminal's whole look: whether to colour,
 * how many colours, each style as one SGR escape, the header of a file and
 * the numbers of its lines. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "os/host_os.h"
#include "render/formatter.h"
#include "cli/text.h"

/* Every escape starts with the reset, so one switches from any look. */
static const char k_reset[] = "\x1b[0m";
static const char k_bold[] = "\x1b[0;1m";
static const char k_faint[] = "\x1b[0;2m";

// An explicit choice wins over the environment, so COLOUR_ALWAYS colours even into a file and with
// NO_COLOR set. Only COLOUR_AUTO goes on to the variables and to whether standard output is a
// terminal.
int WantsColour(ColourWhen when)
{
    if (when != COLOUR_AUTO)
        return when == COLOUR_ALWAYS;
    const char *noColour = getenv("NO_COLOR");
    if (noColour && noColour[0])
        return 0;
    // An unset or empty TERM rules colour out only where HOST_TERM_REQUIRED is set; elsewhere the
    // terminal check alone decides.
    const char *term = getenv("TERM");
    if (term == NULL || term[0] == '\0')
        return !HOST_TERM_REQUIRED && HostIsTerminal(1);
    return strcmp(term, "dumb") != 0 && HostIsTerminal(1);
}

// The first variable that is not empty decides alone, in the locale's own order of precedence:
// LC_ALL=C with LANG=en_US.UTF-8 gives 0, since LANG is never reached.
int TerminalIsUtf8(void)
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = getenv(name);
        if (value && value[0]) {
            std::string folded;
            // Folded by hand for ASCII only, so the answer does not depend on the locale being
            // asked about.
            for (const char *c = value; *c; c++)
                folded += (char)(*c >= 'A' && *c <= 'Z' ? *c + 'a' - 'A' : *c);
            return folded.find("utf-8") != std::string::npos ||
                   folded.find("utf8") != std::string::npos;
        }
    }
    return 0;
}

// Falls back from the most colours to the fewest: COLORTERM must match exactly, TERM need only
// contain "256color", as xterm-256color does, and anything else gets 16.
ColourDepth TerminalDepth(void)
{
    const char *colorterm = getenv("COLORTERM");
    if (colorterm && (strcmp(colorterm, "truecolor") == 0 || strcmp(colorterm, "24bit") == 0))
        return DEPTH_24;
    const char *term = getenv("TERM");
    if (term && strstr(term, "256color"))
        return DEPTH_256;
    return DEPTH_16;
}

// Appends one colour as SGR parameters, each with its leading semicolon, so it can follow whatever
// the escape already holds. The layer is 38 for the text and 48 for the background; in the
// 16-colour form a background's code is its text code plus 10, as 31 becomes 41.
static void AppendColour(std::string *escape, int layer, Rgb rgb, ColourDepth depth)
{
    char part[32];
    if (depth == DEPTH_24)
        snprintf(part, sizeof part, ";%d;2;%d;%d;%d", layer, rgb.red, rgb.green, rgb.blue);
    else if (depth == DEPTH_256)
        snprintf(part, sizeof part, ";%d;5;%d", layer, NearestOf256(rgb));
    else
        snprintf(part, sizeof part, ";%d", NearestOf16(rgb) + (layer == 48 ? 10 : 0));
    *escape += part;
}

/* "ESC[0;...m"; empty when the style draws nothing. */
static std::string StyleEscape(const ThemeLook *look, const StyleEntry *entry, ColourDepth depth)
{
    std::string escape = "\x1b[0";
    if (look->bold)
        escape += ";1";
    if (look->italic)
        escape += ";3";
    if (look->underline)
        escape += ";4";
    if (entry && entry->strikeOut)
        escape += ";9";
    // Parameters take effect from left to right, so a colour appended below overrides one the
    // palette code has set.
    if (look->palette == 7)
        escape += ";7";
    else if (look->palette)
        escape += ";" + std::to_string(look->palette);
    if (look->coloured)
        AppendColour(&escape, 38, look->colour, depth);
    if (look->hasBackground)
        AppendColour(&escape, 48, look->background, depth);
    // Still just ESC, [ and 0: nothing was added. The empty string makes SetPaintStyle mark the
    // style plain, so no span is opened for it.
    if (escape.size() == 3)
        return "";
    return escape + "m";
}

// Runs for every file, coloured or not, because ResetPainter also sets the line back to 1 and
// clears the column and held text. It must come before SetPaintStyle, which ignores a style not
// below the count.
static void PrepareStyles(Render *render, const Language *language)
{
    Painter *painter = &render->painter;
    const Theme *theme = render->settings.theme;
    if (language == NULL || !render->settings.colour) {
        ResetPainter(painter, 0);
        return;
    }
    ResetPainter(painter, language->styleCount);
    // Bounded by the painter's count, which ResetPainter caps at MAX_PAINTED_STYLES, not by the
    // language's own.
    for (int32_t i = 0; i < painter->count; i++) {
        const StyleEntry *entry = &language->styles[i];
        ThemeLook look;
        LookOf(theme, i, entry, &look);
        if (!theme->fromModule && i == STYLE_SELECTED_TEXT)
            continue; /* never a token's style */
        // What shows even on a space. Colour, bold and italic do not, so blanks in those looks may
        // be left outside the span. Strike-out counts only when StyleEscape is given the entry and
        // so draws it.
        int onBlanks = look.hasBackground || look.underline || look.palette == 7 ||
                       (theme->fromModule && entry->strikeOut);
        SetPaintStyle(painter, i, StyleEscape(&look, theme->fromModule ? entry : NULL,
                                              render->settings.depth),
                      onBlanks);
    }
}

static const char k_marked[] = "\x1b[0;7m";
static const char k_rule[] = "\xe2\x94\x80";  /* the grid's horizontal line */
static const char k_pillar[] = "\xe2\x94\x82"; /* and its vertical one */

/* The numbers' part of the gutter for line, as drawn. */
static void DrawNumber(Render *render, uint64_t line)
{
    const RenderSettings *settings = &render->settings;
    std::string drawn = settings->colour ? k_faint : "";
    char room[24], *end = room + sizeof room;
    char *number = LineNumber(line, 4, end);
    render->digitsBegin = drawn.size();
    drawn.append(number, (size_t)(end - number));
    render->digitsEnd = drawn.size();
    if (settings->grid)
        drawn += std::string(" ") + k_pillar;
    drawn += settings->colour ? k_reset : "";
    drawn += settings->grid ? " " : "  ";
    memcpy(render->gutterNumber, drawn.data(), drawn.size());
    render->gutterLength = drawn.size();
}

/* The number drawn one up, in place; 0 when it needs another place. */
static int CountUp(Render *render)
{
    char *text = render->gutterNumber;
    size_t i = render->digitsEnd;
    while (i > render->digitsBegin && text[i - 1] == '9')
        text[--i] = '0';
    if (i == render->digitsBegin)
        return 0; /* the digits' undone "0"s are drawn again whole */
    text[i - 1] = text[i - 1] == ' ' ? '1' : (char)(text[i - 1] + 1);
    return 1;
}

/* At each line's start: a marked line is drawn reversed and without its
 * styles (so no span ends the mark), then the number and the grid. */
static void TerminalGutter(Painter *painter)
{
    Render *render = (Render *)painter->owner;
    const RenderSettings *settings = &render->settings;
    Output *out = painter->out;
    int marked = settings->colour && !settings->marked.empty() &&
                 InRanges(settings->marked, painter->line);
    if (settings->changes) {
        /* Added, changed, and lines removed above this one. */
        static const char *const marks[] = {" ", "+", "~", "\xe2\x80\xbe"};
        // Both tables are indexed by LineChange, so their order must follow that enum.
        static const char *const colours[] = {"", "\x1b[0;32m", "\x1b[0;33m", "\x1b[0;31m"};
        LineChange change = ChangeAt(&render->fileChanges, painter->line);
        if (settings->colour && change != LINE_SAME) {
            OutputText(out, colours[change]);
            OutputText(out, marks[change]);
            OutputText(out, k_reset);
        } else
            OutputText(out, marks[change]);
        OutputByte(out, ' ');
    }
    if (settings->number) {
        // Counting up works only from the line just before; after a jump or at a new file the
        // number is drawn afresh. On the very first line the digit range is still empty, so
        // CountUp returns 0 and DrawNumber fills the buffer.
        if (painter->line != render->gutterLine + 1 || !CountUp(render))
            DrawNumber(render, painter->line);
        render->gutterLine = painter->line;
        OutputWrite(out, render->gutterNumber, render->gutterLength);
    }
    // Comes last so that the change mark and number are not reversed. With the count at 0 the
    // painter finds no style to open, whose leading reset would end the mark; TerminalLineEnd puts
    // the count back.
    if (marked) {
        OutputText(out, k_marked);
        render->stylesAside = painter->count;
        painter->count = 0;
    }
}

static void TerminalLineEnd(Painter *painter, const char *, int32_t length)
{
    Render *render = (Render *)painter->owner;
    // The symbol goes out before the reset, so on a marked line it is reversed too. A last line
    // without a break has length 0 and shows none.
    if (render->settings.showAll)
        OutputText(painter->out, length == 2 ? "\xe2\x90\x8d\xe2\x90\x8a" /* CR LF */
                                 : length == 1 ? "\xe2\x90\x8a"
                                               : "");
    // The mark ends before the break is written, and the styles return in time for the next line.
    if (render->stylesAside >= 0) {
        OutputText(painter->out, k_reset);
        painter->count = render->stylesAside;
        render->stylesAside = -1;
    }
}

static void StartTerminal(Render *render)
{
    const RenderSettings *settings = &render->settings;
    Painter *painter = &render->painter;
    const TextForm *form = settings->showAll           ? g_visibleText
                           : settings->visibleControls ? g_terminalText
                                                       : g_rawText;
    StartPainter(painter, render->out, form, settings->tabs);
    painter->close = k_reset;
    // Holds only because StyleEscape begins each escape with 0; without that, bold or underline
    // would leak from one span into the next.
    painter->openCloses = 1;
    render->stylesAside = -1;
    render->gutterLine = 0;
    render->digitsBegin = render->digitsEnd = 0;
    // Both hooks stay unset when there is nothing for them to draw, since PaintLineEnd joins whole
    // lines into one write only while both are null.
    if (settings->number || settings->changes || (settings->colour && !settings->marked.empty()))
        painter->gutter = TerminalGutter;
    if (settings->showAll || (settings->colour && !settings->marked.empty()))
        painter->endLine = TerminalLineEnd;
    /* The gutter's width: "+ " for changes, "   1  " or "   1 │ " with the grid. */
    int gutter = (settings->changes ? 2 : 0) + (settings->number ? 6 + settings->grid : 0);
    // As wide on screen as the gutter, so continuation rows line up under the text.
    std::string indent = settings->changes ? "  " : "";
    if (settings->number)
        indent += std::string(4, ' ') +
                  (settings->grid ? std::string(" ") + k_pillar + " " : std::string("  "));
    // Must follow StartPainter, which turns wrapping off. With changes, numbers and grid the
    // gutter takes 2 + 6 + 1 = 9 columns, so 80 columns wrap the text at 71; a terminal of 17 or
    // fewer is left to wrap by itself, as is output without a gutter.
    if (settings->wrap && gutter && settings->columns > gutter + 8)
        PaintWrapped(painter, (uint64_t)(settings->columns - gutter), indent);
}

/* The name and language of a file, before it on a terminal. */
static void WriteHeader(Render *render, const char *name, const Language *language)
{
    Output *out = render->out;
    int colour = render->settings.colour;
    if (render->filesBegun > 0)
        OutputByte(out, '\n');
    OutputText(out, colour ? k_bold : "");
    OutputText(out, Visible(name).c_str());
    OutputText(out, colour ? k_reset : "");
    if (language) {
        OutputByte(out, ' ');
        OutputText(out, colour ? k_faint : "");
        OutputByte(out, '(');
        OutputText(out, Visible(language->name).c_str());
        OutputByte(out, ')');
        OutputText(out, colour ? k_reset : "");
    }
    OutputByte(out, '\n');
    if (render->settings.grid) {
        OutputText(out, colour ? k_faint : "");
        for (int i = 0; i < render->settings.columns; i++)
            OutputText(out, k_rule);
        OutputText(out, colour ? k_reset : "");
        OutputByte(out, '\n');
    }
}

// The header is written straight to the output and ResetPainter drops any text still held, so the
// file before must have been ended with EndPainting first.
static void BeginTerminalFile(Render *render, const char *name, const Language *language)
{
    if (render->settings.headers)
        WriteHeader(render, name, language);
    PrepareStyles(render, language);
}

static void Nothing(Render *) {}

const Formatter g_terminalFormatter = {StartTerminal, Nothing, BeginTerminalFile, Nothing,
                                       Nothing};
