// What the server says about documents: positions in the three encodings,
// diagnostics, semantic tokens against the line scanner, edits, and the
// requests that follow identifiers and structure.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SemanticTokensRequest, SemanticTokensDeltaRequest, SemanticTokensRangeRequest,
  DidChangeTextDocumentNotification, HoverRequest, DocumentHighlightRequest, ReferencesRequest,
  RenameRequest, PrepareRenameRequest, FoldingRangeRequest, SelectionRangeRequest,
  DocumentSymbolRequest, CompletionRequest, DidCloseTextDocumentNotification,
} from 'vscode-languageserver-protocol/node.js';
import { startServer, decodeTokens, applyEdits, lineScannerSpans } from './client.js';

const units = {
  'utf-16': (s) => s.length,
  'utf-8': (s) => Buffer.byteLength(s, 'utf8'),
  'utf-32': (s) => [...s].length,
};

// Each line has a '@' (a stray character) after characters that count
// differently in each encoding; the identifier z after it is coloured.
const lines = [
  'x = "é"; @ z',
  'x = "😀"; @ z',
  'x = "日本語"; @ z',
  'x = "é😀日"; y = @ z',
];

test('positions in the three encodings: diagnostics, tokens, hover and edits agree with the client\'s count', async () => {
  for (const [offered, chosen] of [[undefined, 'utf-16'], [['utf-8', 'utf-16'], 'utf-16'], [['utf-8'], 'utf-8'],
    [['utf-32', 'utf-8'], 'utf-32']]) {
    const server = await startServer({ encodings: offered });
    assert.equal(server.initializeResult.capabilities.positionEncoding, chosen);
    const count = units[chosen];
    const uri = `file:///enc-${chosen}.lum`;
    const published = await server.open(uri, lines.join('\n') + '\n');
    const stray = published.diagnostics.filter((d) => d.code === 'stray-character');
    assert.equal(stray.length, lines.length);
    const legend = server.initializeResult.capabilities.semanticTokensProvider.legend;
    const tokens = decodeTokens((await server.connection.sendRequest(SemanticTokensRequest.type, { textDocument: { uri } })).data, legend);
    lines.forEach((line, i) => {
      const at = count(line.slice(0, line.indexOf('@')));
      assert.deepEqual(stray[i].range, { start: { line: i, character: at }, end: { line: i, character: at + 1 } }, `${chosen} ${line}`);
      const quoted = tokens.find((t) => t.line === i && t.type === 'string');
      assert.equal(quoted.start, count(line.slice(0, line.indexOf('"'))));
      assert.equal(quoted.length, count(line.slice(line.indexOf('"'), line.lastIndexOf('"') + 1)));
    });
    // The hover over the '@' of the last line names the stop.
    const last = lines.length - 1;
    const atLast = count(lines[last].slice(0, lines[last].indexOf('@')));
    const hover = await server.connection.sendRequest(HoverRequest.type, { textDocument: { uri }, position: { line: last, character: atLast } });
    assert.match(hover.contents.value, /unexpected '@'/);
    // Deleting the '@' by its range in the client's units removes that stop only.
    const again = server.diagnostics(uri);
    await server.connection.sendNotification(DidChangeTextDocumentNotification.type, {
      textDocument: { uri, version: 2 },
      contentChanges: [{ range: { start: { line: last, character: atLast }, end: { line: last, character: atLast + 1 } }, text: '' }],
    });
    const after = await again;
    assert.equal(after.version, 2);
    assert.equal(after.diagnostics.filter((d) => d.code === 'stray-character').length, lines.length - 1);
    // A position inside the emoji (between its surrogates, or inside its UTF-8
    // bytes) never splits it: an edit there lands before the emoji.
    const pairUri = `file:///pair-${chosen}.lum`;
    await server.open(pairUri, 'x = "😀";\n');
    const inside = { line: 0, character: count('x = "') + 1 };
    const edited = server.diagnostics(pairUri);
    await server.connection.sendNotification(DidChangeTextDocumentNotification.type,
      { textDocument: { uri: pairUri, version: 2 }, contentChanges: [{ range: { start: inside, end: inside }, text: 'a' }] });
    assert.deepEqual((await edited).diagnostics, []);
    const pairTokens = decodeTokens((await server.connection.sendRequest(SemanticTokensRequest.type, { textDocument: { uri: pairUri } })).data, legend);
    assert.deepEqual(pairTokens.find((t) => t.type === 'string'), { line: 0, start: count('x = '), length: count('"a😀"'), type: 'string' });
    assert.equal(await server.stop(), 0);
  }
});

