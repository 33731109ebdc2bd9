/* The shared sink: spans, line numbers, tabs and the ways of writing text. */
#include "render/paint.h"

void ResetPainter(Painter *painter, int32_t count)
{
    painter->count = count < MAX_PAINTED_STYLES ? count : MAX_PAINTED_STYLES;
    for (int32_t i = 0; i < painter->count; i++) {
        painter->open[i].clear();
        painter->looks[i].plain = 1;
        painter->looks[i].onBlanks = 0;
    }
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
}

/* --- writing bytes ------------------------------------------------------------ */

/* 1 for bytes the terminal form looks at, 2 for those the page writes
 * otherwise, 4 for a tab (written otherwise when tabs expand). */
static unsigned char s_special[256];

static void PrepareSpecial(void)
{
    if (s_special['\t'])
        return;
    for (int c = 0; c < 0x20; c++)
        s_special[c] = 1 | 2;
    s_special[0x7F] = 1 | 2;
    s_special['\t'] = 4;
    s_special['&'] = s_special['<'] = s_special['>'] = s_special['"'] = 2;
    s_special[0xC2] = 1; /* it may begin a C1 control */
}

/* The second byte of a C1 control in UTF-8 (U+0080 to U+009F), which some
 * terminals obey as they do ESC and its followers. */
static int IsC1Second(char c) { return (unsigned char)c >= 0x80 && (unsigned char)c <= 0x9F; }

static void WriteC1(Painter *painter, unsigned char second)
{
    static const char hex[] = "0123456789ABCDEF";
    char shown[8] = {'<', 'U', '+', '0', '0', hex[second >> 4], hex[second & 15], '>'};
    OutputWrite(painter->out, shown, sizeof shown);
    painter->column += sizeof shown;
}

static void WriteSpecial(Painter *painter, unsigned char c)
{
    Output *out = painter->out;
    if (c == '\t' && painter->tabs > 0) {
        int n = painter->tabs - (int)(painter->column % (uint64_t)painter->tabs);
        for (int i = 0; i < n; i++)
            OutputByte(out, ' ');
        painter->column += (uint64_t)n;
        return;
    }
    painter->column++;
    if (c == '\t') {
        OutputByte(out, '\t');
    } else if (painter->text == TEXT_TERMINAL) {
        char caret[2] = {'^', (char)(c == 0x7F ? '?' : c + '@')};
        OutputWrite(out, caret, 2);
    } else if (c < 0x20 || c == 0x7F) {
        /* The control pictures: U+2400 + c, U+2421 for DEL. */
        unsigned code = c == 0x7F ? 0x2421 : 0x2400 + c;
        char picture[3] = {(char)(0xE0 | code >> 12), (char)(0x80 | (code >> 6 & 0x3F)),
                           (char)(0x80 | (code & 0x3F))};
        OutputWrite(out, picture, 3);
    } else {
        const char *entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
        OutputText(out, entity);
    }
}

