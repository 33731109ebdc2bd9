/* The shared sink: spans, the gutter, tabs and the ways of writing text. */
#include "render/paint.h"

#include <string.h>

/* --- the text forms -------------------------------------------------------------- */

/* The second byte of a C1 control in UTF-8 (U+0080 to U+009F), which some
 * terminals obey as they do ESC and its followers. */
static int IsC1Second(char c) { return (unsigned char)c >= 0x80 && (unsigned char)c <= 0x9F; }

static void WriteTerminalByte(Painter *painter, unsigned char c, int lead)
{
    if (lead) {
        static const char hex[] = "0123456789ABCDEF";
        char shown[8] = {'<', 'U', '+', '0', '0', hex[c >> 4], hex[c & 15], '>'};
        OutputWrite(painter->out, shown, sizeof shown);
        painter->column += sizeof shown;
        return;
    }
    char caret[2] = {'^', (char)(c == 0x7F ? '?' : c + '@')};
    OutputWrite(painter->out, caret, 2);
    painter->column += 2;
}

/* As it is; a control of code page 1252 text as its UTF-8 form. */
static void WriteRawByte(Painter *painter, unsigned char c, int lead)
{
    char control[2] = {(char)0xC2, (char)c};
    OutputWrite(painter->out, lead ? control : control + 1, lead ? 2 : 1);
    painter->column++;
}

