// The server's framing and lifecycle, on raw bytes where the bytes matter.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rawServer, frame, startServer } from './client.js';

const initialize = (id = 1) => ({ jsonrpc: '2.0', id, method: 'initialize', params: { capabilities: {} } });
const hover = (id, uri = 'file:///x.lum') =>
  ({ jsonrpc: '2.0', id, method: 'textDocument/hover', params: { textDocument: { uri }, position: { line: 0, character: 0 } } });
const open = (uri, text) => ({ jsonrpc: '2.0', method: 'textDocument/didOpen',
  params: { textDocument: { uri, languageId: 'lumivex', version: 1, text } } });
const shutdownExit = () => Buffer.concat([frame({ jsonrpc: '2.0', id: 99, method: 'shutdown' }), frame({ jsonrpc: '2.0', method: 'exit' })]);

test('a message written a few bytes at a time, and four in one write', async () => {
  const s = rawServer();
  const bytes = frame(initialize());
  for (let i = 0; i < bytes.length; i += 3) {
    s.write(bytes.subarray(i, i + 3));
    await new Promise((r) => setImmediate(r));
  }
  assert.equal((await s.next()).id, 1);
  s.write(Buffer.concat([2, 3, 4, 5].map((id) => frame({ jsonrpc: '2.0', id, method: 'textDocument/nothing' }))));
  for (const id of [2, 3, 4, 5]) {
    const m = await s.next();
    assert.equal(m.id, id);
    assert.equal(m.error.code, -32601);
  }
  s.write(shutdownExit());
  assert.equal((await s.next()).id, 99);
  assert.equal(await s.exited, 0);
});

test('Content-Length counts UTF-8 bytes; header names in any case; other headers ignored', async () => {
  const s = rawServer();
  s.write(frame(initialize()));
  await s.next();
  const text = 'x = "é😀日本"; @';
  s.write(frame(open('file:///u.lum', text)));
  const published = await s.next();
  assert.equal(published.method, 'textDocument/publishDiagnostics');
  assert.equal(published.params.diagnostics[0].range.start.character, text.indexOf('@'));
  const body = Buffer.from(JSON.stringify(hover(7, 'file:///u.lum')), 'utf8');
  s.write(Buffer.concat([Buffer.from(`content-type: application/vscode-jsonrpc; charset=utf-8\r\nCONTENT-LENGTH:  ${body.length}\r\n\r\n`), body]));
  assert.equal((await s.next()).id, 7);
  s.write(shutdownExit());
  await s.next();
  assert.equal(await s.exited, 0);
});

test('malformed headers and bodies are answered and the server serves on', async () => {
  const s = rawServer();
  s.write(frame(initialize()));
  await s.next();
  const cases = [
    [Buffer.from('Content-Type: text/plain\r\n\r\n'), -32700],                     // no Content-Length
    [Buffer.from('Content-Length: twelve\r\n\r\n'), -32700],                        // not a number
    [Buffer.from('no colon here\r\n\r\n'), -32700],
    [frame('{"jsonrpc": "2.0", "id": 1, '), -32700],                                // cut-off JSON
    [frame({ jsonrpc: '2.0', 'ÿþ': 1 }), -32600],                                 // no method, no id
    [Buffer.concat([Buffer.from('Content-Length: 8\r\n\r\n'), Buffer.from([0x7b, 0x22, 0xff, 0xfe, 0x22, 0x3a, 0x31, 0x7d])]), -32700], // invalid UTF-8
    [frame([{ jsonrpc: '2.0', id: 1, method: 'shutdown' }]), -32600],              // a batch
    [frame('42'), -32600],
    [frame({ jsonrpc: '2.0', id: { no: 1 }, method: 'x' }), -32600],               // an id that is no id
    [frame({ jsonrpc: '1.0', id: 5, method: 'textDocument/hover' }), -32600],
  ];
  for (const [bytes, code] of cases) {
    s.write(bytes);
    const m = await s.next();
    assert.equal(m.error?.code, code, `${bytes.toString('latin1')} gives ${JSON.stringify(m)}`);
  }
  s.write(frame(hover(8, 'file:///missing.lum')));
  const missing = await s.next();
  assert.equal(missing.id, 8);
  assert.match(missing.error.message, /not open/);
  s.write(shutdownExit());
  assert.equal((await s.next()).id, 99);
  assert.equal(await s.exited, 0);
});

test('lifecycle: -32002 before initialize, -32600 after shutdown, exit status 0 after shutdown and 1 without', async () => {
  const s = rawServer();
  s.write(frame(hover(1)));
  assert.equal((await s.next()).error.code, -32002);
  s.write(frame({ jsonrpc: '2.0', method: 'textDocument/didOpen', params: {} }));  // ignored before initialize
  s.write(frame(initialize(2)));
  const init = await s.next();
  assert.equal(init.id, 2);
  assert.equal(init.result.serverInfo.name, 'lumivex-lsp');
  s.write(frame(initialize(3)));
  assert.equal((await s.next()).error.code, -32600);
  s.write(frame({ jsonrpc: '2.0', method: 'some/unknownNotification', params: {} }));
  s.write(frame({ jsonrpc: '2.0', method: 'shutdown' }));  // as a notification: taken as the request
  s.write(frame(hover(4)));
  assert.equal((await s.next()).error.code, -32600);
  s.write(frame({ jsonrpc: '2.0', method: 'exit' }));
  assert.equal(await s.exited, 0);

  const t = rawServer();
  t.write(frame(initialize()));
  await t.next();
  t.write(frame({ jsonrpc: '2.0', method: 'exit' }));
  assert.equal(await t.exited, 1);

  const u = rawServer();
  u.write(frame(initialize()));
  await u.next();
  u.end();  // the client went away without shutdown
  assert.equal(await u.exited, 1);
});

test('$/cancelRequest answers a request still waiting with -32800', async () => {
  const s = rawServer();
  s.write(frame(initialize()));
  await s.next();
  s.write(frame(open('file:///x.lum', 'x = 1;\n')));
  await s.next();
  s.write(Buffer.concat([frame(hover(10)), frame({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id: 10 } }), frame(hover(11))]));
  const first = await s.next();
  assert.equal(first.id, 10);
  assert.equal(first.error.code, -32800);
  const second = await s.next();
  assert.equal(second.id, 11);
  assert.ok(second.result);
  s.write(shutdownExit());
  await s.next();
  assert.equal(await s.exited, 0);
});

test('a cancellation through the protocol library reaches a request queued behind a large document', async () => {
  const { CancellationTokenSource, HoverRequest, DidOpenTextDocumentNotification } = await import('vscode-languageserver-protocol/node.js');
  const server = await startServer();
  const big = 'x = 1; y = "some text"; /* and a comment */\n'.repeat(200000);
  server.connection.sendNotification(DidOpenTextDocumentNotification.type,
    { textDocument: { uri: 'file:///big.lum', languageId: 'lumivex', version: 1, text: big } });
  const source = new CancellationTokenSource();
  const pending = server.connection.sendRequest(HoverRequest.type,
    { textDocument: { uri: 'file:///big.lum' }, position: { line: 5, character: 0 } }, source.token);
  source.cancel();
  await assert.rejects(pending, (e) => e.code === -32800);
  assert.equal(await server.stop(), 0);
});
