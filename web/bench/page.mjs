// The playground's timings, measured in the page (headless Chromium):
//   - opening a 1 MiB text to its coloured first view (the text put in, the
//     visible lines coloured by the control and their decorations built, and
//     the next frame; the other lines follow in idle slices);
//   - a keystroke in the middle of it: from the edit to the updated
//     decorations (the editor's whole update, DOM included, as dispatch
//     returns), the part of it spent in the control and in reading its
//     colours, and the same keystroke in the editor without the control's
//     colours ("?colours=off") beside it;
//   - the marks and the listing of that text, made once typing stops;
//   - a "/*" typed on the first line of a 1 MiB text without comments, which
//     changes every line's start state.
// Prints the figures beside the goals (open <= 100 ms, keystroke <= 2 ms);
// with --check, exits 1 when a median misses its goal.
import { readFile } from "node:fs/promises";
import path from "node:path";

import { launchBrowser, openPlayground, serveSite } from "../test/harness.mjs";

const check = process.argv.includes("--check");
const demo = await readFile(path.resolve(import.meta.dirname, "..", "..", "examples", "demo.lum"), "utf8");

/// In the page: the 1 MiB text of repeated units, opened.
async function openBig(page, bare) {
  return page.evaluate(async (unit, bare) => {
    const { setText } = window.lumivex;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    let text = "";
    const piece = bare ? unit.replace(/\/\*[^]*?\*\//g, "") : unit;
    while (text.length < 1 << 20) text += piece;
    const opens = [];
    for (let i = 0; i < 7; i++) {
      setText("");
      await frame();
      const t0 = performance.now();
      setText(text);
      await frame();
      opens.push(performance.now() - t0);
    }
    // The control's idle slices (without its colours, nothing drives the control).
    const coloured = new URLSearchParams(location.search).get("colours") !== "off";
    while (coloured && window.lumivex.pending()) await new Promise((resolve) => setTimeout(resolve, 0));
    return { opens, chars: text.length, lines: window.lumivex.view.state.doc.lines };
  }, demo, bare);
}

/// In the page: keystrokes typed one by one in the middle of the text.
function typeKeys(page) {
  return page.evaluate(async () => {
    const { view, stats } = window.lumivex;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const middle = view.state.doc.line(Math.floor(view.state.doc.lines / 2));
    view.dispatch({ selection: { anchor: middle.from + 4 }, scrollIntoView: true });
    await frame();
    const keys = [];
    const inControl = [];
    for (let i = 0; i < 300; i++) {
      const at = view.state.selection.main.head;
      const t0 = performance.now();
      view.dispatch({ changes: { from: at, insert: i % 2 ? "x" : "y" }, selection: { anchor: at + 1 }, userEvent: "input.type" });
      keys.push(performance.now() - t0);
      inControl.push(stats.lastEdit);
      if (i % 10 === 9) await frame();
    }
    return { keys, inControl };
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
const ms = (x) => `${x.toFixed(2)} ms`;

const server = await serveSite();
const chrome = await launchBrowser();
let missed = false;
try {
  const page = await openPlayground(chrome.browser, server.url, { width: 1280, height: 900 });
  const opened = await openBig(page, false);
  const typed = await typeKeys(page);
  // What follows typing once it stops: the marks (every stop) and the listing.
  const after = await page.evaluate(() => {
    const { view, engine } = window.lumivex;
    let t0 = performance.now();
    const stops = engine.stops().length;
    const marks = performance.now() - t0;
    const bytes = new TextEncoder().encode(view.state.doc.toString());
    t0 = performance.now();
    const rows = engine.listing(bytes).rows.length / 2;
    return { stops, marks, rows, listing: performance.now() - t0 };
  });

  // A "/*" on the first line of a text with no comment of its own runs to its end.
  await openBig(page, true);
  const comment = await page.evaluate(async () => {
    const { view } = window.lumivex;
    view.dispatch({ selection: { anchor: 0 }, scrollIntoView: true });
    await new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const keys = [];
    for (const key of ["/", "*"]) {
      const at = view.state.selection.main.head;
      const t0 = performance.now();
      view.dispatch({ changes: { from: at, insert: key }, selection: { anchor: at + 1 }, userEvent: "input.type" });
      keys.push(performance.now() - t0);
    }
    const t0 = performance.now();
    while (window.lumivex.pending()) await new Promise((resolve) => setTimeout(resolve, 0));
    return { keys, rest: performance.now() - t0 };
  });

  const plainPage = await openPlayground(chrome.browser, `${server.url}?colours=off`, { width: 1280, height: 900 });
  await openBig(plainPage, false);
  const plain = await typeKeys(plainPage);

  console.log(`text: ${opened.chars} characters, ${opened.lines} lines`);
  console.log(`open to coloured first view: median ${ms(median(opened.opens))}, max ${ms(Math.max(...opened.opens))} (goal <= 100 ms)`);
  console.log(`keystroke to updated decorations: median ${ms(median(typed.keys))}, p95 ${ms(p95(typed.keys))} (goal <= 2 ms)`);
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  console.log(`  of which the control and its colours: mean ${ms(mean(typed.inControl))}; ` +
    `the editor alone without them: median ${ms(median(plain.keys))}, p95 ${ms(p95(plain.keys))}`);
  console.log(`after typing stops: every stop (${after.stops}) in ${ms(after.marks)}, ` +
    `the listing (${after.rows} rows) in ${ms(after.listing)} (made in a worker, off the page's thread)`);
  console.log(`"/*" typed on the first line: ${comment.keys.map(ms).join(", ")}; ` +
    `the lines below recoloured in idle slices within ${ms(comment.rest)}`);
  missed = median(opened.opens) > 100 || median(typed.keys) > 2;
  if (missed) console.log("a goal was missed");
} finally {
  await chrome.close();
  await server.close();
}
if (check && missed) process.exit(1);