static void WriteHtmlByte(Painter *painter, unsigned char c, int lead)
{
    painter->column++;
    if (lead) {
        char control[2] = {(char)0xC2, (char)c};
        OutputWrite(painter->out, control, 2);
        return;
    }
    if (c < 0x20 || c == 0x7F) {
        /* The control pictures: U+2400 + c, U+2421 for DEL. */
        unsigned code = c == 0x7F ? 0x2421 : 0x2400 + c;
        char picture[3] = {(char)(0xE0 | code >> 12), (char)(0x80 | (code >> 6 & 0x3F)),
                           (char)(0x80 | (code & 0x3F))};
        OutputWrite(painter->out, picture, 3);
        return;
    }
    OutputText(painter->out, c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;");
}

/* A middle dot for a space, else as the terminal form. */
static void WriteVisibleByte(Painter *painter, unsigned char c, int lead)
{
    if (c == ' ' && !lead) {
        OutputWrite(painter->out, "\xc2\xb7", 2);
        painter->column++;
        return;
    }
    WriteTerminalByte(painter, c, lead);
}

static TextForm s_forms[4];

/* Built once, when the first painter starts. */
static void PrepareForms(void)
{
    if (s_forms[1].write)
        return;
    TextForm *raw = &s_forms[0], *terminal = &s_forms[1], *html = &s_forms[2];
    TextForm *visible = &s_forms[3];
    raw->write = WriteRawByte;
    terminal->write = WriteTerminalByte;
    html->write = WriteHtmlByte;
    for (int c = 0; c < 0x20; c++)
        terminal->special[c] = html->special[c] = PAINT_SPECIAL;
    terminal->special[0x7F] = html->special[0x7F] = PAINT_SPECIAL;
    /* a tab is the painter's */
    terminal->special[(unsigned char)'\t'] = html->special[(unsigned char)'\t'] = 0;
    terminal->special[0xC2] = PAINT_LEAD;
    for (unsigned char c : {'&', '<', '>', '"'})
        html->special[c] = PAINT_SPECIAL;
    *visible = *terminal;
    visible->write = WriteVisibleByte;
    visible->special[(unsigned char)' '] = PAINT_SPECIAL;
}

const TextForm *const g_rawText = &s_forms[0];
const TextForm *const g_terminalText = &s_forms[1];
const TextForm *const g_htmlText = &s_forms[2];
const TextForm *const g_visibleText = &s_forms[3];

/* Code page 1252's characters for 0x80 to 0x9F; the five it leaves
 * undefined are the C1 controls of the same value. From 0xA0 it is
 * Latin-1. */
static const unsigned short k_from1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

static void Write1252(Painter *painter, unsigned char c)
{
    unsigned code = c < 0xA0 ? k_from1252[c - 0x80] : c;
    if (code < 0xA0) { /* a control there too */
        painter->form->write(painter, (unsigned char)code, 1);
        return;
    }
    char utf8[3];
    size_t length = 2;
    if (code < 0x800) {
        utf8[0] = (char)(0xC0 | code >> 6);
        utf8[1] = (char)(0x80 | (code & 0x3F));
    } else {
        utf8[0] = (char)(0xE0 | code >> 12);
        utf8[1] = (char)(0x80 | (code >> 6 & 0x3F));
        utf8[2] = (char)(0x80 | (code & 0x3F));
        length = 3;
    }
    OutputWrite(painter->out, utf8, length);
    painter->column++;
}

/* Whole runs at a time wherever no byte depends on where it falls: no tab
 * stops, no wrapping, no lead byte that the next token may finish. A
 * form's other bytes are each written the same anywhere, so a run goes
 * through its table when it is flushed. */
static void UpdateAsIs(Painter *painter)
{
    int leads = 0;
    for (int c = 0x80; c < 0x100; c++)
        leads |= painter->special[c] == PAINT_LEAD || painter->special[c] == PAINT_1252;
    painter->asIs = painter->tabs == 0 && painter->wrapAt == 0 && !leads;
    painter->asciiPlain = 1;
    for (int c = 0x20; c < 0x7F; c++)
        if (painter->special[c])
            painter->asciiPlain = 0;
    painter->tabsOnly = painter->tabs > 0 && painter->wrapAt == 0 && painter->form == g_rawText;
    for (int c = 0; c < 256; c++)
        if (painter->special[c] && c != '\t')
            painter->tabsOnly = 0;
}

/* --- setting up -------------------------------------------------------------------- */

void StartPainter(Painter *painter, Output *out, const TextForm *form, int tabs)
{
    PrepareForms();
    painter->out = out;
    painter->form = form;
    painter->tabs = tabs;
    for (int c = 0; c < 256; c++)
        painter->special[c] = form->special[c];
    if (tabs > 0)
        painter->special[(unsigned char)'\t'] = PAINT_SPECIAL;
    painter->wrapAt = 0;
    UpdateAsIs(painter);
}

void PaintFrom1252(Painter *painter, int on)
{
    for (int c = 0x80; c < 0x100; c++)
        painter->special[c] = on ? (unsigned char)PAINT_1252 : painter->form->special[c];
    UpdateAsIs(painter);
}

void PaintWrapped(Painter *painter, uint64_t columns, const std::string &indent)
{
    painter->wrapAt = columns;
    painter->wrapIndent = indent;
    UpdateAsIs(painter);
}

enum { KEEPS_CURRENT = -2 };

static void SetDrawn(Painter *painter, int32_t style)
{
    int kept = DrawnStyle(style, painter->looks, painter->count, KEEPS_CURRENT) == KEEPS_CURRENT;
    painter->drawn[style] = kept ? KEEPS_CURRENT : DrawnStyle(style, painter->looks,
                                                                painter->count, PLAIN_STYLE);
}

void ResetPainter(Painter *painter, int32_t count)
{
    painter->count = count < MAX_PAINTED_STYLES ? count : MAX_PAINTED_STYLES;
    for (int32_t i = 0; i < painter->count; i++) {
        painter->open[i].clear();
        painter->looks[i].plain = 1;
        painter->looks[i].onBlanks = 0;
    }
    for (int32_t i = 0; i < painter->count; i++)
        SetDrawn(painter, i);
    painter->current = PLAIN_STYLE;
    painter->heldLead = 0;
    painter->runLength = 0;
    painter->blankLength = 0;
    painter->atLineStart = 1;
    painter->line = 1;
    painter->column = 0;
    painter->uncountedLength = 0;
    painter->plainText = painter->plainEnd = NULL;
}

void SetPaintStyle(Painter *painter, int32_t style, const std::string &open, int onBlanks)
{
    if (style < 0 || style >= painter->count)
        return;
    painter->open[style] = open;
    painter->looks[style].plain = open.empty();
    painter->looks[style].onBlanks = onBlanks;
    SetDrawn(painter, style);
}

/* --- writing bytes ------------------------------------------------------------ */

static void WriteTab(Painter *painter)
{
    static const char spaces[] = "                                                                ";
    uint64_t tabs = (uint64_t)painter->tabs;
    int n = painter->tabs - (int)(tabs & (tabs - 1) ? painter->column % tabs
                                                    : painter->column & (tabs - 1));
    int i = 0;
    if (painter->form == g_visibleText) {
        OutputWrite(painter->out, "\xe2\x86\x92", 3); /* an arrow */
        i = 1;
    }
    for (int chunk; i < n; i += chunk) {
        chunk = n - i < (int)sizeof spaces - 1 ? n - i : (int)sizeof spaces - 1;
        OutputWrite(painter->out, spaces, (size_t)chunk);
    }
    painter->column += (uint64_t)n;
}

/* A continuation row, under the line's text. */
static void Wrap(Painter *painter)
{
    OutputByte(painter->out, '\n');
    OutputWrite(painter->out, painter->wrapIndent.data(), painter->wrapIndent.size());
    painter->column = 0;
}

/* Whether all eight bytes of v are printable ASCII (0x20 to 0x7E): none
 * has its top bit, none is below 0x20, none is 0x7F. */
static inline int AllPrintable(uint64_t v)
{
    const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    uint64_t below = (v - 0x20 * ones) & ~v;
    uint64_t del = v ^ (0x7F * ones);
    del = (del - ones) & ~del;
    return ((v | below | del) & tops) == 0;
}

/* The characters among n bytes: those that are not UTF-8 continuations. */
static size_t CountCharacters(const char *text, size_t n)
{
    const uint64_t tops = 0x8080808080808080ull;
    size_t count = n, i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t v;
        memcpy(&v, text + i, 8);
        uint64_t continuations = v & ~(v << 1) & tops; /* 10xxxxxx */
        for (; continuations; continuations &= continuations - 1)
            count--;
    }
    for (; i < n; i++)
        count -= ((unsigned char)text[i] & 0xC0) == 0x80;
    return count;
}

