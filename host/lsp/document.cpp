/* Documents: their lines, the edits of the client, and the lexing of each
 * line through the module as the walk does it. */
#include "lsp/document.h"

#include "input/walk.h"
#include "lsp/positions.h"

/* Splits text into lines at the protocol's breaks, appended to lines. */
static void SplitLines(const std::string &text, std::vector<DocumentLine> *lines)
{
    size_t begin = 0;
    for (;;) {
        size_t at = text.find_first_of("\r\n", begin);
        DocumentLine line;
        line.state = 0;
        line.commentIndex = 0;
        if (at == std::string::npos) {
            line.text.assign(text, begin, std::string::npos);
            line.lineBreak = BREAK_NONE;
            lines->push_back(std::move(line));
            return;
        }
        line.text.assign(text, begin, at - begin);
        int crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        line.lineBreak = crlf ? BREAK_CRLF : text[at] == '\r' ? BREAK_CR : BREAK_LF;
        lines->push_back(std::move(line));
        begin = at + (crlf ? 2 : 1);
    }
}

static const char *const k_breaks[] = {"", "\n", "\r\n", "\r"};

/* Lexes the line from the state it starts in; leaves in state and
 * commentIndex the state the next line starts in. */
static void LexLine(const Document *document, DocumentLine *line, int32_t *state,
                    int32_t *commentIndex)
{
    line->state = *state;
    line->commentIndex = *commentIndex;
    line->tokens.clear();
    const Language *language = document->language;
    if (language == NULL)
        return;
    const char *text = line->text.data();
    /* A line longer than the module's lengths is lexed up to there. */
    int32_t length = line->text.size() < 0x7FFFFFFF ? (int32_t)line->text.size() : 0x7FFFFFFF;
    ColumnCursor cursor = {0, 0};
    int32_t runStyle = -1, runStart = 0;
    uint16_t type = 0, modifiers = 0;
    auto endRun = [&](int32_t end) {
        if (runStyle < 0 || !TokenOfStyle(language, runStyle, &type, &modifiers))
            return;
        AdvanceToByte(text, (size_t)length, document->encoding, &cursor, (size_t)runStart);
        uint32_t start = cursor.units;
        AdvanceToByte(text, (size_t)length, document->encoding, &cursor, (size_t)end);
        if (cursor.units > start)
            line->tokens.push_back(LineToken{start, cursor.units - start, type, modifiers});
    };
    int32_t at = 0;
    while (at < length) {
        int32_t style;
        int32_t n = MeasureToken(language, text, length, at, &style, state, commentIndex);
        if (style != runStyle) {
            endRun(at);
            runStyle = style;
            runStart = at;
        }
        at += n;
    }
    endRun(at);
    EndLineState(language, state, commentIndex);
}

/* Lexes from line first on, in the state it starts in; past last, stops
 * at the first line that starts in the state it had. */
static void LexFrom(Document *document, size_t first, size_t last)
{
    std::vector<DocumentLine> &lines = document->lines;
    int32_t state = lines[first].state, commentIndex = lines[first].commentIndex;
    for (size_t i = first; i < lines.size(); i++) {
        if (i > last && lines[i].state == state && lines[i].commentIndex == commentIndex)
            return;
        LexLine(document, &lines[i], &state, &commentIndex);
        document->lexed++;
    }
}

void SetDocumentText(Document *document, const std::string &text)
{
    document->lines.clear();
    SplitLines(text, &document->lines);
    RelexDocument(document);
}

void RelexDocument(Document *document)
{
    document->lines[0].state = 0;
    document->lines[0].commentIndex = 0;
    LexFrom(document, 0, document->lines.size());
}

/* The byte offset of a position in its line; -1 past the last line. */
static int ByteOf(const Document *document, DocumentPosition position, size_t *byte)
{
    if (position.line >= document->lines.size())
        return -1;
    const std::string &text = document->lines[position.line].text;
    *byte = ByteOfColumn(text.data(), text.size(), document->encoding, position.character);
    return 0;
}

int ChangeDocument(Document *document, DocumentPosition from, DocumentPosition to,
                   const std::string &text)
{
    std::vector<DocumentLine> &lines = document->lines;
    /* The end of the document: the end of its last line. */
    for (DocumentPosition *end : {&from, &to})
        if (end->line == lines.size() && end->character == 0) {
            end->line--;
            end->character = 0xFFFFFFFF;
        }
    size_t fromByte, toByte;
    if (ByteOf(document, from, &fromByte) != 0 || ByteOf(document, to, &toByte) != 0)
        return -1;
    if (to.line < from.line || (to.line == from.line && toByte < fromByte)) {
        std::swap(from, to);
        std::swap(fromByte, toByte);
    }
    /* The lines the change touches, made again from their text. A "\r"
     * ending the line before may join a "\n" the change begins with. */
    size_t first = from.line, last = to.line;
    std::string joined;
    if (first > 0 && lines[first - 1].lineBreak == BREAK_CR) {
        first--;
        joined = lines[first].text + "\r";
    }
    joined.append(lines[from.line].text, 0, fromByte);
    joined += text;
    joined.append(lines[last].text, toByte, std::string::npos);
    joined += k_breaks[lines[last].lineBreak];
    std::vector<DocumentLine> made;
    SplitLines(joined, &made);
    /* The split gives an empty last line after a final break, which the
     * next line stands for, unless the text ended there. */
    if (made.size() > 1 && made.back().text.empty() && made.back().lineBreak == BREAK_NONE &&
        lines[last].lineBreak != BREAK_NONE)
        made.pop_back();
    int32_t state = lines[first].state, commentIndex = lines[first].commentIndex;
    made[0].state = state;
    made[0].commentIndex = commentIndex;
    size_t count = made.size();
    lines.erase(lines.begin() + (long)first + 1, lines.begin() + (long)last + 1);
    lines[first] = std::move(made[0]);
    lines.insert(lines.begin() + (long)first + 1, std::make_move_iterator(made.begin() + 1),
                 std::make_move_iterator(made.end()));
    LexFrom(document, first, first + count - 1);
    return 0;
}

std::string DocumentText(const Document *document)
{
    std::string text;
    for (const DocumentLine &line : document->lines) {
        text += line.text;
        text += k_breaks[line.lineBreak];
    }
    return text;
}
