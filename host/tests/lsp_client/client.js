// The language server driven by the protocol's reference client packages:
// tokens equal to 'gensyn tokens' byte for byte, an edit that opens a
// comment seen through full and delta answers, a description checked and
// colouring its language as it is written, errors answered and the
// server going on, shutdown and exit.
//
//   node client.js PACK SAMPLE SCRATCH TOOL [ARG]...
// TOOL [ARG]... runs the tool ("wine gensyn.exe" for the Windows build).
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const rpc = require('vscode-jsonrpc/node');
const protocol = require('vscode-languageserver-protocol/node');

const [pack, sample, scratch, ...tool] = process.argv.slice(2);
const languages = path.join(scratch, 'languages');
fs.mkdirSync(languages, {recursive: true});
fs.mkdirSync(path.join(scratch, 'tmp'), {recursive: true});
const environment = {
    ...process.env,
    HOME: scratch,
    XDG_CACHE_HOME: path.join(scratch, 'cache'),
    XDG_DATA_HOME: path.join(scratch, 'data'),
    TMPDIR: path.join(scratch, 'tmp'),
};

// A language of the test's own, to be edited.
const toyPath = path.join(languages, 'toy.INI');
const toy = (keywords) =>
    '[FileTypes]\nTypes=*.toy\n[Comments]\nBeginning=#|\nEnd=|\n[Keywords]\n' +
    keywords.join('\n') + '\n';
fs.writeFileSync(toyPath, toy(['alpha']));

function runTool(args) {
    return childProcess.execFileSync(tool[0], [...tool.slice(1), ...args],
                                     {env: environment, encoding: 'utf8'});
}

// The legend's [type, modifiers] of each style name 'gensyn tokens' writes.
function styleTokens(legend) {
    const type = (name) => legend.tokenTypes.indexOf(name);
    const modifier = (name) => 1 << legend.tokenModifiers.indexOf(name);
    return {
        Comment: [type('comment'), 0],
        Keyword: [type('keyword'), 0],
        String: [type('string'), 0],
        Number: [type('number'), 0],
        Type: [type('type'), 0],
        Constant: [type('variable'), modifier('readonly')],
        Builtin: [type('function'), modifier('defaultLibrary')],
        Preprocessor: [type('macro'), 0],
        Function: [type('function'), 0],
    };
}

// Per line, per UTF-16 unit: "type/modifiers" or "".
function blankMap(text) {
    return text.split(/\r\n|\r|\n/).map((line) => new Array(line.length).fill(''));
}

function expectedMap(text, file, legend) {
    const lines = text.split(/\r\n|\r|\n/);
    const map = blankMap(text);
    const styles = styleTokens(legend);
    for (const said of runTool(['tokens', '--modules', pack, '-l', 'c', file]).split('\n')) {
        const m = /^(\d+):(\d+) (\w+) length=(\d+) /.exec(said);
        if (!m || !styles[m[3]])
            continue;
        const line = Buffer.from(lines[m[1] - 1], 'utf8');
        const from = line.subarray(0, m[2] - 1).toString('utf8').length;
        const to = line.subarray(0, m[2] - 1 + Number(m[4])).toString('utf8').length;
        for (let i = from; i < to; i++)
            map[m[1] - 1][i] = styles[m[3]].join('/');
    }
    return map;
}

function decodedMap(text, data) {
    assert.strictEqual(data.length % 5, 0);
    const map = blankMap(text);
    let line = 0, start = 0;
    for (let i = 0; i < data.length; i += 5) {
        line += data[i];
        start = data[i] === 0 ? start + data[i + 1] : data[i + 1];
        assert.ok(data[i + 2] > 0, 'a token of no length');
        for (let k = start; k < start + data[i + 2]; k++) {
            assert.strictEqual(map[line][k], '', `two tokens over line ${line} column ${k}`);
            map[line][k] = data[i + 3] + '/' + data[i + 4];
        }
    }
    return map;
}

function applyEdits(data, edits) {
    const result = data.slice();
    for (const edit of edits.slice().sort((a, b) => b.start - a.start))
        result.splice(edit.start, edit.deleteCount, ...(edit.data || []));
    return result;
}