/* Where the first tab of n bytes is; n if none. */
static size_t FindTab(const char *text, size_t n)
{
    const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    size_t i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t v;
        memcpy(&v, text + i, 8);
        v ^= '\t' * ones;
        uint64_t tabs = (v - ones) & ~v & tops; /* the lowest set bit is the first tab's */
        if (tabs)
            return i + (size_t)__builtin_ctzll(tabs) / 8;
    }
    for (; i < n; i++)
        if (text[i] == '\t')
            return i;
    return n;
}

/* The column counted up to the text written since it last was. */
static void CountColumn(Painter *painter)
{
    painter->column += CountCharacters(painter->uncounted, painter->uncountedLength);
    painter->uncountedLength = 0;
}

/* Text seen to hold no tab goes as it is, counted when a tab needs it. */
static void WriteExpanded(Painter *painter, const char *text, size_t length);
static inline void WriteTabbed(Painter *painter, const char *text, size_t length)
{
    if (text >= painter->plainText && text + length <= painter->plainEnd) {
        if (painter->uncountedLength == 0)
            painter->uncounted = text;
        else if (text != painter->uncounted + painter->uncountedLength)
            return WriteExpanded(painter, text, length);
        painter->uncountedLength += length;
        OutputWrite(painter->out, text, length);
        return;
    }
    WriteExpanded(painter, text, length);
}