test('line ends: CR LF, a lone CR (a client line end and a stray character itself), a tab', async () => {
  const server = await startServer();
  const uri = 'file:///ends.lum';
  const published = await server.open(uri, 'a = 1;\r\nb = @;\rc = 2;\td = 3;\n');
  const shown = published.diagnostics.map((d) => [d.code, d.range.start.line, d.range.start.character, d.message]);
  assert.deepEqual(shown.map((d) => d.slice(0, 3)), [['stray-character', 1, 4], ['stray-character', 1, 6], ['stray-character', 2, 6]]);
  assert.match(shown[1][3], /carriage return/);
  assert.match(shown[2][3], /tab/);
  const legend = server.initializeResult.capabilities.semanticTokensProvider.legend;
  const tokens = decodeTokens((await server.connection.sendRequest(SemanticTokensRequest.type, { textDocument: { uri } })).data, legend);
  // c on the client's line 2, after the lone CR; the scan of that line stops at the tab.
  assert.deepEqual(tokens.filter((t) => t.line === 2).map((t) => [t.start, t.type]),
    [[0, 'variable'], [2, 'operator'], [4, 'number'], [5, 'operator']]);
  assert.equal(await server.stop(), 0);
});

test('diagnostics: every stop reason with its code, source, words and, for an unclosed text, where it opened', async () => {
  const server = await startServer();
  const cases = [
    ['x = 1 @ y = 2 # z', [['stray-character', 0, 6, 7], ['stray-character', 0, 14, 15]]],
    ['if (a ! b) x = 1;', [['lone-bang', 0, 6, 7]]],
    ['x = 1;\nwrite("open);\ny = 2;', [['unclosed-quote', 1, 6, 13]]],
    ['x = 1; /* open\n y = 2;', [['unclosed-comment', 0, 7, 14]]],
    ['a'.repeat(81) + ' = 1; .', [['too-long', 0, 0, 81], ['stray-character', 0, 87, 88]]],
    ['/* a comment\n over lines */ x = 1;', []],
  ];
  for (const [i, [text, expected]] of cases.entries()) {
    const uri = `file:///stop${i}.lum`;
    const { diagnostics, version } = await server.open(uri, text, 3);
    assert.equal(version, 3);
    assert.deepEqual(diagnostics.map((d) => [d.code, d.range.start.line, d.range.start.character, d.range.end.character]), expected, text);
    for (const d of diagnostics) {
      assert.equal(d.source, 'lumivex');
      assert.equal(d.severity, 1);
      assert.ok(d.message.length > 10);
      if (d.code.startsWith('unclosed')) {
        assert.equal(d.relatedInformation[0].location.uri, uri);
        assert.deepEqual(d.relatedInformation[0].location.range.start, d.range.start);
      } else {
        assert.equal(d.relatedInformation, undefined);
      }
    }
  }
  assert.equal(await server.stop(), 0);
});

const program = [
  'program demo {',
  '  int count, limit; real r;',
  '  count = 0; limit = 10; r = 3.5e-2;',
  '  while (count < limit) do { count = count + 1; write("n", count); } /* loop */',
  '  if (count >= 10 and not (r != 0)) { write("done"); }',
  '}',
].join('\n') + '\n';

