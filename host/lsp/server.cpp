/* The server: what it knows of the client and its documents, the table of
 * methods, and the loop that reads a message and answers it. Exceptions
 * from the JSON library (a parameter of the wrong type) end at the
 * dispatch, as the protocol's invalid-params error. */
#include "lsp/server.h"

#include <map>
#include <stdexcept>
#include <stdlib.h>
#include <string.h>

#include "../../format/names.h"
#include "../../format/reader.h"
#include "cli/report.h"
#include "cli/text.h"
#include "languages/language.h"
#include "languages/module_cache.h"
#include "lsp/diagnostics.h"
#include "lsp/document.h"
#include "lsp/message.h"
#include "lsp/positions.h"
#include "lsp/semantic_tokens.h"
#include "os/host_os.h"
#include "os/paths.h"

// Runs a language server that answers with semantic tokens and checks descriptions while they are
// edited. RunServer owns the one Server and loops: NextFrame gives a body, ReadMessage classifies
// it, and Dispatch finds the handler in k_methods, runs it and sends the answer. Handlers run one
// after another and share the language set, the open documents and the edited descriptions.
// Documents hold plain pointers to languages that others own, so Reload and DropEdited clear those
// pointers before they free a language, and Recolour then chooses again.
struct OpenDocument {
    std::string uri;
    std::string path; /* of a file: URI; else empty */
    std::string languageId;
    Document document;
    int description; /* a description being written */
    std::vector<uint32_t> sent; /* the tokens of the last answer, and its id */
    std::string resultId;
};

/* A description open in the editor stands for the language of its name
 * while it is open: the documents of that language are coloured with the
 * text being written, as long as start-up would take it. */
struct EditedLanguage {
    std::string uri;
    std::string name; /* folded */
    std::string text;
    Language *language; /* loaded when a document needs it */
    // Set when text did not load, so that it is not tried again for every document; DropEdited
    // clears it.
    int failed;
};

struct Server {
    const ServerOptions *options;
    LanguageSet set;
    std::map<std::string, std::string> onDisk; /* description: the text loaded */
    int encoding;
    int initialized, shutdown, exiting;
    int refreshSupport;
    int watchSupport; /* 2: with patterns relative to a folder */
    // Handlers keep pointers to the values. A map leaves them in place while other documents are
    // opened or closed.
    std::map<std::string, OpenDocument> documents;
    // A pointer from EditedFor is good only until the next push_back or erase.
    std::vector<EditedLanguage> edited;
    // Counters for the ids of token answers and of the server's own requests. They only go up, so
    // an id is not used twice.
    uint64_t results, requests;
    ServerWrite write;
    void *writeContext;
    // Set by the first write that fails; from then on Send does nothing and the loop in RunServer
    // ends.
    int outputGone;
};

/* A parameter the method cannot take. */
struct ParamsError : std::runtime_error {
    explicit ParamsError(const std::string &text) : std::runtime_error(text) {}
};

static void Log(const std::string &text) { Report("lsp: %s", text.c_str()); }

static void Send(Server *server, const std::string &body)
{
    if (!server->outputGone && server->write(server->writeContext, FrameMessage(body)) != 0)
        server->outputGone = 1;
}

static void Notify(Server *server, const char *method, const Json &params)
{
    Send(server, NotificationMessage(method, params));
}

static int HexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                        : c >= 'A' && c <= 'F'   ? c - 'A' + 10
                                                                 : -1;
}

/* The file a file: URI names ("file:///C:/x" is "C:/x" on Windows); empty
 * for any other. */
