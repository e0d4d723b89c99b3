// The playground in headless Chromium: what it shows for a text is what the
// native control, the stop scanner and lexlist give for the same text.
import assert from "node:assert/strict";
import { mkdtemp, readFile, readdir, rm, stat, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { gzipSync } from "node:zlib";

import {
  expandColours,
  launchBrowser,
  nativeView,
  openPlayground,
  pageColours,
  serveSite,
  settle,
  showText,
  site,
} from "./harness.mjs";

const examplesDir = path.resolve(import.meta.dirname, "..", "..", "examples");

/// Texts where the page could go wrong: comments over lines, every stop.
const kTricky = [
  ["a comment over three lines", "x = 1; /* this comment\nspans lines: x = 1; if (a)\nstill */ y = 2;\nwrite(y);\n"],
  ['"*/" at a line\'s first character', "/* open\n*/ if (a) b = 1;\n"],
  ["an unclosed comment at the end", "int a;\n/* never closed\nwhile (a) do { }\n"],
  ['"/*/" does not close', "/*/ x = 1;\ny = 2; */ z;\n"],
  ['"/*" inside a quoted text', 'write("/* no comment");\nif (a) b;\n'],
  ["an unclosed quote", 'write("mean of the numbers: , mean);\nx = 1;\n'],
  ['a lone "!"', "if (count ! 0) mean = 1;\nok = a != b;\n"],
  ['stray "@" and "."', "x = @;\ny = .5;\nz = a_b;\n"],
  ["non-ASCII", 'x = "日本語"; y = @;\n/* é and 😀 */ w = 1;\nπ = 3;\n'],
  ["a stop after a character of two UTF-16 units", 'x = "😀"; y = @;\n'],
  ["a byte-order mark", "\ufeffprogram p { int x; }\n"],
  ["a tab", "int\tx;\n"],
  ["too long", `${"a".repeat(85)} = 1;\nx = ${"9".repeat(90)};\n`],
  ["a lone carriage return", "x = 1;\ry = 2;\nz = 3;\n"],
  ["an empty text", ""],
  ["no final line feed", "program p { }"],
];

let server;
let chrome;
let page;

before(async () => {
  server = await serveSite();
  chrome = await launchBrowser();
  // Tall enough that every line of each case is on screen, and so in the DOM.
  page = await openPlayground(chrome.browser, server.url, { width: 1400, height: 2400 });
});

after(async () => {
  await chrome?.close();
  await server?.close();
});

async function cases() {
  const names = (await readdir(examplesDir)).filter((n) => n.endsWith(".lum")).sort();
  const examples = await Promise.all(names.map(async (n) => [n, await readFile(path.join(examplesDir, n), "utf8")]));
  return [...examples, ...kTricky];
}

describe("the page shows what the native programs give", async () => {
  for (const [name, text] of await cases()) {
    test(name, async () => {
      await showText(page, text);
      const expected = await nativeView(text);
      assert.equal(await page.evaluate(() => window.lumivex.view.state.doc.toString()), text);

      // Colours, character by character, from the DOM.
      const shown = await pageColours(page);
      const lengths = shown.map((line) => line.length);
      assert.equal(expected.colours.length, shown.length, "line count");
      const wanted = expandColours(expected.colours, lengths);
      for (let i = 0; i < shown.length; i++) {
        for (let k = 0; k < shown[i].length; k++) {
          if (shown[i][k] === null) {
            // Only a special character (the byte-order mark, a control) has no text of its own.
            const code = text.split("\n")[i].charCodeAt(k);
            assert.ok(code === 0xfeff || code < 0x20, `line ${i + 1} column ${k + 1} not shown`);
            continue;
          }
          assert.equal(shown[i][k], wanted[i][k], `colour at line ${i + 1}, UTF-16 column ${k + 1}`);
        }
      }

      // Marks: every stop, in the shared words, at the column people read.
      const marks = await page.evaluate(() => window.lumivex.diagnostics());
      assert.deepEqual(
        marks.map(({ line, column, code, message }) => ({ line, column, code, message })),
        expected.stops,
      );
      for (const mark of marks) assert.ok(mark.text.includes(`[${mark.code}]`));
      // lexlist names the first stop where its listing stopped (and, where it
      // prints one line per stop with its code, every stop).
      const errorLines = [...expected.lexlistErrors.matchAll(/^[^\n]*?:(\d+):(\d+): error: ([^\n]*)$/gm)];
      if (expected.stops.length === 0) {
        assert.equal(errorLines.length, 0, expected.lexlistErrors);
      } else {
        assert.ok(errorLines.length >= 1, expected.lexlistErrors);
        assert.deepEqual([Number(errorLines[0][1]), Number(errorLines[0][2])], [marks[0].line, marks[0].column]);
        if (/\[[a-z-]+\]$/.test(errorLines[0][3])) {
          assert.deepEqual(
            errorLines.map((m) => [Number(m[1]), Number(m[2]), m[3]]),
            marks.map((m) => [m.line, m.column, `${m.message} [${m.code}]`]),
          );
        }
      }

      // The listing, byte for byte, and the scanner's own messages first on lexlist's standard error.
      const { listing, messages } = await page.evaluate(() => window.lumivex.listing());
      assert.ok(Buffer.from(listing).equals(expected.listing), "listing differs from lexlist's");
      assert.ok(expected.lexlistErrors.startsWith(messages), `messages: ${JSON.stringify(messages)}`);
      const shownRows = await page.$$eval("#listing .row .text", (rows) => rows.map((r) => r.textContent));
      const listed = expected.listing.toString("utf8").split("\n").filter((l, i, all) => i < all.length - 1 || l !== "");
      assert.deepEqual(shownRows, listed);
    });
  }
});

test("a click on a listing row selects its lexeme", async () => {
  await showText(page, "program p {\n  /* note */ write(\"hi\");\n}\n");
  const rows = await page.$$("#listing .row");
  const picks = [];
  for (const i of [0, 3, 4, 6]) {
    await rows[i].click();
    picks.push(await page.evaluate(() => {
      const { view } = window.lumivex;
      const { from, to } = view.state.selection.main;
      return view.state.sliceDoc(from, to);
    }));
  }
  assert.deepEqual(picks, ["program", "/* note */", "write", '"hi"']);
});

test("typing recolours what the edit touched, and the marks follow", async () => {
  await showText(page, "int a;\nx = 1;\nwhile (a) do { }\n");
  await page.evaluate(() => window.lumivex.view.dispatch({ selection: { anchor: 0 } }));
  await page.keyboard.type("/* ");
  await settle(page);
  let expected = await nativeView(await page.evaluate(() => window.lumivex.view.state.doc.toString()));
  assert.deepEqual(await page.evaluate(() => window.lumivex.diagnostics().map((d) => d.code)), ["unclosed-comment"]);
  let shown = await pageColours(page);
  assert.deepEqual(shown, expandColours(expected.colours, shown.map((l) => l.length)));
  await page.keyboard.type("*/");
  await settle(page);
  expected = await nativeView(await page.evaluate(() => window.lumivex.view.state.doc.toString()));
  shown = await pageColours(page);
  assert.deepEqual(shown, expandColours(expected.colours, shown.map((l) => l.length)));
  assert.deepEqual(await page.evaluate(() => window.lumivex.diagnostics()), []);
});

test("a link carries the program, and a reload keeps the text", async () => {
  const program = "/* from a link */\nprogram p { write(\"日本\"); }\n";
  const fragment = "#code=" + Buffer.from(program, "utf8").toString("base64url");
  const linked = await openPlayground(chrome.browser, server.url + fragment);
  try {
    assert.equal(await linked.evaluate(() => window.lumivex.view.state.doc.toString()), program);
    await linked.evaluate(() => window.lumivex.view.dispatch({ selection: { anchor: window.lumivex.view.state.doc.length } }));
    await linked.keyboard.type("x = 1;");
    await settle(linked);
    await linked.reload({ waitUntil: "load" });
    await linked.waitForFunction(() => document.body.dataset.ready === "true");
    assert.equal(await linked.evaluate(() => window.lumivex.view.state.doc.toString()), program + "x = 1;");
    assert.deepEqual(linked.lumivexErrors, []);
  } finally {
    await linked.close();
  }
});

test("a text too long for a link is kept through a reload of the tab", async () => {
  const program = "x = 1;\n".repeat(30_000);
  const tab = await openPlayground(chrome.browser, server.url);
  try {
    await showText(tab, program);
    assert.equal(await tab.evaluate(() => location.hash), "");
    assert.equal(await tab.$eval("#linknote", (note) => note.hidden), false);
    await tab.reload({ waitUntil: "load" });
    await tab.waitForFunction(() => document.body.dataset.ready === "true");
    assert.equal(await tab.evaluate(() => window.lumivex.view.state.doc.toString()), program);
    // A short text goes back into the address, and the long one is forgotten.
    await showText(tab, "y = 2;\n");
    assert.ok((await tab.evaluate(() => location.hash)).startsWith("#code="));
    await tab.reload({ waitUntil: "load" });
    await tab.waitForFunction(() => document.body.dataset.ready === "true");
    assert.equal(await tab.evaluate(() => window.lumivex.view.state.doc.toString()), "y = 2;\n");
    assert.deepEqual(tab.lumivexErrors, []);
  } finally {
    await tab.close();
  }
});

test("the page's files stay small", async () => {
  const gz = async (name) => gzipSync(await readFile(path.join(site, name)), { level: 9 }).length;
  const wasm = await gz("lumivex.wasm");
  // What a browser loads from a server: the page, its scripts and style, the module.
  let page = 0;
  for (const name of ["index.html", "playground.css", "playground.js", "listing-worker.js", "lumivex.wasm"]) {
    page += await gz(name);
  }
  console.log(`sizes (gzip): lumivex.wasm ${wasm} bytes, page ${page} bytes`);
  assert.ok(wasm <= 100_000, `lumivex.wasm is ${wasm} bytes gzipped`);
  assert.ok(page <= 300_000, `the page is ${page} bytes gzipped`);
  assert.ok((await stat(path.join(site, "lumivex-wasm.js"))).size > 0);
});

test("edits made while an opened text is still being coloured leave the native colours", async () => {
  const unit = await readFile(path.join(examplesDir, "demo.lum"), "utf8");
  const text = unit.repeat(400);
  // Opened, then edited in the same task, before any idle slice ran: lines
  // joined and added above and inside the stretch still to be coloured.
  const final = await page.evaluate((t) => {
    const { view, setText } = window.lumivex;
    setText(t);
    const doc = () => view.state.doc;
    const edits = [
      { from: doc().line(3).from, to: doc().line(9).from, insert: "" },
      { from: doc().line(2).from, insert: "/*\n\n*/\n" },
      { from: doc().line(5000).from, to: doc().line(5020).from, insert: "x = 1;\n/* open\n" },
      { from: doc().line(8000).from, insert: "*/ y;\n" },
    ];
    for (const change of edits) view.dispatch({ changes: change });
    return doc().toString();
  }, text);
  await settle(page);
  const shown = await page.evaluate(() => {
    const { view, engine } = window.lumivex;
    const doc = view.state.doc;
    const lines = Array.from({ length: doc.lines }, () => []);
    engine.runs(0, doc.length, (start, length, argb) => {
      const line = doc.lineAt(start);
      lines[line.number - 1].push([start - line.from, length, (argb & 0xffffff).toString(16).padStart(6, "0")]);
    });
    return lines;
  });
  const expected = await nativeView(final);
  assert.equal(shown.length, expected.colours.length);
  for (let i = 0; i < shown.length; i++) assert.deepEqual(shown[i], expected.colours[i], `line ${i + 1}`);
});

test("the page works opened from its folder, with nothing served", async () => {
  const local = await openPlayground(chrome.browser, `file://${path.join(site, "index.html")}`);
  try {
    await showText(local, "x = @;\n");
    assert.deepEqual(await local.evaluate(() => window.lumivex.diagnostics().map((d) => d.code)), ["stray-character"]);
    assert.deepEqual(local.lumivexErrors, []);
  } finally {
    await local.close();
  }
});

test("a local file opens with its byte-order mark, and the text and listing download as lexlist sees them", async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), "lumivex-files-"));
  try {
    const source = path.join(dir, "notepad.lum");
    await writeFile(source, Buffer.from("\ufeffprogram p {\r\n  x = 1;\r\n}\r\n", "utf8"));
    const input = await page.$("#file");
    await input.uploadFile(source);
    await page.waitForFunction(() => window.lumivex.view.state.doc.toString().startsWith("\ufeffprogram"));
    await settle(page);
    const text = "\ufeffprogram p {\n  x = 1;\n}\n";
    assert.equal(await page.evaluate(() => window.lumivex.view.state.doc.toString()), text);
    const marks = await page.evaluate(() => window.lumivex.diagnostics());
    assert.deepEqual(marks.map(({ line, column, code }) => [line, column, code]), [[1, 1, "stray-character"]]);

    const downloads = path.join(dir, "downloads");
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    const arrived = async (name) => {
      for (let i = 0; i < 100; i++) {
        try {
          return await readFile(path.join(downloads, name));
        } catch {
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
      }
      throw new Error(`${name} was not downloaded`);
    };
    await page.click("#save");
    const saved = await arrived("program.lum");
    assert.ok(saved.equals(Buffer.from(text, "utf8")));
    await page.click("#savelisting");
    const listing = await arrived("program.lst");
    assert.ok(listing.equals((await nativeView(text)).listing));
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});