const kindOf = { keyword: 'keyword', delimiter: 'operator', identifier: 'variable' };

test('semantic tokens: full, delta and range against the line scanner\'s own spans', async () => {
  const server = await startServer();
  const legend = server.initializeResult.capabilities.semanticTokensProvider.legend;
  assert.deepEqual(legend.tokenTypes, ['keyword', 'operator', 'number', 'string', 'variable', 'comment']);
  const uri = 'file:///tokens.lum';
  await server.open(uri, program);
  const expected = (text) => lineScannerSpans(text).map((s) => ({
    line: s.line, start: s.start, length: s.length,
    type: s.kind === 'constant' ? (text.split('\n')[s.line][s.start] === '"' ? 'string' : 'number') : kindOf[s.kind],
  }));
  const withoutComments = (tokens) => tokens.filter((t) => t.type !== 'comment');
  const full = await server.connection.sendRequest(SemanticTokensRequest.type, { textDocument: { uri } });
  assert.deepEqual(withoutComments(decodeTokens(full.data, legend)), expected(program));
  assert.deepEqual(decodeTokens(full.data, legend).filter((t) => t.type === 'comment'), [{ line: 3, start: 69, length: 10, type: 'comment' }]);

  // Edits of every shape, each followed by a delta applied to the data held.
  let text = program;
  let data = full.data;
  let resultId = full.resultId;
  const edits = [
    { range: { start: { line: 2, character: 2 }, end: { line: 2, character: 7 } }, text: 'total' },        // in a line
    { range: { start: { line: 1, character: 0 }, end: { line: 1, character: 0 } }, text: '  int extra;\n' }, // a new line
    { range: { start: { line: 3, character: 5 }, end: { line: 5, character: 2 } }, text: '' },                // lines joined
    { range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: '/* open\n' },      // the rest becomes comment
  ];
  const offsetOf = (t, p) => t.split('\n').slice(0, p.line).reduce((n, l) => n + l.length + 1, 0) + p.character;
  for (const [version, edit] of edits.entries()) {
    text = text.slice(0, offsetOf(text, edit.range.start)) + edit.text + text.slice(offsetOf(text, edit.range.end));
    const published = server.diagnostics(uri);
    await server.connection.sendNotification(DidChangeTextDocumentNotification.type,
      { textDocument: { uri, version: version + 2 }, contentChanges: [edit] });
    await published;
    const delta = await server.connection.sendRequest(SemanticTokensDeltaRequest.type, { textDocument: { uri }, previousResultId: resultId });
    assert.ok(delta.edits, 'a delta answers with edits');
    data = applyEdits(data, delta.edits);
    resultId = delta.resultId;
    const fresh = await server.connection.sendRequest(SemanticTokensRequest.type, { textDocument: { uri } });
    assert.deepEqual(data, fresh.data, `after edit ${version}`);
    if (version < 3) assert.deepEqual(withoutComments(decodeTokens(fresh.data, legend)), expected(text));
    data = fresh.data;
    resultId = fresh.resultId;
  }
  // The whole text below the "/* open" is comment: one comment token per line.
  assert.ok(decodeTokens(data, legend).every((t) => t.type === 'comment'));

  // An unknown previous result gets the whole tokens.
  const stale = await server.connection.sendRequest(SemanticTokensDeltaRequest.type, { textDocument: { uri }, previousResultId: 'old' });
  assert.deepEqual(stale.data, data);

  const rangeUri = 'file:///range.lum';
  await server.open(rangeUri, program);
  const range = await server.connection.sendRequest(SemanticTokensRangeRequest.type,
    { textDocument: { uri: rangeUri }, range: { start: { line: 1, character: 0 }, end: { line: 2, character: 12 } } });
  assert.deepEqual(decodeTokens(range.data, legend), expected(program).filter((t) => t.line === 1 || (t.line === 2 && t.start < 12)));
  assert.equal(await server.stop(), 0);
});