static std::string PathOfUri(const std::string &uri)
{
    if (uri.compare(0, 7, "file://") != 0)
        return std::string();
    size_t at = 7;
    while (at < uri.size() && uri[at] != '/')
        at++; /* an authority, as in file://host/ */
    std::string path;
    for (; at < uri.size(); at++) {
        int high, low;
        // A '%' without two hex digits after it is kept as it stands, so "100%" is unchanged,
        // while "%20" gives 2 * 16 + 0 = 32, a space.
        if (uri[at] == '%' && at + 2 < uri.size() && (high = HexValue(uri[at + 1])) >= 0 &&
            (low = HexValue(uri[at + 2])) >= 0) {
            path += (char)(high * 16 + low);
            at += 2;
        } else {
            path += uri[at];
        }
    }
    // Done after decoding, so a colon written as %3A is seen too: "/c%3A/x" becomes "c:/x".
    if (HOST_DRIVE_LETTERS && path.size() >= 3 && path[0] == '/' && path[2] == ':')
        path.erase(0, 1);
    return path;
}

/* The file: URI of a path, for the client. */
static std::string UriOfPath(const std::string &path)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    if (HOST_DRIVE_LETTERS && path.size() >= 2 && path[1] == ':')
        uri += '/';
    // The unsigned type matters for bytes above 0x7F: the shift below must give an index from 0 to
    // 15. 0xC3 becomes "%C3".
    for (unsigned char c : path) {
        if (strchr(HOST_DIR_SEPARATORS, c))
            c = '/';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            strchr("/-._~:", c))
            uri += (char)c;
        else
            uri += std::string("%") + k_hex[c >> 4] + k_hex[c & 15];
    }
    return uri;
}

/* Reading parameters: each a ParamsError when missing or of the wrong
 * kind. */
static const Json &Member(const Json &object, const char *name)
{
    if (!object.is_object())
        throw ParamsError(std::string("params must be an object holding '") + name + "'");
    auto found = object.find(name);
    if (found == object.end())
        throw ParamsError(std::string("'") + name + "' is missing");
    // A reference into object, good only as long as object lives.
    return *found;
}

static std::string StringMember(const Json &object, const char *name)
{
    const Json &value = Member(object, name);
    if (!value.is_string())
        throw ParamsError(std::string("'") + name + "' must be a string");
    return value.get<std::string>();
}

static uint32_t CountMember(const Json &object, const char *name)
{
    const Json &value = Member(object, name);
    // Only the library's unsigned kind passes, so -1 and 1.0 are refused. The upper bound keeps
    // the conversion to 32 bits from cutting the value.
    if (!value.is_number_unsigned() || value.get<uint64_t>() > 0xFFFFFFFFu)
        throw ParamsError(std::string("'") + name + "' must be a whole number from 0");
    return value.get<uint32_t>();
}

static DocumentPosition PositionOf(const Json &position)
{
    return DocumentPosition{CountMember(position, "line"), CountMember(position, "character")};
}

static OpenDocument *FindDocument(Server *server, const Json &params)
{
    std::string uri = StringMember(Member(params, "textDocument"), "uri");
    auto found = server->documents.find(uri);
    if (found == server->documents.end())
        throw ParamsError("no document " + uri + " is open");
    // Points into the map, so it is good until the document is erased.
    return &found->second;
}

/* Languages. */

static EditedLanguage *EditedFor(Server *server, const std::string &name)
{
    for (EditedLanguage &edited : server->edited)
        if (edited.name == name)
            return &edited;
    return NULL;
}

static const Language *LanguageOfEntry(Server *server, int entry)
{
    if (entry < 0)
        return NULL;
    const LanguageEntry &found = server->set.entries[(size_t)entry];
    EditedLanguage *edited = EditedFor(server, Folded(found.name));
    if (edited) {
        // Loaded for the first document that needs it, and tried once for each text: a failure is
        // remembered until DropEdited resets it.
        if (edited->language == NULL && !edited->failed) {
            edited->language = LoadLanguageText(&server->set, found.name.c_str(),
                                                found.description.c_str(), edited->text);
            edited->failed = edited->language == NULL;
        }
        // When the edited text did not load, the description on disk is used instead.
        if (edited->language)
            return edited->language;
    }
    /* What was loaded, to tell a change on disk. */
    char *text;
    size_t size;
    if (HostReadRegular(found.description.c_str(), DESCRIPTION_SIZE_LIMIT, &text, &size) == 0) {
        server->onDisk[found.description].assign(text, size);
        free(text);
    }
    return LoadEntry(&server->set, entry);
}