function withTimeout(promise, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error('no answer: ' + what)), 30000);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function main() {
    const server = childProcess.spawn(tool[0], [...tool.slice(1), 'lsp', '--modules', languages,
                                                '--modules', pack],
                                      {env: environment, stdio: ['pipe', 'pipe', 'inherit']});
    const exited = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
    const connection = rpc.createMessageConnection(new rpc.StreamMessageReader(server.stdout),
                                                   new rpc.StreamMessageWriter(server.stdin));
    const diagnostics = [];
    let diagnosed = null;
    connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
        diagnostics.push(params);
        if (diagnosed)
            diagnosed();
    });
    let refreshes = 0;
    connection.onRequest(protocol.SemanticTokensRefreshRequest.type, () => {
        refreshes++;
        return null;
    });
    const registrations = [];
    connection.onRequest(protocol.RegistrationRequest.type, (params) => {
        registrations.push(...params.registrations);
        return null;
    });
    connection.listen();

    const init = await withTimeout(connection.sendRequest(protocol.InitializeRequest.type, {
        processId: process.pid,
        rootUri: null,
        capabilities: {
            workspace: {semanticTokens: {refreshSupport: true},
                        didChangeWatchedFiles: {dynamicRegistration: true,
                                                relativePatternSupport: true}},
            textDocument: {semanticTokens: {requests: {full: {delta: true}, range: true},
                                            tokenTypes: [], tokenModifiers: [], formats: ['relative']}},
        },
    }), 'initialize');
    const capabilities = init.capabilities;
    assert.strictEqual(capabilities.positionEncoding, 'utf-16');
    assert.strictEqual(capabilities.textDocumentSync.change, protocol.TextDocumentSyncKind.Incremental);
    const legend = capabilities.semanticTokensProvider.legend;
    connection.sendNotification(protocol.InitializedNotification.type, {});

    // A C file: every byte as 'gensyn tokens' colours it.
    const uri = 'file://' + path.resolve(scratch, 'sample.c');
    let text = fs.readFileSync(sample, 'utf8');
    connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
                                {textDocument: {uri, languageId: 'c', version: 1, text}});
    const full = (u) => withTimeout(connection.sendRequest(protocol.SemanticTokensRequest.type,
                                                           {textDocument: {uri: u}}), 'full');
    let first = await full(uri);
    assert.deepStrictEqual(decodedMap(text, first.data), expectedMap(text, sample, legend));

    // An edit that opens a comment: the lines after it are comment now,
    // through a delta on the first answer and through a full answer.
    const lines = text.split('\n');
    const at = Math.floor(lines.length / 3);
    connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
        textDocument: {uri, version: 2},
        contentChanges: [{range: {start: {line: at, character: 0}, end: {line: at, character: 0}},
                          text: '/* '}],
    });
    lines[at] = '/* ' + lines[at];
    text = lines.join('\n');
    const edited = path.join(scratch, 'edited.c');
    fs.writeFileSync(edited, text);
    const expected = expectedMap(text, edited, legend);
    const delta = await withTimeout(connection.sendRequest(protocol.SemanticTokensDeltaRequest.type, {
        textDocument: {uri}, previousResultId: first.resultId}), 'delta');
    assert.ok(delta.edits, 'a delta answer, not a whole one');
    const patched = applyEdits(first.data, delta.edits);
    assert.deepStrictEqual(decodedMap(text, patched), expected);
    assert.ok(expected[lines.length - 2].some((style) => style !== ''));
    const again = await full(uri);
    assert.deepStrictEqual(again.data, patched);
    const range = await withTimeout(connection.sendRequest(protocol.SemanticTokensRangeRequest.type, {
        textDocument: {uri}, range: {start: {line: 0, character: 0}, end: {line: at, character: 0}}}),
        'range');
    assert.deepStrictEqual(range.data, patched.slice(0, range.data.length));

    // A description with a misspelt section: a warning at its line.
    const waitDiagnostics = (u) => new Promise((resolve) => {
        const look = () => {
            const found = diagnostics.find((d) => d.uri === u);
            if (found) {
                diagnostics.splice(diagnostics.indexOf(found), 1);
                diagnosed = null;
                resolve(found);
            }
        };
        diagnosed = look;
        look();
    });
    const broken = 'file://' + path.resolve(scratch, 'broken.INI');
    connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {textDocument: {
        uri: broken, languageId: 'ini', version: 1,
        text: '[FileTypes]\nTypes=*.zz\n[Keywrods]\nfoo\n'}});
    const said = await withTimeout(waitDiagnostics(broken), 'diagnostics');
    assert.strictEqual(said.diagnostics.length, 1);
    assert.strictEqual(said.diagnostics[0].range.start.line, 2);
    assert.strictEqual(said.diagnostics[0].severity, protocol.DiagnosticSeverity.Warning);
    assert.match(said.diagnostics[0].message, /Keywords/);

    // The toy language's description, open and edited: its documents are
    // coloured with the text being written, and the client asked to refresh.
    const toyDocument = 'file://' + path.resolve(scratch, 'a.toy');
    connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {textDocument: {
        uri: toyDocument, languageId: 'plaintext', version: 1, text: 'alpha beta gamma\n'}});
    const keywordType = legend.tokenTypes.indexOf('keyword');
    const keywords = async () => (await full(toyDocument)).data.filter((_, i) => i % 5 === 1);
    assert.deepStrictEqual(await keywords(), [0]);
    const toyUri = 'file://' + toyPath;
    connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {textDocument: {
        uri: toyUri, languageId: 'ini', version: 1, text: toy(['alpha', 'beta'])}});
    assert.deepStrictEqual((await withTimeout(waitDiagnostics(toyUri), 'toy')).diagnostics, []);
    assert.deepStrictEqual(await keywords(), [0, 6]);
    assert.ok(refreshes > 0, 'the client was asked to refresh');
    // Each change loads the text being written; the copies of the module
    // for the texts before it do not pile up.
    for (let version = 2; version <= 5; version++) {
        connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
            textDocument: {uri: toyUri, version},
            contentChanges: [{text: toy(['alpha', 'beta', 'k' + version])}]});
        await withTimeout(waitDiagnostics(toyUri), 'toy ' + version);
    }
    assert.deepStrictEqual(await keywords(), [0, 6]);
    const copies = (folder) => fs.readdirSync(folder, {withFileTypes: true}).reduce(
        (n, entry) => n + (entry.isDirectory() ? copies(path.join(folder, entry.name))
                                               : entry.name.startsWith('toy.') && !entry.name.endsWith('.INI')),
        0);
    assert.ok(copies(environment.TMPDIR) <= 1, `${copies(environment.TMPDIR)} copies of the module kept`);
    // Closed, the description on disk stands again; changed there, it is
    // read again.
    connection.sendNotification(protocol.DidCloseTextDocumentNotification.type,
                                {textDocument: {uri: toyUri}});
    assert.deepStrictEqual(await keywords(), [0]);
    // The server asked to hear of the descriptions of its folders; told of
    // a change, it asks for the tokens again.
    const watchers = registrations.filter((r) => r.method === 'workspace/didChangeWatchedFiles')
        .flatMap((r) => r.registerOptions.watchers);
    assert.ok(watchers.some((w) => w.globPattern.baseUri.endsWith('/languages') &&
                                   /INI/.test(w.globPattern.pattern)), JSON.stringify(watchers));
    fs.writeFileSync(toyPath, toy(['gamma']));
    const before = refreshes;
    connection.sendNotification(protocol.DidChangeWatchedFilesNotification.type,
                                {changes: [{uri: toyUri, type: protocol.FileChangeType.Changed}]});
    for (let waited = 0; refreshes === before; waited += 20) {
        assert.ok(waited < 30000, 'no refresh after the description changed');
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const data = (await full(toyDocument)).data;
    assert.deepStrictEqual(data, [0, 11, 5, keywordType, 0]);

    // Bytes that are no JSON, then an unknown method: errors, and the
    // server answers the next request.
    server.stdin.write('Content-Length: 9\r\n\r\n{"jsonrp}');
    await assert.rejects(withTimeout(connection.sendRequest('gensyn/nothing', {}), 'unknown'),
                         (error) => error.code === rpc.ErrorCodes.MethodNotFound);
    await assert.rejects(
        withTimeout(connection.sendRequest(protocol.SemanticTokensRequest.type,
                                           {textDocument: {uri: 'file:///never/opened.c'}}), 'never'),
        (error) => error.code === rpc.ErrorCodes.InvalidParams);
    const after = await full(uri);
    assert.deepStrictEqual(after.data, patched);

    await withTimeout(connection.sendRequest(protocol.ShutdownRequest.type), 'shutdown');
    connection.sendNotification(protocol.ExitNotification.type);
    const code = await withTimeout(exited, 'exit');
    assert.strictEqual(code, 0);
    connection.dispose();
}

main().then(() => process.exit(0), (error) => {
    console.error(error);
    process.exit(1);
});