/* Where tabs are all that is written otherwise and nothing wraps: the
 * text between them as it is. The column is needed only at a tab, so the
 * text before one is counted only then, however many runs it came in. */
static void __attribute__((noinline)) WriteExpanded(Painter *painter, const char *text,
                                                    size_t length)
{
    size_t at = 0;
    for (;;) {
        size_t to = at + FindTab(text + at, length - at);
        if (painter->uncountedLength && text + at != painter->uncounted + painter->uncountedLength)
            CountColumn(painter);
        if (painter->uncountedLength == 0)
            painter->uncounted = text + at;
        painter->uncountedLength += to - at;
        OutputWrite(painter->out, text + at, to - at);
        if (to == length)
            return;
        CountColumn(painter);
        WriteTab(painter);
        at = to + 1;
    }
}

/* Kept out of line: the sink's common path stays small. */
static void __attribute__((noinline)) WriteChangedText(Painter *painter, const char *text,
                                                       size_t length)
{
    const unsigned char *special = painter->special;
    size_t plain = 0, i = 0;
    if (painter->heldLead) {
        painter->heldLead = 0;
        if (length > 0 && IsC1Second(text[0])) {
            painter->form->write(painter, (unsigned char)text[0], 1);
            plain = i = 1;
        } else {
            OutputByte(painter->out, (char)0xC2);
            painter->column++;
        }
    }
    uint64_t wrapAt = painter->wrapAt;
    for (; i < length; i++) {
        /* Printable ASCII eight bytes at a time, where the form passes it
         * all and no row ends among them. */
        if (painter->asciiPlain)
            while (length - i >= 8 && (!wrapAt || painter->column + 8 <= wrapAt)) {
                uint64_t v;
                memcpy(&v, text + i, 8);
                if (!AllPrintable(v))
                    break;
                i += 8;
                painter->column += 8;
            }
        if (!wrapAt) {
            uint64_t column = painter->column;
            for (; i < length && !special[(unsigned char)text[i]]; i++)
                column += ((unsigned char)text[i] & 0xC0) != 0x80;
            painter->column = column;
        }
        if (i == length)
            break;
        unsigned char c = (unsigned char)text[i];
        int starts = (c & 0xC0) != 0x80; /* a character, not a UTF-8 continuation */
        if (wrapAt && starts && painter->column >= wrapAt) {
            OutputWrite(painter->out, text + plain, i - plain);
            plain = i;
            Wrap(painter);
        }
        if (!special[c]) {
            painter->column += starts;
            continue;
        }
        OutputWrite(painter->out, text + plain, i - plain);
        plain = i + 1;
        if (c == '\t')
            WriteTab(painter);
        else if (special[c] == PAINT_1252)
            Write1252(painter, c);
        else if (special[c] == PAINT_SPECIAL)
            painter->form->write(painter, c, 0);
        else if (i + 1 == length)
            painter->heldLead = 1; /* the next token may finish a control */
        else if (IsC1Second(text[i + 1])) {
            painter->form->write(painter, (unsigned char)text[i + 1], 1);
            plain = ++i + 1;
        } else {
            OutputByte(painter->out, (char)c);
            painter->column++;
        }
    }
    OutputWrite(painter->out, text + plain, length - plain);
}

/* A byte held back in case it began a control is plain text after all. */
static void ReleaseHeld(Painter *painter)
{
    if (painter->heldLead)
        OutputByte(painter->out, (char)0xC2);
    painter->heldLead = 0;
}

/* A run through the form's table, where no byte depends on where it
 * falls. */
