/* The shared sink: spans, the gutter, tabs and the ways of writing text. */
#include "render/paint.h"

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
    painter->column++;
}

static void WriteHtmlByte(Painter *painter, unsigned char c, int)
{
    painter->column++;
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

static TextForm s_forms[3];

/* Built once, when the first painter starts. */
static void PrepareForms(void)
{
    if (s_forms[1].write)
        return;
    TextForm *terminal = &s_forms[1], *html = &s_forms[2];
    terminal->write = WriteTerminalByte;
    html->write = WriteHtmlByte;
    for (int c = 0; c < 0x20; c++)
        terminal->special[c] = html->special[c] = PAINT_SPECIAL;
    terminal->special[0x7F] = html->special[0x7F] = PAINT_SPECIAL;
    terminal->special['\t'] = html->special['\t'] = 0; /* a tab is the painter's */
    terminal->special[0xC2] = PAINT_LEAD;
    for (unsigned char c : {'&', '<', '>', '"'})
        html->special[c] = PAINT_SPECIAL;
}

const TextForm *const g_rawText = &s_forms[0];
const TextForm *const g_terminalText = &s_forms[1];
const TextForm *const g_htmlText = &s_forms[2];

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
        painter->special['\t'] = PAINT_SPECIAL;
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
    painter->atLineStart = 1;
    painter->line = 1;
    painter->column = 0;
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
    int n = painter->tabs - (int)(painter->column % (uint64_t)painter->tabs);
    for (int i = 0; i < n; i++)
        OutputByte(painter->out, ' ');
    painter->column += (uint64_t)n;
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
    int columns = painter->tabs > 0; /* only tabs need them */
    for (; i < length; i++) {
        unsigned char c = (unsigned char)text[i];
        if (!special[c]) {
            /* Columns count characters: UTF-8 continuation bytes add none. */
            if (columns)
                painter->column += (c & 0xC0) != 0x80;
            continue;
        }
        OutputWrite(painter->out, text + plain, i - plain);
        plain = i + 1;
        if (c == '\t')
            WriteTab(painter);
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

/* Text is written a run at a time: the tokens of a line lie one after
 * another in the walk's buffer, and those drawn alike go out together, as
 * they are when nothing in them is written otherwise. */
static inline void FlushRun(Painter *painter)
{
    if (painter->runLength == 0)
        return;
    if (painter->form == g_rawText && painter->tabs == 0)
        OutputWrite(painter->out, painter->run, painter->runLength);
    else
        WriteChangedText(painter, painter->run, painter->runLength);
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
    if (painter->gutter)
        painter->gutter(painter);
}

/* Every token but one that goes on with the run in the style drawn. */
static void __attribute__((noinline)) PaintPiece(Painter *painter, const char *text,
                                                 int32_t length, int32_t tokenStyle)
{
    if (painter->atLineStart)
        StartLine(painter);
    int style = DrawnStyle(tokenStyle, painter->looks, painter->count, painter->current);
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

static inline void PaintOne(Painter *painter, const char *text, int32_t length, int32_t style)
{
    /* The common case: the run goes on, drawn as it is. */
    if ((uint32_t)style < (uint32_t)painter->count && painter->runLength &&
        text == painter->run + painter->runLength &&
        (painter->drawn[style] == painter->current || painter->drawn[style] == KEEPS_CURRENT)) {
        painter->runLength += (size_t)length;
        return;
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
    if (count <= 0)
        return;
    PaintOne(painter, text, tokens[0].length, tokens[0].style);
    text += tokens[0].length;
    /* The tokens lie one after another, so after the first the run always
     * goes on where the next begins: only the style decides. */
    size_t run = painter->runLength;
    for (int32_t i = 1; i < count; i++) {
        uint32_t style = (uint32_t)tokens[i].style;
        if (style < (uint32_t)painter->count && (painter->drawn[style] == painter->current ||
                                                 painter->drawn[style] == KEEPS_CURRENT)) {
            run += (size_t)tokens[i].length;
        } else {
            painter->runLength = run;
            PaintPiece(painter, text, tokens[i].length, (int32_t)style);
            run = painter->runLength;
        }
        text += tokens[i].length;
    }
    painter->runLength = run;
}

static void PaintLineEnd(void *context, const char *lineBreak, int32_t length)
{
    Painter *painter = (Painter *)context;
    if (painter->atLineStart && length > 0)
        StartLine(painter);
    FlushRun(painter);
    ReleaseHeld(painter);
    CloseSpan(painter);
    OutputWrite(painter->out, lineBreak, (size_t)length);
    painter->atLineStart = 1;
    painter->line++;
}

static void PaintWaiting(void *context)
{
    Painter *painter = (Painter *)context;
    FlushRun(painter);
    OutputFlush(painter->out);
}

WalkSink PaintSink(Painter *painter)
{
    return WalkSink{PaintToken, PaintLineEnd, PaintWaiting, painter, &painter->out->failed,
                    PaintTokens};
}

void EndPainting(Painter *painter)
{
    FlushRun(painter);
    ReleaseHeld(painter);
    CloseSpan(painter);
}
