// What the page's tests share: a static server for the site on 127.0.0.1,
// Debian's Chromium driven by puppeteer-core, and the native programs.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import puppeteer from "puppeteer-core";

const run = promisify(execFile);

export const site = path.resolve(process.env.LUMIVEX_SITE ?? "../build-web/site");
export const nativeBuild = path.resolve(process.env.LUMIVEX_NATIVE_BUILD ?? "../build");
const chromium = process.env.LUMIVEX_CHROMIUM ?? "/usr/bin/chromium";

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

/// Serves the site's files on a free port of 127.0.0.1; resolves to {url, close}.
export function serveSite() {
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(site, name === "/" ? "index.html" : name);
    if (!file.startsWith(site)) return response.writeHead(403).end();
    try {
      const body = await readFile(file);
      response.writeHead(200, { "content-type": kTypes[path.extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

/// Headless Chromium with a fresh profile; the sandbox is off only for root.
export async function launchBrowser() {
  const profile = await mkdtemp(path.join(os.tmpdir(), "lumivex-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/// A page of the playground at url (the site's address, with a fragment or
/// not), ready to be used; errors in the page fail the test.
export async function openPlayground(browser, url, { width = 1280, height = 900 } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.setViewport({ width, height });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.body.dataset.ready, { timeout: 20000 });
  const ready = await page.evaluate(() => document.body.dataset.ready);
  if (ready !== "true") throw new Error(`the page did not start: ${errors.join("; ")}`);
  page.lumivexErrors = errors;
  return page;
}

/// Runs a native program of the build; {stdout, stderr, code}.
async function native(program, args) {
  try {
    const { stdout, stderr } = await run(path.join(nativeBuild, program), args, { encoding: "buffer", maxBuffer: 1 << 28 });
    return { stdout, stderr, code: 0 };
  } catch (error) {
    if (typeof error.code !== "number") throw error;
    return { stdout: error.stdout, stderr: error.stderr, code: error.code };
  }
}

/// What the native libraries give for text: {colours, stops} (playground_expected),
/// and lexlist's listing (bytes) and standard error.
export async function nativeView(text) {
  const dir = await mkdtemp(path.join(os.tmpdir(), "lumivex-page-"));
  try {
    const source = path.join(dir, "case.lum");
    const listingFile = path.join(dir, "case.lst");
    await writeFile(source, Buffer.from(text, "utf8"));
    const expected = await native("web/playground_expected", [source]);
    if (expected.code !== 0) throw new Error(`playground_expected failed: ${expected.stderr}`);
    const lexlist = await native("tools/lexlist/lexlist", [source, listingFile]);
    if (lexlist.code !== 0 && lexlist.code !== 3) throw new Error(`lexlist failed (${lexlist.code}): ${lexlist.stderr}`);
    return {
      ...JSON.parse(expected.stdout.toString("utf8")),
      listing: await readFile(listingFile),
      lexlistErrors: lexlist.stderr.toString("utf8"),
    };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

/// Puts text into the page as a whole new text, waits until every line is
/// recoloured, and brings the listing and the marks up to date.
export async function showText(page, text) {
  await page.evaluate((t) => window.lumivex.setText(t), text);
  await settle(page);
}

/// Waits until the control has no line left to recolour and the marks are in.
export async function settle(page) {
  await page.waitForFunction(() => !window.lumivex.pending(), { timeout: 20000 });
  await page.evaluate(() => window.lumivex.flush());
  await page.waitForFunction(() => window.lumivex.linted(), { timeout: 20000 });
}

/// The colour of every character of every line as the page shows it, read
/// from the DOM: per line an array of "rrggbb" or null where the editor shows
/// no text of its own (a special character's mark).
export function pageColours(page) {
  return page.evaluate(() => {
    const view = window.lumivex.view;
    const doc = view.state.doc;
    const lines = [];
    for (let i = 1; i <= doc.lines; i++) lines.push(new Array(doc.line(i).length).fill(null));
    const hex = (rgb) => {
      const [r, g, b] = rgb.match(/\d+/g).map(Number);
      return ((r << 16) | (g << 8) | b).toString(16).padStart(6, "0");
    };
    for (const element of view.contentDOM.querySelectorAll(".cm-line")) {
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.parentElement.closest(".cm-specialChar, .cm-widgetBuffer")) continue;
        const from = view.posAtDOM(node, 0);
        const line = doc.lineAt(from);
        const colour = hex(getComputedStyle(node.parentElement).color);
        for (let k = 0; k < node.data.length; k++) {
          const at = from - line.from + k;
          if (at < line.length) lines[line.number - 1][at] = colour;
        }
      }
    }
    return lines;
  });
}

/// The native runs as one colour per character, Black where no run is.
export function expandColours(runs, lengths) {
  return runs.map((line, i) => {
    const colours = new Array(lengths[i]).fill("000000");
    for (const [start, length, colour] of line) colours.fill(colour, start, start + length);
    return colours;
  });
}