/* The language as show chooses it: the languageId as -l names one, else
 * the file's name and first line. */
static void ChooseLanguageOf(Server *server, OpenDocument *open)
{
    int entry = -1;
    // A languageId that names no entry is no error; the file's name and first line are tried next.
    if (!open->languageId.empty())
        entry = FindLanguageEntry(&server->set, open->languageId.c_str());
    if (entry < 0) {
        // Reads the first line, so the document's text has to be set before a language is chosen.
        const std::string &head = open->document.lines[0].text;
        entry = EntryForFile(&server->set, open->path.empty() ? NULL : open->path.c_str(),
                             head.c_str(), head.size());
    }
    open->document.language = LanguageOfEntry(server, entry);
}

static void Refresh(Server *server)
{
    if (!server->refreshSupport)
        return;
    // The counter is shared with the registration in Initialized, and the prefix tells the two
    // apart. The client's response is dropped in RunServer.
    Send(server, RequestMessage("refresh-" + std::to_string(++server->requests),
                                "workspace/semanticTokens/refresh", nullptr));
}

/* Every document's language chosen again, and those whose language
 * changed lexed again; then the client asked to refresh. */
static void Recolour(Server *server)
{
    int changed = 0;
    for (auto &pair : server->documents) {
        OpenDocument &open = pair.second;
        const Language *before = open.document.language;
        ChooseLanguageOf(server, &open);
        // Only addresses are compared. Reload and DropEdited set the pointers to NULL beforehand,
        // so a new language that lands at an old address still counts as a change.
        if (open.document.language != before) {
            RelexDocument(&open.document);
            changed = 1;
        }
    }
    if (changed)
        Refresh(server);
}

/* The search path read again: a description on it changed. */
static void Reload(Server *server)
{
    // Cleared before the set is closed, so that no document keeps a pointer to one of its
    // languages.
    for (auto &pair : server->documents)
        pair.second.document.language = NULL;
    CloseLanguageSet(&server->set);
    // Filled again by LanguageOfEntry as Recolour loads what the open documents need.
    server->onDisk.clear();
    OpenLanguageSet(&server->set, server->options->modules);
    Recolour(server);
}

/* Whether a description loaded has changed on disk since. */
static int DiskChanged(Server *server)
{
    for (const auto &pair : server->onDisk) {
        char *text;
        size_t size;
        // A file that is gone or cannot be read counts as changed.
        if (HostReadRegular(pair.first.c_str(), DESCRIPTION_SIZE_LIMIT, &text, &size) != 0)
            return 1;
        // The contents are compared, not a time, so a file saved again with the same text causes
        // no reload.
        int same = size == pair.second.size() && memcmp(text, pair.second.data(), size) == 0;
        free(text);
        if (!same)
            return 1;
    }
    return 0;
}

// A reload may lex documents again, so the token methods call this before they encode.
static void CheckDisk(Server *server)
{
    if (DiskChanged(server))
        Reload(server);
}

/* The language a description document stands for: its name's. */
static std::string LanguageNameOf(const OpenDocument *open)
{
    char stem[256];
    // A name that does not fit the buffer gives an empty result too, which
    // CheckDescriptionDocument takes as no language.
    if (open->path.empty() || StemOf(open->path.c_str(), stem, sizeof stem) != 0)
        return std::string();
    return Folded(stem);
}

static void DropEdited(Server *server, EditedLanguage *edited)
{
    Language *language = edited->language;
    // No language and no failure is the state from which LanguageOfEntry loads, so the entry can
    // be used again with a new text.
    edited->language = NULL;
    edited->failed = 0;
    if (language == NULL)
        return;
    /* Its documents choose again (Recolour): none keeps a language gone. */
    for (auto &pair : server->documents)
        if (pair.second.document.language == language)
            pair.second.document.language = NULL;
    // Unloading needs the object, so it comes before the delete.
    UnloadLanguage(language);
    delete language;
    /* Its copy of the module: one a change would otherwise pile up. */
    ReleaseTemporaryCopies();
}

