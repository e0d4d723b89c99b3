// Helpers of the Node tests: lumivex-lsp started as an editor starts it, driven
// through vscode-languageserver-protocol (the protocol library under VS Code's
// client) or through raw bytes on its pipes.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  createProtocolConnection, StreamMessageReader, StreamMessageWriter,
  InitializeRequest, InitializedNotification, DidOpenTextDocumentNotification,
  PublishDiagnosticsNotification, ShutdownRequest, ExitNotification,
} from 'vscode-languageserver-protocol/node.js';

export const serverPath = process.env.LUMIVEX_LSP;
export const spansPath = process.env.LUMIVEX_SPANS;
if (!serverPath) throw new Error('LUMIVEX_LSP names the lumivex-lsp program to test');

/// The server as a child process with a protocol connection on its pipes.
/// diagnostics(uri) resolves with the next publishDiagnostics for uri.
export async function startServer({ encodings, initialize = true } = {}) {
  const child = spawn(serverPath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
  const waiting = new Map();
  const arrived = new Map();
  connection.onNotification(PublishDiagnosticsNotification.type, (params) => {
    const queue = waiting.get(params.uri);
    if (queue && queue.length) queue.shift()(params);
    else arrived.set(params.uri, [...(arrived.get(params.uri) ?? []), params]);
  });
  connection.listen();
  const server = {
    child, connection, exited,
    diagnostics(uri) {
      const early = arrived.get(uri);
      if (early && early.length) return Promise.resolve(early.shift());
      return new Promise((resolve) => waiting.set(uri, [...(waiting.get(uri) ?? []), resolve]));
    },
    async open(uri, text, version = 1) {
      const published = server.diagnostics(uri);
      await connection.sendNotification(DidOpenTextDocumentNotification.type,
        { textDocument: { uri, languageId: 'lumivex', version, text } });
      return published;
    },
    async stop() {
      await connection.sendRequest(ShutdownRequest.type);
      await connection.sendNotification(ExitNotification.type);
      const code = await exited;
      connection.dispose();
      return code;
    },
  };
  if (initialize) {
    const capabilities = encodings ? { general: { positionEncodings: encodings } } : {};
    server.initializeResult = await connection.sendRequest(InitializeRequest.type,
      { processId: process.pid, rootUri: null, capabilities });
    await connection.sendNotification(InitializedNotification.type, {});
  }
  return server;
}

/// The server on raw pipes: write(bytes) and next() for the next whole message.
export function rawServer() {
  const child = spawn(serverPath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  let buffer = Buffer.alloc(0);
  const messages = [];
  const waiters = [];
  child.stdout.on('data', (data) => {
    buffer = Buffer.concat([buffer, data]);
    for (;;) {
      const end = buffer.indexOf('\r\n\r\n');
      if (end < 0) break;
      const length = Number(/Content-Length: (\d+)/i.exec(buffer.subarray(0, end).toString())[1]);
      if (buffer.length < end + 4 + length) break;
      const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString('utf8'));
      buffer = buffer.subarray(end + 4 + length);
      if (waiters.length) waiters.shift()(message); else messages.push(message);
    }
  });
  child.stdin.on('error', () => {});
  return {
    child, exited,
    write(bytes) { child.stdin.write(bytes); },
    next() {
      if (messages.length) return Promise.resolve(messages.shift());
      return new Promise((resolve) => waiters.push(resolve));
    },
    end() { child.stdin.end(); },
  };
}

/// One framed message: the header counts the body's UTF-8 bytes.
export function frame(message) {
  const body = Buffer.from(typeof message === 'string' ? message : JSON.stringify(message), 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`, 'ascii'), body]);
}

/// Semantic token data decoded into {line, start, length, type} objects.
export function decodeTokens(data, legend) {
  const out = [];
  let line = 0, start = 0;
  for (let i = 0; i < data.length; i += 5) {
    line += data[i];
    start = data[i] === 0 ? start + data[i + 1] : data[i + 1];
    out.push({ line, start, length: data[i + 2], type: legend.tokenTypes[data[i + 3]] });
  }
  return out;
}

/// Applies semantic token edits to data, as a client does.
export function applyEdits(data, edits) {
  const out = [...data];
  for (const e of [...edits].sort((a, b) => b.start - a.start)) out.splice(e.start, e.deleteCount, ...(e.data ?? []));
  return out;
}

/// The line scanner's spans of each line of text, as lumivex-spans prints
/// them: [{line, start (from 0), length, kind}].
export function lineScannerSpans(text) {
  if (!spansPath) throw new Error('LUMIVEX_SPANS names lumivex-spans');
  const dir = mkdtempSync(join(tmpdir(), 'lumivex-lsp-test-'));
  try {
    const file = join(dir, 'source.lum');
    writeFileSync(file, text);
    const run = spawnSync(spansPath, [file], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(run.stderr);
    const spans = [];
    for (const row of run.stdout.split('\n').filter(Boolean)) {
      const [number, rest] = [Number(row.slice(0, row.indexOf(':'))), row.slice(row.indexOf(':') + 1)];
      for (const m of rest.matchAll(/(keyword|delimiter|constant|identifier)\((\d+),(\d+)\)/g)) {
        spans.push({ line: number - 1, start: Number(m[3]) - 1, length: Number(m[2]), kind: m[1] });
      }
    }
    return spans;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