test('whole and incremental changes: several ranges each applied to the result of the one before', async () => {
  const server = await startServer();
  const uri = 'file:///edits.lum';
  await server.open(uri, 'x = 1;\n');
  let published = server.diagnostics(uri);
  await server.connection.sendNotification(DidChangeTextDocumentNotification.type, {
    textDocument: { uri, version: 2 },
    contentChanges: [
      { range: { start: { line: 0, character: 6 }, end: { line: 0, character: 6 } }, text: ' y = @;' },
      { range: { start: { line: 0, character: 0 }, end: { line: 0, character: 1 } }, text: 'abc' },
    ],
  });
  let d = await published;
  assert.equal(d.version, 2);
  assert.deepEqual(d.diagnostics.map((x) => x.range.start), [{ line: 0, character: 13 }]);
  published = server.diagnostics(uri);
  await server.connection.sendNotification(DidChangeTextDocumentNotification.type,
    { textDocument: { uri, version: 3 }, contentChanges: [{ text: 'all new;\n' }] });
  d = await published;
  assert.deepEqual([d.version, d.diagnostics], [3, []]);
  // Positions past the end of a line and of the document are clamped.
  published = server.diagnostics(uri);
  await server.connection.sendNotification(DidChangeTextDocumentNotification.type, {
    textDocument: { uri, version: 4 },
    contentChanges: [{ range: { start: { line: 0, character: 500 }, end: { line: 90, character: 3 } }, text: ' @' }],
  });
  d = await published;
  assert.deepEqual(d.diagnostics.map((x) => x.range.start), [{ line: 0, character: 9 }]);
  const closed = server.diagnostics(uri);
  await server.connection.sendNotification(DidCloseTextDocumentNotification.type, { textDocument: { uri } });
  assert.deepEqual((await closed).diagnostics, []);
  await assert.rejects(server.connection.sendRequest(HoverRequest.type, { textDocument: { uri }, position: { line: 0, character: 0 } }),
    /not open/);
  assert.equal(await server.stop(), 0);
});