/* A description being written: checked, and the documents of its
 * language coloured with it. */
static void CheckDescriptionDocument(Server *server, OpenDocument *open, const Json &version)
{
    std::string text = DocumentText(&open->document);
    int refused;
    Json diagnostics = DescriptionDiagnostics(&open->document, text, &refused);
    Json params = {{"uri", open->uri}, {"diagnostics", diagnostics}};
    if (!version.is_null())
        params["version"] = version;
    // Sent even when the list is empty: each publication replaces the client's earlier list, and
    // this is how solved problems disappear.
    Notify(server, "textDocument/publishDiagnostics", params);

    std::string name = LanguageNameOf(open);
    // A refused text stops here, so the documents keep the colours of the last text that passed. A
    // name not in the set has no entry that the text could stand for.
    if (refused || name.empty() || server->set.byName.count(name) == 0)
        return;
    EditedLanguage *edited = EditedFor(server, name);
    if (edited && edited->uri != open->uri)
        return; /* another copy of it is open: the first stands */
    // An unchanged text needs no unloading and no new lexing.
    if (edited && edited->text == text)
        return;
    if (edited == NULL) {
        server->edited.push_back(EditedLanguage{open->uri, name, text, NULL, 0});
        // Taken after the push_back, which may have moved the whole vector.
        edited = &server->edited.back();
    }
    DropEdited(server, edited);
    edited->text = text;
    // The new text is loaded in here, by LanguageOfEntry, and only if an open document uses the
    // language.
    Recolour(server);
}

static void ForgetEdited(Server *server, const std::string &uri)
{
    for (size_t i = 0; i < server->edited.size(); i++)
        if (server->edited[i].uri == uri) {
            // The entry holds the only owning pointer to its language, so this comes before the
            // erase.
            DropEdited(server, &server->edited[i]);
            server->edited.erase(server->edited.begin() + (long)i);
            // The entry must be gone by now, or EditedFor would find it and its text would be
            // loaded once more.
            Recolour(server);
            return;
        }
}

/* The methods. Each reads its params and fills *result (or *raw, a result
 * already written as JSON text); a ParamsError or the library's own
 * exception refuses the request. */

struct Reply {
    Json result;
    // When not empty, this is sent and result is ignored.
    std::string raw;
};

