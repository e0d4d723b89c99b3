// A browser editor on the server: CodeMirror 6 and @codemirror/lsp-client in
// Debian's Chromium, driven by puppeteer-core, through a WebSocket bridge on
// 127.0.0.1. Lint marks, a hover, a mark that goes after an edit; a
// screenshot goes to LUMIVEX_SCREENSHOT when that is set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serverPath } from './client.js';
import { startBridge } from './browser/bridge.js';

const chromium = process.env.LUMIVEX_CHROMIUM ?? '/usr/bin/chromium';
const source = [
  '/* sums the squares below a limit,',
  '   over lines: a comment the scanners pass over */',
  'program demo {',
  '  int count, total;',
  '  count = 0; total = 0;',
  '  while (count < 10) do {',
  '    count = count + 1;',
  '    total = total + count * count @ 2;',
  '  }',
  '  write("total", total, 3.5e-2);',
  '  if (total ! 0) write("done");',
  '}',
].join('\n') + '\n';

test('CodeMirror 6 in Chromium: lint marks, a hover, and a mark that goes away after an edit', { skip: !existsSync(chromium) && 'no Chromium' }, async () => {
  const bridge = await startBridge({ serverPath, source });
  const profile = mkdtempSync(join(tmpdir(), 'lumivex-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--window-size=900,600'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 560 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(bridge.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.editorReady === true, { timeout: 20000 });
    await page.waitForSelector('.cm-lintRange-error', { timeout: 20000 });
    await page.waitForFunction(() => (window.tokensShown ?? 0) > 0, { timeout: 20000 });
    const marked = await page.$$eval('.cm-lintRange-error', (els) => els.map((e) => e.textContent));
    assert.deepEqual(marked, ['@', '!'], `lint marks on ${JSON.stringify(marked)}`);
    const coloured = await page.$$eval('.tok-keyword', (els) => els.map((e) => e.textContent));
    assert.deepEqual(coloured.slice(0, 4), ['program', 'int', 'while', 'do']);
    assert.ok((await page.$$eval('.tok-comment', (els) => els.map((e) => e.textContent))).includes('   over lines: a comment the scanners pass over */'));

    // A hover over the identifier total on line 5: its entry in the record's table.
    const box = await page.evaluate(() => {
      const view = window.editor;
      const line = view.state.doc.line(5);
      const at = line.from + line.text.lastIndexOf('total') + 2;
      const r = view.coordsAtPos(at);
      return { x: r.left + 2, y: (r.top + r.bottom) / 2 };
    });
    await page.mouse.move(box.x, box.y);
    await page.waitForSelector('.cm-tooltip-hover', { timeout: 20000 });
    const hover = await page.$eval('.cm-tooltip-hover', (e) => e.textContent);
    assert.match(hover, /Identeficator/);
    assert.match(hover, /total.*entry 2 of the record's identifier table/);
    if (process.env.LUMIVEX_SCREENSHOT) await page.screenshot({ path: process.env.LUMIVEX_SCREENSHOT });

    // Typing over the '@' with '+': that mark goes, the lone '!' stays.
    await page.mouse.move(5, 5);
    await page.evaluate(() => {
      const view = window.editor;
      const at = view.state.doc.toString().indexOf('@');
      view.dispatch({ changes: { from: at, to: at + 1, insert: '+' } });
    });
    await page.waitForFunction(() => document.querySelectorAll('.cm-lintRange-error').length === 1, { timeout: 20000 });
    assert.deepEqual(await page.$$eval('.cm-lintRange-error', (els) => els.map((e) => e.textContent)), ['!']);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await bridge.close();
    rmSync(profile, { recursive: true, force: true });
  }
  // Each server the bridge started ended when its socket closed.
  for (const code of await Promise.all(bridge.exits)) assert.equal(typeof code, 'number');
});
