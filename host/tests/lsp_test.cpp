// The language server: its documents re-lexed only as far as an edit
// reaches, columns in each encoding, and the protocol's cases through the
// real binary (framing, errors, encodings, exit codes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/document.h"
#include "lsp/framing.h"
#include "lsp/message.h"
#include "tool_fixture.h"

namespace {

// A lexer of the module's shape: "{" opens a comment that "}" closes, on
// any later line; "kw" is a keyword; words are parted by blanks.
void GENSYN_CALL ToyToken(Token *token, int32_t *state, int32_t *commentIndex)
{
    // One call yields one token, starting at token->start and ending within this line. Only *state
    // crosses from line to line, and that is what makes it possible to compare the state a line
    // starts in before and after an edit.
    const char *s = token->line->text + token->start;
    int32_t avail = token->line->length - token->start;
    *commentIndex = 0;
    // The state is tested first, so a line that starts inside a comment is taken as comment
    // whatever its first byte is, even when the line is empty.
    if (*state == LEX_IN_COMMENT || s[0] == '{') {
        // On a fresh comment the scan begins after the "{"; on a continued one it begins at the
        // first byte, which may itself be the "}". For "}" alone, n goes 0, then 1, and the
        // comment ends there.
        int32_t n = *state == LEX_IN_COMMENT ? 0 : 1;
        *state = LEX_IN_COMMENT;
        while (n < avail && s[n] != '}')
            n++;
        // Without a "}" the token takes the rest of the line and the state stays LEX_IN_COMMENT,
        // so the next line goes on with the comment. With one, the brace belongs to the comment:
        // "{ b}" gives length 4 and state 4.
        if (n < avail) {
            n++;
            *state = 4;
        }
        token->style = STYLE_COMMENT;
        token->length = n;
        return;
    }
    // Each blank is a token of its own and leaves *state alone, so a line that ends in "kw " still
    // hands on the keyword's state.
    if (s[0] == ' ') {
        token->style = STYLE_SPACE;
        token->length = 1;
        return;
    }
    int32_t n = 0;
    // A word also stops at "{", so "a{b}" gives the word "a" and then a comment. The first byte is
    // neither a blank nor "{" here, so a word is at least one byte long.
    while (n < avail && s[n] != ' ' && s[n] != '{')
        n++;
    // A keyword leaves state 3 and another word state 4. A line that comes to end in "kw"
    // therefore changes the state the next line starts in, which is what the KeywordEndsALine case
    // depends on: two lines are lexed, not one.
    bool keyword = n == 2 && s[0] == 'k' && s[1] == 'w';
    token->style = keyword ? STYLE_KEYWORD : STYLE_OTHER;
    *state = keyword ? 3 : 4;
    token->length = n;
}

Language ToyLanguage()
{
    // Fields not set below stay zero or null.
    Language language = {};
    language.getToken = ToyToken;
    language.styleCount = STYLE_COUNT;
    language.lineEnds.endEmpty = {0}; // its comment closes, so spans lines
    return language;
}

// Writes "line:start+length" for each token, then "c" for type 0 (a comment) or "k" for other
// types, which with the toy lexer means a keyword. Plain words and blanks do not show up in the
// expected strings, because the document keeps no tokens for them.
std::string Tokens(const Document &document)
{
    std::string out;
    for (size_t i = 0; i < document.lines.size(); i++)
        for (const LineToken &token : document.lines[i].tokens)
            out += std::to_string(i) + ":" + std::to_string(token.start) + "+" +
                   std::to_string(token.length) + (token.type == 0 ? "c " : "k ");
    return out;
}

struct RelexCase {
    const char *name;
    const char *text;
    // Line and character, both from 0; the two are equal when text is only inserted. A line one
    // past the last is the document's end, as in AtTheEnd, where {2, 0} in the two lines of "a\nb"
    // puts the text after "b".
    DocumentPosition from, to;
    const char *insert;
    uint64_t lexed; // lines lexed for the change
    const char *after;
};

// Ten lines unless said; the change's lines, and those after it until one
// starts in the state it started in before.
const RelexCase kRelexCases[] = {
    {"InsideALine", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", {4, 1}, {4, 1}, "x", 1,
     "a\nb\nc\nd\nex\nf\ng\nh\ni\nj"},
    {"CommentOpened", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", {2, 0}, {2, 0}, "{", 8,
     "a\nb\n{c\nd\ne\nf\ng\nh\ni\nj"},
    // Closing the comment early: its old end line starts in the old state
    // again after it, so the lexing stops there.
    {"CommentClosedEarly", "a\n{ b\nc\nd }\ne\nf\ng\nh\ni\nj", {1, 3}, {1, 3}, "}", 3,
     "a\n{ b}\nc\nd }\ne\nf\ng\nh\ni\nj"},
    {"LinesInserted", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", {5, 0}, {5, 0}, "p\nq\n", 3,
     "a\nb\nc\nd\ne\np\nq\nf\ng\nh\ni\nj"},
    {"LinesJoined", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", {3, 1}, {6, 0}, "", 1,
     "a\nb\nc\ndg\nh\ni\nj"},
    {"KeywordEndsALine", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", {4, 0}, {4, 1}, "kw", 2,
     "a\nb\nc\nd\nkw\nf\ng\nh\ni\nj"},
    {"AtTheEnd", "a\nb", {2, 0}, {2, 0}, "\nc", 2, "a\nb\nc"},
    {"BreaksKept", "a\r\nb\rc\n", {1, 1}, {1, 1}, "x", 1, "a\r\nbx\rc\n"},
    // A "\r" before the change and the "\n" it begins with are one break.
    {"CarriageReturnJoined", "a\rb", {1, 0}, {1, 0}, "\n", 2, "a\r\nb"},
};

class Relex : public ::testing::TestWithParam<RelexCase> {};

// Makes one change to a lexed document, then checks the text, the number of lines lexed for it,
// and the tokens against a second document that is given the final text at once. The count alone
// would also pass if stale tokens were kept.
TEST_P(Relex, StopsAtTheFirstLineThatStartsAsBefore)
{
    const RelexCase &c = GetParam();
    Language language = ToyLanguage();
    Document document;
    document.language = &language;
    document.encoding = 1; // UTF-16
    document.lexed = 0;
    SetDocumentText(&document, c.text);
    // Setting the text lexes as well, so the count is cleared again here to cover the change
    // alone.
    document.lexed = 0;
    // A refused change would make the checks below meaningless, so the test stops here.
    ASSERT_EQ(ChangeDocument(&document, c.from, c.to, c.insert), 0);
    EXPECT_EQ(DocumentText(&document), c.after);
    EXPECT_EQ(document.lexed, c.lexed);
    // Whatever was skipped, the tokens are those of lexing it whole.
    Document whole;
    whole.language = &language;
    whole.encoding = 1;
    SetDocumentText(&whole, c.after);
    EXPECT_EQ(Tokens(document), Tokens(whole));
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lsp, Relex, ::testing::ValuesIn(kRelexCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Run without a language, so this covers the handling of positions and text and no lexing by a
// module.
TEST(LspDocument, RefusesAChangePastItsEnd)
{
    Document document;
    document.language = NULL;
    document.encoding = 1;
    SetDocumentText(&document, "a\nb");
    EXPECT_EQ(ChangeDocument(&document, {3, 0}, {3, 0}, "x"), -1);
    // A character past the end of its line is the line's end.
    EXPECT_EQ(ChangeDocument(&document, {0, 99}, {0, 99}, "x"), 0);
    // Shows both results at once: the refused "x" left nothing behind, and the accepted one went
    // before the line break, not after it.
    EXPECT_EQ(DocumentText(&document), "ax\nb");
}

struct ColumnCase {
    // 0 counts bytes, 1 units of UTF-16 and 2 code points. The second "kw" of the first line shows
    // the difference: "é kw 😀 " before it is 11 bytes, 8 units or 7 code points.
    int encoding;
    const char *line;
    const char *tokens;
};

// "é" is 2 bytes, 1 unit of UTF-16; "😀" 4 bytes, 2 units of UTF-16, one
// code point; a stray byte counts as one character.
const ColumnCase kColumnCases[] = {
    {0, "\xc3\xa9 kw \xf0\x9f\x98\x80 kw", "0:3+2k 0:11+2k "},
    {1, "\xc3\xa9 kw \xf0\x9f\x98\x80 kw", "0:2+2k 0:8+2k "},
    {2, "\xc3\xa9 kw \xf0\x9f\x98\x80 kw", "0:2+2k 0:7+2k "},
    {1, "\xff kw {\xc3\xa9}", "0:2+2k 0:5+3c "},
};

// The lexer works in bytes, while the document's tokens must be in the encoding's columns, lengths
// included: "{é}" is 4 bytes but 3 units of UTF-16.
TEST(LspDocument, ColumnsInEachEncoding)
{
    Language language = ToyLanguage();
    for (const ColumnCase &c : kColumnCases) {
        Document document;
        document.language = &language;
        document.encoding = c.encoding;
        SetDocumentText(&document, c.line);
        EXPECT_EQ(Tokens(document), c.tokens) << c.line << " in encoding " << c.encoding;
    }
}

// Messages through the real binary.

std::string Frame(const std::string &body)
{
    // The length counts the bytes of the body, not its characters, which matters once a message
    // holds "é".
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The params are JSON text and are pasted in as they stand, so a case can send params of the wrong
// kind.
std::string Request(int id, const std::string &method, const std::string &params = "{}")
{
    return Frame("{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"" + method +
                 "\",\"params\":" + params + "}");
}

// With no id there is nothing to answer, so a notification adds nothing to a case's expected
// answers, even when it fails.
std::string Notification(const std::string &method, const std::string &params = "{}")
{
    return Frame("{\"jsonrpc\":\"2.0\",\"method\":\"" + method + "\",\"params\":" + params + "}");
}

// Ids 1 and 99 belong to these two messages; the cases number their own requests from 2. Both
// strings are built at start-up in the order they are defined, so they must stand above the tables
// that join them.
const std::string kInitialize = Request(1, "initialize", "{\"capabilities\":{}}");
const std::string kEnd = Request(99, "shutdown") + Notification("exit");

// Opens the one document that kTokens asks about; the two must name the same uri. Building the
// params through Json escapes the line breaks and quotes of the text.
std::string OpenCish(const std::string &text)
{
    return Notification("textDocument/didOpen",
                        Json{{"textDocument",
                              {{"uri", "file:///w/a.c"}, {"languageId", "c"}, {"version", 1},
                               {"text", text}}}}
                            .dump());
}

// What the server wrote, message by message; every byte of its output must
// belong to one.
std::vector<Json> Messages(const std::string &out)
{
    std::vector<Json> messages;
    size_t at = 0;
    while (at < out.size()) {
        size_t blank = out.find("\r\n\r\n", at);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the loop is left below, before the length is read from something that is not a
        // header.
        EXPECT_EQ(out.compare(at, 16, "Content-Length: "), 0) << "not a message: " << out.substr(at);
        if (blank == std::string::npos || out.compare(at, 16, "Content-Length: ") != 0)
            break;
        // "Content-Length: " is 16 bytes, so the digits lie between at + 16 and the blank line.
        // For "Content-Length: 2\r\n\r\n{}" blank is 17, the body starts at 21 and the next
        // message at 23.
        size_t length = std::stoul(out.substr(at + 16, blank - at - 16));
        messages.push_back(Json::parse(out.substr(blank + 4, length)));
        at = blank + 4 + length;
    }
    return messages;
}

// "id:code" for each response (code 0 for a result), in order.
std::string Answers(const std::vector<Json> &messages)
{
    std::string said;
    for (const Json &m : messages) {
        // A message with no id is a notification from the server, such as published diagnostics,
        // and one with both an id and a method is a request of its own. Neither answers the
        // client.
        if (!m.contains("id") || m.contains("method"))
            continue;
        // The id is null when the server could not read one from the message, as when the body is
        // not JSON.
        std::string id = m["id"].is_null() ? "null" : m["id"].dump();
        said += id + ":" + (m.contains("error") ? m["error"]["code"].dump() : "0") + " ";
    }
    return said;
}

// One whole session: all the client sends, the answers in order, and how the process ends.
struct ProtocolCase {
    const char *name;
    std::string input;
    const char *answers;
    // 0 when a shutdown came before the exit; 1 when the exit came without one or the input simply
    // ended.
    int status;
};

// Must name the uri that OpenCish opens. The cases that send it without opening the document first
// expect an error.
const std::string kTokens = "{\"textDocument\":{\"uri\":\"file:///w/a.c\"}}";

// Most cases put a fault between kInitialize and a good ending, so the later answers also show
// that the server recovered. In LengthTooShort, 5 bytes cut the body to "{\"jso", which is
// answered with -32700; the 12 bytes left over are passed by until the next header, as in
// BytesBeforeAHeader. A header with no usable length gets no answer at all.
const ProtocolCase kProtocolCases[] = {
    {"ShutdownThenExit", kInitialize + kEnd, "1:0 99:0 ", 0},
    {"ExitWithoutShutdown", kInitialize + Notification("exit"), "1:0 ", 1},
    {"EndOfInput", kInitialize, "1:0 ", 1},
    {"NotJson", kInitialize + Frame("{\"jsonrpc\":") + Request(2, "shutdown"), "1:0 null:-32700 2:0 ", 0},
    {"NotAnObject", kInitialize + Frame("[1,2]") + kEnd, "1:0 null:-32600 99:0 ", 0},
    {"WrongVersion", kInitialize + Frame("{\"jsonrpc\":\"1.0\",\"id\":5,\"method\":\"shutdown\"}") + kEnd,
     "1:0 5:-32600 99:0 ", 0},
    {"UnknownMethod", kInitialize + Request(2, "textDocument/hover") + kEnd, "1:0 2:-32601 99:0 ", 0},
    {"UnknownNotification", kInitialize + Notification("gensyn/nothing") + kEnd, "1:0 99:0 ", 0},
    {"BeforeInitialize", Request(2, "textDocument/semanticTokens/full", kTokens) + kInitialize + kEnd,
     "2:-32002 1:0 99:0 ", 0},
    {"InitializeTwice", kInitialize + kInitialize + kEnd, "1:0 1:-32600 99:0 ", 0},
    // Some clients send "params": null with exit; nothing after it is read.
    {"ExitWithNullParams",
     kInitialize + Request(99, "shutdown") + Notification("exit", "null") + Request(3, "shutdown"),
     "1:0 99:0 ", 0},
    {"AfterShutdown", kInitialize + Request(2, "shutdown") + Request(3, "shutdown") + Notification("exit"),
     "1:0 2:0 3:-32600 ", 0},
    {"NeverOpened", kInitialize + Request(2, "textDocument/semanticTokens/full", kTokens) + kEnd,
     "1:0 2:-32602 99:0 ", 0},
    {"ParamsOfTheWrongKind",
     kInitialize + Request(2, "textDocument/semanticTokens/full", "{\"textDocument\":{\"uri\":7}}") + kEnd,
     "1:0 2:-32602 99:0 ", 0},
    {"RangePastTheEnd",
     kInitialize + OpenCish("int a;\n") +
         Request(2, "textDocument/semanticTokens/range",
                 "{\"textDocument\":{\"uri\":\"file:///w/a.c\"},\"range\":{\"start\":{\"line\":5,"
                 "\"character\":0},\"end\":{\"line\":6,\"character\":0}}}") +
         kEnd,
     "1:0 2:-32602 99:0 ", 0},
    // A change past the end is a notification's error: said, not answered.
    {"ChangePastTheEnd",
     kInitialize + OpenCish("int a;\n") +
         Notification("textDocument/didChange",
                      "{\"textDocument\":{\"uri\":\"file:///w/a.c\",\"version\":2},\"contentChanges\":"
                      "[{\"range\":{\"start\":{\"line\":9,\"character\":0},\"end\":{\"line\":9,"
                      "\"character\":0}},\"text\":\"x\"}]}") +
         Request(2, "textDocument/semanticTokens/full", kTokens) + kEnd,
     "1:0 2:0 99:0 ", 0},
    {"LengthTooShort", kInitialize + "Content-Length: 5\r\n\r\n{\"jsonrpc\":\"2.0\"}" + kEnd,
     "1:0 null:-32700 99:0 ", 0},
    // Too long a length runs into the next message, which is read again.
    {"LengthTooLong",
     kInitialize + "Content-Length: 60\r\n\r\n{\"jsonrpc\":\"2.0\"}" + Request(2, "shutdown") +
         Notification("exit") + std::string(40, ' '),
     "1:0 null:-32700 2:0 ", 0},
    {"NoLength", kInitialize + "Content-Type: x\r\n\r\n{}" + kEnd, "1:0 99:0 ", 0},
    {"LengthNotANumber", kInitialize + "Content-Length: ten\r\n\r\n" + kEnd, "1:0 99:0 ", 0},
    {"BytesBeforeAHeader", kInitialize + "garbage" + kEnd, "1:0 99:0 ", 0},
    {"OtherHeadersFirst",
     kInitialize + "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n" + Request(2, "shutdown") +
         Notification("exit"),
     "1:0 2:0 ", 0},
};

// Tool already brings the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second one.
class Protocol : public Tool, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(Protocol, AnswersAsTheProtocolSays)
{
    const ProtocolCase &c = GetParam();
    ToolCall call;
    call.args = {"lsp"};
    call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
    call.input = c.input;
    call.seconds = 60;
    ToolResult result = RunTool(folder.path, call);
    // The server's stderr is printed on a failure, since the answers carry only the error codes.
    EXPECT_EQ(Answers(Messages(result.out)), c.answers) << result.err;
    EXPECT_EQ(result.status, c.status) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Lsp, Protocol, ::testing::ValuesIn(kProtocolCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct EncodingCase {
    // JSON text of the array, or "" to leave "general" out altogether, in which case the server
    // must fall back to UTF-16.
    const char *offered; // the client's general.positionEncodings
    const char *chosen;
    // The "é" and the blank before "int" take 1 + 1 columns in UTF-16 and 2 + 1 in UTF-8.
    uint32_t keywordAt; // the column of "int" after "é "
};

const EncodingCase kEncodingCases[] = {
    {"", "utf-16", 2},
    {"[\"utf-16\"]", "utf-16", 2},
    {"[\"utf-8\",\"utf-16\"]", "utf-8", 3},
};

TEST_F(Tool, LspPositionEncodingAsTheClientOffers)
{
    for (const EncodingCase &c : kEncodingCases) {
        std::string general = c.offered[0] ? std::string("{\"general\":{\"positionEncodings\":") +
                                                 c.offered + "}}"
                                           : "{}";
        ToolCall call;
        call.args = {"lsp"};
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
        // kInitialize offers no encodings, so the request is built here with the same id.
        call.input = Request(1, "initialize", "{\"capabilities\":" + general + "}") +
                     OpenCish("\xc3\xa9 int") +
                     Request(2, "textDocument/semanticTokens/full", kTokens) + kEnd;
        ToolResult result = RunTool(folder.path, call);
        std::vector<Json> messages = Messages(result.out);
        // The answers to initialize, the tokens and shutdown. Opening the C document adds none,
        // and the indexes below rely on that.
        ASSERT_EQ(messages.size(), 3u) << result.err;
        EXPECT_EQ(messages[0]["result"]["capabilities"]["positionEncoding"], c.chosen);
        // A token is five numbers: lines down from the token before, columns from it (from the
        // line's start on a new line), length, type and modifiers.
        EXPECT_EQ(messages[1]["result"]["data"], Json({0, c.keywordAt, 3, 1, 0})) << c.offered;
    }
}

// Like OpenCish, but with the uri and the language id left to the case, since these are what the
// choice of language depends on.
std::string Open(const std::string &uri, const std::string &languageId, const std::string &text)
{
    return Notification("textDocument/didOpen",
                        Json{{"textDocument",
                              {{"uri", uri}, {"languageId", languageId}, {"version", 1},
                               {"text", text}}}}
                            .dump());
}

std::string FullTokensOf(int id, const std::string &uri)
{
    return Request(id, "textDocument/semanticTokens/full",
                   Json{{"textDocument", {{"uri", uri}}}}.dump());
}

// Each case leaves one clue to go by: the language id, the file's name or the first line. The
// tokens show which language was chosen, because "int" is a keyword only in C here and "zkw" only
// in the added language.
struct ChoiceCase {
    const char *name;
    const char *uri;
    const char *languageId;
    const char *text;
    const char *firstLine; // typed at the start afterwards, or null
    Json data;
};

// A keyword is type 1 in the legend.
const ChoiceCase kChoiceCases[] = {
    {"IdAsTheOptionNamesIt", "file:///w/notes.txt", "c", "int x", nullptr, {0, 0, 3, 1, 0}},
    {"FileNameWhenTheIdNamesNone", "file:///w/a.c", "plaintext", "int x", nullptr, {0, 0, 3, 1, 0}},
    {"InterpreterOfTheFirstLine", "file:///w/script", "", "#!/usr/bin/env zed\nzkw", nullptr,
     {1, 0, 3, 1, 0}},
    {"FirstLineTypedLater", "file:///w/script", "", "zkw", "#!/bin/zed\n", {1, 0, 3, 1, 0}},
    {"NoneClaimsIt", "file:///w/notes.txt", "plaintext", "int x", nullptr, Json::array()},
};

TEST_F(Tool, LspChoosesTheLanguageAsShowDoes)
{
    // None of the uris ends in ".zed", so only the interpreter on the first line can lead to this
    // language.
    AddLanguage(folder, "zed", "[FileTypes]\nTypes=*.zed\n[Detection]\nInterpreters=zed\n"
                               "[Keywords]\nzkw\n");
    for (const ChoiceCase &c : kChoiceCases) {
        std::string typed;
        if (c.firstLine)
            typed = Notification(
                "textDocument/didChange",
                Json{{"textDocument", {{"uri", c.uri}, {"version", 2}}},
                     {"contentChanges",
                      {{{"range",
                         {{"start", {{"line", 0}, {"character", 0}}},
                          {"end", {{"line", 0}, {"character", 0}}}}},
                        {"text", c.firstLine}}}}}
                    .dump());
        ToolCall call;
        call.args = {"lsp"};
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
        call.input = kInitialize + Open(c.uri, c.languageId, c.text) + typed +
                     FullTokensOf(2, c.uri) + kEnd;
        ToolResult result = RunTool(folder.path, call);
        std::vector<Json> messages = Messages(result.out);
        ASSERT_EQ(messages.size(), 3u) << c.name << result.err;
        EXPECT_EQ(messages[1]["result"]["data"], c.data) << c.name;
    }
}

struct DiagnosticCase {
    const char *name;
    const char *uri;
    const char *text;
    // "" and null differ: a clean description is still published, with an empty list, while a file
    // that is not a description gets no message at all.
    const char *said; // "line:severity " each, from 0; null: not checked at all
};

// Severity 1 is an error (the module would refuse it), 2 a warning.
const DiagnosticCase kDiagnosticCases[] = {
    {"Warning", "file:///w/a.INI", "[FileTypes]\nTypes=*.zz\n[Keywrods]\nfoo\n", "2:2 "},
    {"Refusal", "file:///w/b.ini", "[FileTypes]\nTypes=*.q\n[Comments]\nBeginning=/*\nEnd=*/\n",
     "3:1 "},
    {"NoFileTypes", "file:///w/c.Ini", "[Keywords]\nfoo\n", "0:1 "},
    {"Clean", "file:///w/d.ini", "[FileTypes]\nTypes=*.q\n", ""},
    {"OtherIniFile", "file:///w/e.ini", "[core]\nbare = true\n", nullptr},
    {"NotNamedINI", "file:///w/f.txt", "[FileTypes]\nTypes=*.q\n[Keywrods]\n", nullptr},
};

// Every case is opened with the language id "ini", so it is the file's name, in upper or lower
// case, and the sections in it that decide whether it is checked.
TEST_F(Tool, LspChecksDescriptionsAtTheirLines)
{
    for (const DiagnosticCase &c : kDiagnosticCases) {
        ToolCall call;
        call.args = {"lsp"};
        call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
        call.input = kInitialize + Open(c.uri, "ini", c.text) + kEnd;
        ToolResult result = RunTool(folder.path, call);
        std::vector<Json> published;
        // Responses have no "method", so the default "" passes them over.
        for (const Json &m : Messages(result.out))
            if (m.value("method", "") == "textDocument/publishDiagnostics")
                published.push_back(m["params"]);
        // This must come before the size check below, which expects exactly one message.
        if (c.said == nullptr) {
            EXPECT_TRUE(published.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(published.size(), 1u) << c.name << result.err;
        EXPECT_EQ(published[0]["uri"], c.uri);
        std::string said;
        // The order counts too: the diagnostics are joined as the server lists them.
        for (const Json &d : published[0]["diagnostics"])
            said += d["range"]["start"]["line"].dump() + ":" + d["severity"].dump() + " ";
        EXPECT_EQ(said, c.said) << c.name << "\n" << published[0].dump();
    }
}

// A letter typed in the middle of a long document: the delta replaces the
// tokens of that line and the next, not the document's.
TEST_F(Tool, LspDeltaCoversOnlyWhatChanged)
{
    std::string text;
    // Each line gives one token, its "int", so the full answer holds 1000 tokens or 5000 numbers,
    // against which a small delta is easy to tell.
    for (int i = 0; i < 1000; i++)
        text += "int a;\n";
    ToolCall call;
    call.args = {"lsp"};
    call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
    // The full tokens are asked for before the change and again after the delta. The last answer
    // is the reference the patched data must equal.
    call.input =
        kInitialize + OpenCish(text) + FullTokensOf(2, "file:///w/a.c") +
        Notification("textDocument/didChange",
                     "{\"textDocument\":{\"uri\":\"file:///w/a.c\",\"version\":2},\"contentChanges\":"
                     "[{\"range\":{\"start\":{\"line\":500,\"character\":0},\"end\":{\"line\":500,"
                     "\"character\":0}},\"text\":\"x\"}]}") +
        Request(3, "textDocument/semanticTokens/full/delta",
                "{\"textDocument\":{\"uri\":\"file:///w/a.c\"},\"previousResultId\":\"1\"}") +
        FullTokensOf(4, "file:///w/a.c") + kEnd;
    ToolResult result = RunTool(folder.path, call);
    std::vector<Json> messages = Messages(result.out);
    ASSERT_EQ(messages.size(), 5u) << result.err;
    // The delta request above was written in advance with "1" as its previous result, so the test
    // has no meaning unless the first answer carries that id.
    ASSERT_EQ(messages[1]["result"]["resultId"], "1");
    std::vector<uint32_t> data = messages[1]["result"]["data"].get<std::vector<uint32_t>>();
    const Json &edits = messages[2]["result"]["edits"];
    ASSERT_EQ(edits.size(), 1u) << messages[2].dump();
    const Json &edit = edits[0];
    // An edit that only deletes may leave "data" out.
    std::vector<uint32_t> inserted = edit.value("data", Json::array()).get<std::vector<uint32_t>>();
    EXPECT_LE(edit["deleteCount"].get<size_t>() + inserted.size(), 15u) << edit.dump();
    size_t start = edit["start"].get<size_t>();
    // Checked before the data is cut, since erasing past its end would be undefined.
    ASSERT_LE(start + edit["deleteCount"].get<size_t>(), data.size());
    // Start and deleteCount count single numbers in the flat array, not tokens of five.
    data.erase(data.begin() + (long)start, data.begin() + (long)(start + edit["deleteCount"].get<size_t>()));
    data.insert(data.begin() + (long)start, inserted.begin(), inserted.end());
    EXPECT_EQ(Json(data), messages[3]["result"]["data"]);
}

// A line comment continued by a '\\' takes the next line, as the tool's walk
// colours it, and ends with that one.
TEST_F(Tool, LspContinuedComment)
{
    ToolCall call;
    call.args = {"lsp"};
    call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
    // The text is three lines, the first ending in one backslash. The "int" of the second must
    // come out as type 0, a comment, and not as the keyword type 1; the third is a keyword again.
    call.input = kInitialize + OpenCish("int a; // x \\\nint b;\nint c;") +
                 Request(2, "textDocument/semanticTokens/full", kTokens) + kEnd;
    ToolResult result = RunTool(folder.path, call);
    std::vector<Json> messages = Messages(result.out);
    ASSERT_EQ(messages.size(), 3u) << result.err;
    // int, then the comment's //, x and \\; all of the next line; int.
    EXPECT_EQ(messages[1]["result"]["data"], Json({0, 0, 3, 1, 0, 0, 7, 2, 0, 0, 0, 3, 1, 0, 0,
                                                   0, 2, 1, 0, 0, 1, 0, 3, 0, 0, 0, 4, 2, 0, 0,
                                                   1, 0, 3, 1, 0}));
}

// A line of 10 MB is coloured like any other, and the server goes on.
TEST_F(Tool, LspLongLine)
{
    // A keyword on each side of 10485760 bytes of "x": the second is found only if the whole line
    // is lexed and its column is kept in full.
    std::string line = "int " + std::string(10 << 20, 'x') + " int";
    ToolCall call;
    call.args = {"lsp"};
    call.env = {"GENSYN_MODULES=" + folder.path + "/modules"};
    call.input = kInitialize + OpenCish(line) +
                 Request(2, "textDocument/semanticTokens/full", kTokens) + kEnd;
    call.seconds = 120;
    ToolResult result = RunTool(folder.path, call);
    std::vector<Json> messages = Messages(result.out);
    ASSERT_EQ(messages.size(), 3u) << result.err;
    // The long word gives no token, so the second "int" is measured from the first: 4 columns, the
    // word and one blank, 10485765 in all.
    EXPECT_EQ(messages[1]["result"]["data"],
              Json({0, 0, 3, 1, 0, 0, (10 << 20) + 5, 3, 1, 0}));
    // The exit status is 0 only after an orderly shutdown, so the server was still answering after
    // the long line.
    EXPECT_EQ(result.status, 0);
}

} // namespace