static void Initialize(Server *server, const Json &params, Reply *reply)
{
    // Dispatch turns a logic_error into the invalid-request answer.
    if (server->initialized)
        throw std::logic_error("initialize was already called");
    // The protocol's default, kept unless the client lists "utf-8"; any other name in the list is
    // passed over.
    server->encoding = ENCODING_UTF16;
    const Json capabilities = params.is_object() ? params.value("capabilities", Json::object())
                                                 : Json::object();
    Json general = capabilities.is_object() ? capabilities.value("general", Json::object())
                                            : Json::object();
    if (general.is_object() && general.contains("positionEncodings") &&
        general["positionEncodings"].is_array())
        for (const Json &name : general["positionEncodings"])
            if (name == "utf-8")
                server->encoding = ENCODING_UTF8;
    // A path that is missing at some step gives the default, so a client that says nothing about
    // tokens gets no refresh requests.
    Json tokens = capabilities.is_object()
                      ? capabilities.value("/workspace/semanticTokens"_json_pointer, Json::object())
                      : Json::object();
    server->refreshSupport = tokens.is_object() && tokens.value("refreshSupport", false) == true;
    Json watched = capabilities.is_object()
                       ? capabilities.value("/workspace/didChangeWatchedFiles"_json_pointer,
                                            Json::object())
                       : Json::object();
    server->watchSupport = 0;
    // Without dynamic registration this stays 0 and Initialized asks for nothing.
    if (watched.is_object() && watched.value("dynamicRegistration", false) == true)
        server->watchSupport = watched.value("relativePatternSupport", false) == true ? 2 : 1;
    // Set only after the capabilities are read: if one has the wrong type and the library throws,
    // the server stays uninitialized and the client can send initialize again.
    server->initialized = 1;
    // A change of 2 announces incremental sync; DidChange takes changes with a range as well as
    // whole texts.
    reply->result = {
        {"capabilities",
         {{"positionEncoding", EncodingName(server->encoding)},
          {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
          {"semanticTokensProvider",
           {{"legend", TokenLegend()}, {"range", true}, {"full", {{"delta", true}}}}}}},
        {"serverInfo", {{"name", "gensyn"}, {"version", GENSYN_VERSION}}}};
}

static void Shutdown(Server *server, const Json &, Reply *reply)
{
    // From here on Dispatch lets only exit through, and RunServer will return EXIT_CLEAN.
    server->shutdown = 1;
    reply->result = nullptr;
}

// The loop in RunServer tests the flag before it reads the next message.
static void Exit(Server *server, const Json &, Reply *) { server->exiting = 1; }

/* The client is asked to say when a description of the search path
 * changes, where it can watch files for a server. */
static void Initialized(Server *server, const Json &, Reply *)
{
    if (!server->watchSupport)
        return;
    Json watchers = Json::array();
    // With relative patterns each search folder is watched by its own URI; otherwise a single
    // pattern without a folder has to do.
    if (server->watchSupport == 2)
        for (const SearchFolder &folder : server->set.folders)
            watchers.push_back(
                {{"globPattern", {{"baseUri", UriOfPath(folder.path)}, {"pattern", "*.{INI,ini}"}}}});
    else
        watchers.push_back({{"globPattern", "**/*.{INI,ini}"}});
    Json registration = {{"id", "gensyn-descriptions"},
                         {"method", "workspace/didChangeWatchedFiles"},
                         {"registerOptions", {{"watchers", watchers}}}};
    Send(server, RequestMessage("register-" + std::to_string(++server->requests),
                                "client/registerCapability",
                                {{"registrations", Json::array({registration})}}));
}

static void DidOpen(Server *server, const Json &params, Reply *)
{
    const Json &item = Member(params, "textDocument");
    std::string uri = StringMember(item, "uri");
    // Opening a URI that is already open reuses its entry, so the fields are set anew below.
    OpenDocument &open = server->documents[uri];
    open.uri = uri;
    open.path = PathOfUri(uri);
    open.languageId = item.contains("languageId") && item["languageId"].is_string()
                          ? item["languageId"].get<std::string>()
                          : std::string();
    std::string text = StringMember(item, "text");
    open.document.encoding = server->encoding;
    // The text goes in without a language, because choosing one needs the first line.
    // RelexDocument follows once the language is known.
    open.document.language = NULL;
    open.document.lexed = 0;
    SetDocumentText(&open.document, text); /* the first line, to choose by */
    ChooseLanguageOf(server, &open);
    if (open.document.language)
        RelexDocument(&open.document);
    open.sent.clear();
    // With no id, the next delta request is answered in full.
    open.resultId.clear();
    // A document without a file: path, such as one not saved yet, is judged by its URI.
    open.description = IsDescriptionDocument(open.path.empty() ? uri : open.path, text);
    if (open.description)
        CheckDescriptionDocument(server, &open, item.value("version", Json()));
}

static void DidChange(Server *server, const Json &params, Reply *)
{
    OpenDocument *open = FindDocument(server, params);
    const Json &changes = Member(params, "contentChanges");
    if (!changes.is_array())
        throw ParamsError("'contentChanges' must be an array");
    int firstLine = 0;
    // The order matters: each range refers to the text as the changes before it left it.
    for (const Json &change : changes) {
        std::string text = StringMember(change, "text");
        // A change without a range is the whole new text, so the first line is new as well.
        if (!change.contains("range")) {
            SetDocumentText(&open->document, text);
            firstLine = 1;
            continue;
        }
        const Json &range = Member(change, "range");
        DocumentPosition from = PositionOf(Member(range, "start"));
        DocumentPosition to = PositionOf(Member(range, "end"));
        // A failure ends the notification: earlier changes stay applied, later ones are not tried,
        // and Dispatch logs the text of the error.
        if (ChangeDocument(&open->document, from, to, text) != 0)
            throw ParamsError("a change past the end of " + open->uri +
                              "; it was left out, and the text may differ from the editor's");
        // A change that touches the first line has to start on it, so the start alone decides. The
        // |= keeps the answer of earlier changes.
        firstLine |= from.line == 0;
    }
    /* A "#!" line may name another language now. */
    if (firstLine) {
        const Language *before = open->document.language;
        ChooseLanguageOf(server, open);
        if (open->document.language != before)
            RelexDocument(&open->document);
    }
    if (open->description)
        CheckDescriptionDocument(
            server, open, Member(params, "textDocument").value("version", Json()));
}

static void DidClose(Server *server, const Json &params, Reply *)
{
    OpenDocument *open = FindDocument(server, params);
    // Copied before the erase, which frees what open points to.
    std::string uri = open->uri;
    int description = open->description;
    server->documents.erase(uri);
    if (description) {
        // An empty list takes the document's problems out of the editor.
        Notify(server, "textDocument/publishDiagnostics",
               {{"uri", uri}, {"diagnostics", Json::array()}});
        // Called after the erase, so the closed document is not among those coloured again.
        ForgetEdited(server, uri);
    }
}

static void DidSave(Server *server, const Json &params, Reply *)
{
    OpenDocument *open = FindDocument(server, params);
    // Only a saved description can differ from what onDisk holds, so other documents cost no file
    // reads here.
    if (open->description)
        CheckDisk(server);
}

/* A description added or removed changes the path's languages: read it
 * again; any other change, as at a request. */
static void DidChangeWatchedFiles(Server *server, const Json &params, Reply *)
{
    const Json &changes = Member(params, "changes");
    if (!changes.is_array())
        throw ParamsError("'changes' must be an array");
    for (const Json &change : changes) {
        std::string uri = StringMember(change, "uri");
        // In the protocol 1 is created and 3 is deleted. A missing type counts as 0 and reloads
        // too. One reload reads the whole search path, so the remaining changes need no look.
        if (HasSuffix(uri.c_str(), DESCRIPTION_SUFFIX, 1) &&
            change.value("type", 0) != 2 /* changed */)
            return Reload(server);
    }
    CheckDisk(server);
}

// Counted over all documents, so an id belongs to one answer for one document.
static std::string NextResultId(Server *server) { return std::to_string(++server->results); }

/* {"resultId":"7","data":[...]}: written here, for the size of it. */
static std::string TokensJson(const std::string &resultId, const std::vector<uint32_t> &data)
{
    std::string out = "{\"resultId\":\"" + resultId + "\",\"data\":";
    out.reserve(out.size() + data.size() * 3);
    AppendTokenNumbers(&out, data.data(), data.size());
    return out + "}";
}

static void FullTokens(Server *server, const Json &params, Reply *reply)
{
    OpenDocument *open = FindDocument(server, params);
    // Comes before the encoding, since a changed description may give the document new tokens.
    CheckDisk(server);
    // Kept in sent as the base that the next delta is taken against.
    EncodeTokens(&open->document, 0, open->document.lines.size(), &open->sent);
    open->resultId = NextResultId(server);
    reply->raw = TokensJson(open->resultId, open->sent);
}

static void DeltaTokens(Server *server, const Json &params, Reply *reply)
{
    OpenDocument *open = FindDocument(server, params);
    std::string previous = StringMember(params, "previousResultId");
    CheckDisk(server);
    std::vector<uint32_t> data;
    EncodeTokens(&open->document, 0, open->document.lines.size(), &data);
    // Only the last answer is kept, so for any other id there is nothing to compare with. The
    // protocol allows full tokens in place of edits.
    if (previous != open->resultId || open->resultId.empty()) {
        open->sent.swap(data);
        open->resultId = NextResultId(server);
        reply->raw = TokensJson(open->resultId, open->sent);
        return;
    }
    TokensEdit edit;
    // Compared before the swap, which puts the new tokens into sent.
    int differs = DiffTokens(open->sent, data, &edit);
    open->sent.swap(data);
    open->resultId = NextResultId(server);
    std::string out = "{\"resultId\":\"" + open->resultId + "\",\"edits\":[";
    // Equal tokens give an empty list of edits, but still a new id, which the client must send
    // next time.
    if (differs) {
        out += "{\"start\":" + std::to_string(edit.start) +
               ",\"deleteCount\":" + std::to_string(edit.deleteCount) + ",\"data\":";
        AppendTokenNumbers(&out, edit.data.data(), edit.data.size());
        out += "}";
    }
    reply->raw = out + "]}";
}

static void RangeTokens(Server *server, const Json &params, Reply *reply)
{
    OpenDocument *open = FindDocument(server, params);
    const Json &range = Member(params, "range");
    DocumentPosition from = PositionOf(Member(range, "start"));
    DocumentPosition to = PositionOf(Member(range, "end"));
    size_t count = open->document.lines.size();
    if (from.line > count || to.line > count || to.line < from.line)
        throw ParamsError("the range lies past the end of " + open->uri + " (" +
                          std::to_string(count) + " lines)");
    CheckDisk(server);
    std::vector<uint32_t> data;
    // Whole lines are encoded and the columns are not used, so tokens beside the range on its
    // first and last line are included. The result stays out of sent, so the next delta is not
    // disturbed.
    EncodeTokens(&open->document, from.line, (size_t)to.line + 1, &data);
    std::string out = "{\"data\":";
    AppendTokenNumbers(&out, data.data(), data.size());
    reply->raw = out + "}";
}

enum { REQUEST = 1, NOTIFICATION = 2 };

struct Method {
    const char *name;
    int kind;
    // May throw: Dispatch catches what derives from std::exception and answers or logs it.
    void (*handle)(Server *server, const Json &params, Reply *reply);
};

static const Method k_methods[] = {
    {"initialize", REQUEST, Initialize},
    {"initialized", NOTIFICATION, Initialized},
    {"shutdown", REQUEST, Shutdown},
    {"exit", NOTIFICATION, Exit},
    {"textDocument/didOpen", NOTIFICATION, DidOpen},
    {"textDocument/didChange", NOTIFICATION, DidChange},
    {"textDocument/didClose", NOTIFICATION, DidClose},
    {"textDocument/didSave", NOTIFICATION, DidSave},
    {"workspace/didChangeWatchedFiles", NOTIFICATION, DidChangeWatchedFiles},
    {"textDocument/semanticTokens/full", REQUEST, FullTokens},
    {"textDocument/semanticTokens/full/delta", REQUEST, DeltaTokens},
    {"textDocument/semanticTokens/range", REQUEST, RangeTokens},
};

static const Method *FindMethod(const std::string &name)
{
    for (const Method &method : k_methods)
        if (name == method.name)
            return &method;
    return NULL;
}

static void Refuse(Server *server, const Json &id, int code, const std::string &text)
{
    Send(server, ErrorMessage(id, RpcError{code, text}));
}

/* A result already written is put in place of the null that stands for it
 * (the library writes the keys in order, "result" last). */
static std::string RawResultMessage(const Json &id, const std::string &raw)
{
    std::string message = ResultMessage(id, nullptr);
    // The text ends in null and a brace: size - 5 is the n of null, four characters are replaced,
    // and the brace stays. With a raw of [1], "result":null} becomes "result":[1]}.
    message.replace(message.size() - 5, 4, raw);
    return message;
}

static void Dispatch(Server *server, const Message &message)
{
    int request = message.kind == MESSAGE_REQUEST;
    const Method *method = FindMethod(message.method);
    // A known name sent as the wrong kind counts as unknown: didOpen with an id is refused,
    // initialize without one is logged. Notifications beginning with "$/" are optional in the
    // protocol, so they are passed over without a log line.
    if (method == NULL || (method->kind == REQUEST) != request) {
        if (request)
            Refuse(server, message.id, RPC_METHOD_NOT_FOUND, "no method " + message.method);
        else if (message.method.compare(0, 2, "$/") != 0)
            Log("no notification " + message.method + "; ignored");
        return;
    }
    // Before initialize, requests get an error and notifications are dropped without an answer;
    // exit works at any time, so that a client can always end the server.
    if (!server->initialized && method->handle != Initialize && method->handle != Exit) {
        if (request)
            Refuse(server, message.id, RPC_SERVER_NOT_INITIALIZED,
                   "the server is not initialized yet");
        return;
    }
    if (server->shutdown && method->handle != Exit) {
        if (request)
            Refuse(server, message.id, RPC_INVALID_REQUEST, "the server is shut down");
        return;
    }
    Reply reply;
    // The special handlers must come before std::exception, which would catch them all. A failed
    // notification is only logged, because the protocol has no answer to one. A reply that was
    // partly filled is dropped.
    try {
        method->handle(server, message.params, &reply);
    } catch (const ParamsError &error) {
        if (!request)
            return Log(message.method + ": " + error.what());
        return Refuse(server, message.id, RPC_INVALID_PARAMS, error.what());
    } catch (const Json::exception &error) {
        if (!request)
            return Log(message.method + ": " + error.what());
        return Refuse(server, message.id, RPC_INVALID_PARAMS, error.what());
    } catch (const std::logic_error &error) {
        if (!request)
            return Log(message.method + ": " + error.what());
        return Refuse(server, message.id, RPC_INVALID_REQUEST, error.what());
    } catch (const std::exception &error) {
        if (!request)
            return Log(message.method + ": " + error.what());
        return Refuse(server, message.id, RPC_INTERNAL_ERROR, error.what());
    }
    if (!request)
        return;
    Send(server, reply.raw.empty() ? ResultMessage(message.id, reply.result)
                                   : RawResultMessage(message.id, reply.raw));
}

int RunServer(const ServerOptions *options, FrameRead read, void *readContext,
              ServerWrite write, void *writeContext)
{
    Server server;
    server.options = options;
    server.encoding = ENCODING_UTF16;
    server.initialized = server.shutdown = server.exiting = 0;
    server.refreshSupport = 0;
    server.watchSupport = 0;
    server.results = server.requests = 0;
    server.write = write;
    server.writeContext = writeContext;
    server.outputGone = 0;
    // Fails before any input is read, so the client gets no message, only the exit code.
    if (OpenLanguageSet(&server.set, options->modules) != 0)
        return EXIT_USAGE;
    FrameReader reader;
    StartFrameReader(&reader, read, readContext);
    std::string body, problem;
    while (!server.exiting && !server.outputGone) {
        problem.clear();
        int got = NextFrame(&reader, &body, &problem);
        if (got == FRAME_END)
            break;
        // NextFrame has already moved past the bad bytes, so the loop goes on with the next
        // message.
        if (got == FRAME_BAD) {
            Log(problem);
            continue;
        }
        Message message;
        RpcError error;
        ReadMessage(body, &message, &error);
        if (message.kind == MESSAGE_REFUSED) {
            Log(error.text);
            Refuse(&server, message.id, error.code, error.text);
            // Only a body that is not JSON can have swallowed the start of the next message. This
            // must run before NextFrame is called again, as it steps back from where the body
            // ended.
            if (error.code == RPC_PARSE_ERROR && RereadFromHeader(&reader, body))
                Log("a Content-Length that ran into the next message");
            continue;
        }
        if (message.kind == MESSAGE_RESPONSE)
            continue; /* to a refresh: nothing waits for it */
        Dispatch(&server, message);
    }
    // Runs while the documents still exist, since DropEdited clears their pointers, and before the
    // set is closed, since these languages were loaded with it.
    for (EditedLanguage &edited : server.edited)
        DropEdited(&server, &edited);
    server.documents.clear();
    CloseLanguageSet(&server.set);
    if (server.outputGone)
        return EXIT_PROBLEM;
    // As the protocol asks, an exit without a shutdown before it counts as a failure; so does
    // input that ends early.
    return server.shutdown ? EXIT_CLEAN : EXIT_PROBLEM;
}
