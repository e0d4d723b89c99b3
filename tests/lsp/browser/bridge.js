// The WebSocket bridge of the browser test: serves the page on 127.0.0.1 and
// starts one lumivex-lsp per WebSocket, each message of the socket one
// message of the server's pipes.
import { createServer } from 'node:http';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebSocketServer } from 'ws';
import { build } from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));

/// Starts the bridge on a free port of 127.0.0.1; resolves with its URL, a
/// close() and the exit codes of the servers it started.
export async function startBridge({ serverPath, source }) {
  const bundle = await build({
    entryPoints: [join(here, 'page.js')], bundle: true, format: 'esm', write: false, target: 'es2022', logLevel: 'silent',
  });
  const files = {
    '/': ['text/html', readFileSync(join(here, 'index.html'))],
    '/page.bundle.js': ['text/javascript', bundle.outputFiles[0].contents],
    '/source': ['text/plain; charset=utf-8', Buffer.from(source, 'utf8')],
  };
  const http = createServer((req, res) => {
    const file = files[new URL(req.url, 'http://127.0.0.1').pathname];
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': file[0] }).end(file[1]);
  });
  const exits = [];
  const sockets = new WebSocketServer({ server: http, path: '/lsp' });
  sockets.on('connection', (socket) => {
    const child = spawn(serverPath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    exits.push(new Promise((resolve) => child.on('exit', (code) => resolve(code))));
    let buffer = Buffer.alloc(0);
    child.stdout.on('data', (data) => {
      buffer = Buffer.concat([buffer, data]);
      for (;;) {
        const end = buffer.indexOf('\r\n\r\n');
        if (end < 0) return;
        const length = Number(/Content-Length: (\d+)/i.exec(buffer.subarray(0, end).toString())[1]);
        if (buffer.length < end + 4 + length) return;
        socket.send(buffer.subarray(end + 4, end + 4 + length).toString('utf8'));
        buffer = buffer.subarray(end + 4 + length);
      }
    });
    child.stdin.on('error', () => {});
    socket.on('message', (message) => {
      const body = Buffer.from(message.toString(), 'utf8');
      child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]));
    });
    socket.on('close', () => child.stdin.end());
  });
  await new Promise((resolve) => http.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${http.address().port}/`,
    exits,
    close: () => new Promise((resolve) => { sockets.close(); http.close(resolve); }),
  };
}