test('hover, highlights, references, rename and its refusals, folding, selection, symbols, completion', async () => {
  const server = await startServer();
  const uri = 'file:///features.lum';
  const other = 'file:///other.lum';
  const text = [
    'program demo {',
    '  int count, total;',
    '  /* count the numbers:',
    '     count is not touched here */',
    '  count = 0; write("count", count);',
    '  while (count < 10) do {',
    '    count = count + 1;',
    '  }',
    '}',
  ].join('\n') + '\n';
  await server.open(uri, text);
  await server.open(other, 'count = 2;\n');
  const at = (line, character) => ({ textDocument: { uri }, position: { line, character } });
  const c = server.connection;

  const identifierHover = await c.sendRequest(HoverRequest.type, at(1, 7));
  assert.match(identifierHover.contents.value, /Identeficator.*count.*entry 1 of the record's identifier table/);
  assert.match(identifierHover.contents.value, /no scopes/);
  assert.deepEqual(identifierHover.range, { start: { line: 1, character: 6 }, end: { line: 1, character: 11 } });
  assert.match((await c.sendRequest(HoverRequest.type, at(0, 2))).contents.value, /Slugebnoye slovo.*program/);
  assert.match((await c.sendRequest(HoverRequest.type, at(4, 10))).contents.value, /Constanta.*0.*entry 0 of the record's constant table/);
  assert.match((await c.sendRequest(HoverRequest.type, at(2, 6))).contents.value, /Kommentariy/);

  const uses = [[1, 6], [4, 2], [4, 28], [5, 9], [6, 4], [6, 12]];
  const highlights = await c.sendRequest(DocumentHighlightRequest.type, at(6, 5));
  assert.deepEqual(highlights.map((h) => [h.range.start.line, h.range.start.character]), uses);
  const references = await c.sendRequest(ReferencesRequest.type, { ...at(1, 7), context: { includeDeclaration: true } });
  assert.deepEqual(references.filter((r) => r.uri === other).map((r) => r.range.start), [{ line: 0, character: 0 }]);
  assert.equal(references.filter((r) => r.uri === uri).length, uses.length);

  const prepared = await c.sendRequest(PrepareRenameRequest.type, at(4, 3));
  assert.deepEqual(prepared, { range: { start: { line: 4, character: 2 }, end: { line: 4, character: 7 } }, placeholder: 'count' });
  const renamed = await c.sendRequest(RenameRequest.type, { ...at(4, 3), newName: 'n2' });
  assert.deepEqual(renamed.changes[uri].map((e) => [e.range.start.line, e.range.start.character, e.newText]),
    uses.map(([l, ch]) => [l, ch, 'n2']));
  assert.equal(renamed.changes[other], undefined);
  for (const [newName, reason] of [['while', /keyword/], ['2x', /not an identifier/], ['a_b', /not an identifier/],
    ['', /not an identifier/], ['n'.repeat(81), /at most 80/]]) {
    await assert.rejects(c.sendRequest(RenameRequest.type, { ...at(4, 3), newName }), reason);
  }
  await assert.rejects(c.sendRequest(PrepareRenameRequest.type, at(5, 3)), /keyword/);
  await assert.rejects(c.sendRequest(RenameRequest.type, { ...at(4, 20), newName: 'x' }), /only identifiers/);

  const folds = await c.sendRequest(FoldingRangeRequest.type, { textDocument: { uri } });
  assert.deepEqual(folds.map((f) => [f.startLine, f.endLine, f.kind]).sort(), [[0, 7, 'region'], [2, 3, 'comment'], [5, 6, 'region']]);

  const [selection] = await c.sendRequest(SelectionRangeRequest.type, { textDocument: { uri }, positions: [{ line: 6, character: 5 }] });
  const chain = [];
  for (let s = selection; s; s = s.parent) chain.push(s.range);
  assert.deepEqual(chain.slice(0, 3), [
    { start: { line: 6, character: 4 }, end: { line: 6, character: 9 } },
    { start: { line: 6, character: 0 }, end: { line: 6, character: 22 } },
    { start: { line: 5, character: 24 }, end: { line: 7, character: 3 } },
  ]);

  const symbols = await c.sendRequest(DocumentSymbolRequest.type, { textDocument: { uri } });
  assert.equal(symbols[0].name, 'demo');
  assert.deepEqual(symbols[0].children.map((s) => [s.name, s.detail]), [['count', 'int'], ['total', 'int']]);

  const completion = await c.sendRequest(CompletionRequest.type, at(6, 4));
  const labels = completion.items.map((i) => i.label);
  for (const word of ['while', 'program', 'count', 'total', 'demo']) assert.ok(labels.includes(word), word);
  assert.equal(labels.filter((l) => l === 'count').length, 1);
  assert.equal(await server.stop(), 0);
});

test('bad input: a line of 10 MB and a document of 100 MB are served', async () => {
  const server = await startServer();
  const long = 'x = y + 1; '.repeat(1 << 20) + '@';
  const d = await server.open('file:///long.lum', long);
  assert.deepEqual(d.diagnostics.map((x) => x.range.start), [{ line: 0, character: long.length - 1 }]);
  const hover = await server.connection.sendRequest(HoverRequest.type,
    { textDocument: { uri: 'file:///long.lum' }, position: { line: 0, character: long.length - 1 } });
  assert.match(hover.contents.value, /unexpected '@'/);
  const huge = 'while (count < limit) do { count = count + 1; }\n'.repeat(2200000);
  assert.ok(huge.length > 100e6);
  const h = await server.open('file:///huge.lum', huge);
  assert.deepEqual(h.diagnostics, []);
  assert.equal(await server.stop(), 0);
});