/* Kept out of line: the sink's common path stays small. */
static void __attribute__((noinline)) WriteChangedText(Painter *painter, const char *text,
                                                       size_t length)
{
    unsigned char mask = (unsigned char)((painter->text == TEXT_TERMINAL ? 1 : 0) |
                                         (painter->text == TEXT_HTML ? 2 : 0) |
                                         (painter->tabs ? 4 : 0));
    size_t plain = 0, i = 0;
    if (painter->heldLead) {
        painter->heldLead = 0;
        if (length > 0 && IsC1Second(text[0])) {
            WriteC1(painter, (unsigned char)text[0]);
            plain = i = 1;
        } else
            OutputByte(painter->out, (char)0xC2);
    }
    for (; i < length; i++) {
        unsigned char c = (unsigned char)text[i];
        if (!(s_special[c] & mask)) {
            /* Columns count characters: UTF-8 continuation bytes add none. */
            painter->column += (c & 0xC0) != 0x80;
            continue;
        }
        OutputWrite(painter->out, text + plain, i - plain);
        plain = i + 1;
        if (c != 0xC2)
            WriteSpecial(painter, c);
        else if (i + 1 == length)
            painter->heldLead = 1; /* the next token may finish a control */
        else if (IsC1Second(text[i + 1])) {
            WriteC1(painter, (unsigned char)text[i + 1]);
            plain = ++i + 1;
        } else
            OutputByte(painter->out, (char)c);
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

/* Raw text is written a run at a time: the tokens of a line lie one after
 * another in the walk's buffer. */
static inline void FlushRun(Painter *painter)
{
    if (painter->runLength)
        OutputWrite(painter->out, painter->run, painter->runLength);
    painter->runLength = 0;
}

static inline void WriteText(Painter *painter, const char *text, size_t length)
{
    if (painter->text == TEXT_RAW && painter->tabs == 0) {
        if (painter->runLength && text == painter->run + painter->runLength) {
            painter->runLength += length;
            return;
        }
        FlushRun(painter);
        painter->run = text;
        painter->runLength = length;
    } else
        WriteChangedText(painter, text, length);
}

/* --- the sink ------------------------------------------------------------------ */

static void CloseSpan(Painter *painter)
{
    if (painter->current != PLAIN_STYLE)
        OutputWrite(painter->out, painter->close.data(), painter->close.size());
    painter->current = PLAIN_STYLE;
}

/* The line's number in decimal, right-aligned in at least width places;
 * returns where it starts in the room's end. */
static char *LineNumber(uint64_t line, int width, char *end)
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
    if (painter->numbers == 0)
        return;
    Output *out = painter->out;
    char room[24], *end = room + sizeof room;
    switch (painter->numbers) {
    case 1: {
        char *number = LineNumber(painter->line, 4, end);
        OutputText(out, "\x1b[0;2m");
        OutputWrite(out, number, (size_t)(end - number));
        OutputText(out, "\x1b[0m  ");
        break;
    }
    case 2: {
        char *number = LineNumber(painter->line, 4, end);
        OutputWrite(out, number, (size_t)(end - number));
        OutputText(out, "  ");
        break;
    }
    case 3: {
        /* The number is the anchor's generated content: not copied with the code. */
        char *number = LineNumber(painter->line, 0, end);
        size_t digits = (size_t)(end - number);
        OutputText(out, "<a class=\"gs-ln\" id=\"L");
        OutputWrite(out, number, digits);
        OutputText(out, "\" href=\"#L");
        OutputWrite(out, number, digits);
        OutputText(out, "\" data-line=\"");
        OutputWrite(out, number, digits);
        OutputText(out, "\"></a>");
        break;
    }
    case 4: {
        /* No style sheet to draw the number: it is text none can select. */
        char *number = LineNumber(painter->line, 0, end);
        size_t digits = (size_t)(end - number);
        OutputText(out, "<a id=\"L");
        OutputWrite(out, number, digits);
        OutputText(out, "\" href=\"#L");
        OutputWrite(out, number, digits);
        OutputText(out, "\" style=\"display:inline-block;min-width:3ch;margin-right:2ch;"
                        "text-align:right;text-decoration:none;color:inherit;opacity:0.6;"
                        "user-select:none;-webkit-user-select:none\">");
        OutputWrite(out, number, digits);
        OutputText(out, "</a>");
        break;
    }
    }
}

static void PaintToken(void *context, const TokenView *token)
{
    Painter *painter = (Painter *)context;
    if (painter->atLineStart)
        StartLine(painter);
    int style = DrawnStyle(token->style, painter->looks, painter->count, painter->current);
    if (style != painter->current) {
        FlushRun(painter);
        ReleaseHeld(painter); /* an escape between the two bytes breaks the control */
        if (style == PLAIN_STYLE || !painter->openCloses)
            CloseSpan(painter);
        if (style != PLAIN_STYLE)
            OutputWrite(painter->out, painter->open[style].data(), painter->open[style].size());
        painter->current = style;
    }
    WriteText(painter, token->text, (size_t)token->length);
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
    PrepareSpecial();
    return WalkSink{PaintToken, PaintLineEnd, PaintWaiting, painter, &painter->out->failed, NULL};
}

void EndPainting(Painter *painter)
{
    FlushRun(painter);
    ReleaseHeld(painter);
    CloseSpan(painter);
}