static void __attribute__((noinline)) WriteFormedRun(Painter *painter, const char *text,
                                                     size_t length)
{
    const unsigned char *special = painter->special, *bytes = (const unsigned char *)text;
    size_t plain = 0, i = 0;
    for (;;) {
        while (i + 4 <= length &&
               !(special[bytes[i]] | special[bytes[i + 1]] | special[bytes[i + 2]] |
                 special[bytes[i + 3]]))
            i += 4;
        while (i < length && !special[bytes[i]])
            i++;
        if (i == length)
            break;
        OutputWrite(painter->out, text + plain, i - plain);
        painter->form->write(painter, bytes[i], 0);
        plain = ++i;
    }
    OutputWrite(painter->out, text + plain, length - plain);
}

/* Text is written a run at a time: the tokens of a line lie one after
 * another in the walk's buffer, and a run's bytes are written otherwise
 * (tabs, controls, wrapping) the same whether cut into tokens or not. */
static inline void FlushRun(Painter *painter)
{
    if (painter->runLength) {
        if (painter->tabsOnly)
            WriteTabbed(painter, painter->run, painter->runLength);
        else if (!painter->asIs)
            WriteChangedText(painter, painter->run, painter->runLength);
        else if (painter->form == g_rawText)
            OutputWrite(painter->out, painter->run, painter->runLength);
        else
            WriteFormedRun(painter, painter->run, painter->runLength);
    }
    painter->runLength = 0;
}

static inline void WriteText(Painter *painter, const char *text, size_t length)
{
    if (painter->runLength && text == painter->run + painter->runLength) {
        painter->runLength += length;
        return;
    }
    FlushRun(painter);
    painter->run = text;
    painter->runLength = length;
}

/* --- the sink ------------------------------------------------------------------ */

static void CloseSpan(Painter *painter)
{
    if (painter->current != PLAIN_STYLE)
        OutputWrite(painter->out, painter->close.data(), painter->close.size());
    painter->current = PLAIN_STYLE;
}

char *LineNumber(uint64_t line, int width, char *end)
{
    char *at = end;
    do {
        *--at = (char)('0' + line % 10);
        line /= 10;
    } while (line);
    while (end - at < width)
        *--at = ' ';
    return at;
}

static void StartLine(Painter *painter)
{
    painter->atLineStart = 0;
    painter->column = 0;
    painter->uncountedLength = 0;
    if (painter->gutter)
        painter->gutter(painter);
}

/* Held blanks go out after the span, or inside it when it goes on. */
static void WriteBlanks(Painter *painter, int closing)
{
    if (closing) {
        FlushRun(painter);
        ReleaseHeld(painter);
        CloseSpan(painter);
    }
    WriteText(painter, painter->blank, painter->blankLength);
    painter->blankLength = 0;
}

/* Every token but one that goes on with the run in the style drawn. */
static void __attribute__((noinline)) PaintPiece(Painter *painter, const char *text,
                                                 int32_t length, int32_t tokenStyle)
{
    if (painter->atLineStart)
        StartLine(painter);
    int style = DrawnStyle(tokenStyle, painter->looks, painter->count, painter->current);
    if (tokenStyle == STYLE_SPACE && style == painter->current && style != PLAIN_STYLE) {
        if (painter->blankLength && text != painter->blank + painter->blankLength)
            WriteBlanks(painter, 0);
        if (painter->blankLength == 0)
            painter->blank = text;
        painter->blankLength += (size_t)length;
        return;
    }
    if (painter->blankLength)
        WriteBlanks(painter, style != painter->current);
    if (style != painter->current) {
        FlushRun(painter);
        ReleaseHeld(painter); /* an escape between the two bytes breaks the control */
        if (style == PLAIN_STYLE || !painter->openCloses)
            CloseSpan(painter);
        if (style != PLAIN_STYLE)
            OutputWrite(painter->out, painter->open[style].data(), painter->open[style].size());
        painter->current = style;
    }
    WriteText(painter, text, (size_t)length);
}

/* The common cases, each what PaintPiece would do: raw text going on in
 * the style drawn; blanks in a span, held back to see whether it goes on;
 * and the span going on after them, blanks and all. */