test("deleting the text under the marks before they are made again is no fault", async () => {
  await showText(page, "x;\n".repeat(50) + "@ @ @\n");
  await page.evaluate(() => {
    const { view } = window.lumivex;
    view.dispatch({ changes: { from: 10, to: view.state.doc.length } });
  });
  await settle(page);
  assert.deepEqual(await page.evaluate(() => window.lumivex.diagnostics()), []);
  assert.deepEqual(page.lumivexErrors, []);
});

test("the status line counts columns in characters from 1, and names the stop on the caret's line", async () => {
  await showText(page, 'x = "日本😀"; y = @;\n');
  const at = await page.evaluate(() => {
    const { view } = window.lumivex;
    view.dispatch({ selection: { anchor: view.state.doc.toString().indexOf("@") } });
    return { position: document.getElementById("position").textContent, said: document.getElementById("diagnostic").textContent };
  });
  assert.equal(at.position, "Ln 1, Col 16");  // 😀 is one character, two UTF-16 units
  assert.ok(at.said.startsWith("1:16: unexpected '@'"), at.said);
});

test("the examples menu opens each bundled example", async () => {
  const names = (await readdir(examplesDir)).filter((n) => n.endsWith(".lum")).sort();
  const offered = await page.$$eval("#examples option", (options) => options.map((o) => o.value).filter(Boolean));
  assert.deepEqual([...offered].sort(), names);
  for (const name of names) {
    await page.select("#examples", name);
    assert.equal(await page.evaluate(() => window.lumivex.view.state.doc.toString()),
      await readFile(path.join(examplesDir, name), "utf8"));
  }
});

test("the page reported no error through all of the above", () => {
  assert.deepEqual(page.lumivexErrors, []);
});