static inline void PaintOne(Painter *painter, const char *text, int32_t length, int32_t style)
{
    if ((uint32_t)style < (uint32_t)painter->count) {
        int drawn = painter->drawn[style];
        int current = painter->current;
        int same = drawn == current || drawn == KEEPS_CURRENT;
        if (style == STYLE_SPACE && same && current != PLAIN_STYLE) {
            if (painter->blankLength == 0)
                painter->blank = text;
            else if (text != painter->blank + painter->blankLength)
                return PaintPiece(painter, text, length, style);
            painter->blankLength += (size_t)length;
            return;
        }
        const char *runEnd = painter->run + painter->runLength;
        if (same && painter->runLength) {
            if (painter->blankLength == 0 && text == runEnd) {
                painter->runLength += (size_t)length;
                return;
            }
            if (painter->blankLength && painter->blank == runEnd &&
                text == runEnd + painter->blankLength) {
                painter->runLength += painter->blankLength + (size_t)length;
                painter->blankLength = 0;
                return;
            }
        }
    }
    PaintPiece(painter, text, length, style);
}

static void PaintToken(void *context, const TokenView *token)
{
    PaintOne((Painter *)context, token->text, token->length, token->style);
}

static void PaintTokens(void *context, const char *text, const MeasuredToken *tokens,
                        int32_t count)
{
    Painter *painter = (Painter *)context;
    if (painter->tabsOnly) {
        /* One look for a tab over all of them, not one a run. */
        size_t total = 0;
        for (int32_t i = 0; i < count; i++)
            total += (size_t)tokens[i].length;
        const char *tab = (const char *)memchr(text, '\t', total);
        painter->plainText = text;
        painter->plainEnd = tab ? tab : text + total;
    }
    for (int32_t i = 0; i < count; i++) {
        PaintOne(painter, text, tokens[i].length, tokens[i].style);
        text += tokens[i].length;
    }

}

static void PaintLineEnd(void *context, const char *lineBreak, int32_t length)
{
    Painter *painter = (Painter *)context;
    /* Outside any span, with nothing around the line, its break goes on
     * with the run: a stretch of such lines is written at once. */
    if (painter->asIs && painter->form == g_rawText && painter->current == PLAIN_STYLE &&
        painter->blankLength == 0 && painter->gutter == NULL && painter->endLine == NULL &&
        length > 0) {
        if (painter->runLength && lineBreak == painter->run + painter->runLength)
            painter->runLength += (size_t)length;
        else {
            FlushRun(painter);
            painter->run = lineBreak;
            painter->runLength = (size_t)length;
        }
        painter->atLineStart = 1;
        painter->line++;
        return;
    }
    if (painter->atLineStart && length > 0)
        StartLine(painter);
    if (painter->blankLength)
        WriteBlanks(painter, 1);
    FlushRun(painter);
    ReleaseHeld(painter);
    CloseSpan(painter);
    if (painter->endLine)
        painter->endLine(painter, lineBreak, length);
    OutputWrite(painter->out, lineBreak, (size_t)length);
    painter->atLineStart = 1;
    painter->line++;
}

static void PaintWaiting(void *context)
{
    Painter *painter = (Painter *)context;
    if (painter->blankLength)
        WriteBlanks(painter, 1); /* their bytes are about to go */
    FlushRun(painter);
    if (painter->uncountedLength)
        CountColumn(painter);
    painter->plainText = painter->plainEnd = NULL; /* the text moves */
    OutputFlush(painter->out);
}

WalkSink PaintSink(Painter *painter)
{
    return WalkSink{PaintToken, PaintLineEnd, PaintWaiting, painter, &painter->out->failed,
                    PaintTokens, NULL};
}

void EndPainting(Painter *painter)
{
    if (painter->blankLength)
        WriteBlanks(painter, 1);
    FlushRun(painter);
    ReleaseHeld(painter);
    CloseSpan(painter);
}
