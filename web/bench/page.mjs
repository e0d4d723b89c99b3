// The playground's timings, measured in the page (headless Chromium):
//   - opening a 1 MiB text to its coloured first view (the text put in, every
//     line recoloured by the control, the visible lines' decorations built,
//     and the next frame);
//   - a keystroke in the middle of it: from the edit to the updated
//     decorations (the editor's whole update, DOM included), and the part of
//     it spent in the control and in reading its colours;
//   - a "/*" typed on the first line, which changes every line's start state.
// Prints the figures beside the goals (open <= 100 ms, keystroke <= 2 ms);
// with --check, exits 1 when a median misses its goal.
import { readFile } from "node:fs/promises";
import path from "node:path";

import { launchBrowser, openPlayground, serveSite } from "../test/harness.mjs";

const check = process.argv.includes("--check");
const demo = await readFile(path.resolve(import.meta.dirname, "..", "..", "examples", "demo.lum"), "utf8");

const server = await serveSite();
const chrome = await launchBrowser();
let missed = false;
try {
  const page = await openPlayground(chrome.browser, server.url, { width: 1280, height: 900 });
  const figures = await page.evaluate(async (unit) => {
    const { view, setText, stats } = window.lumivex;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
    let text = "";
    while (text.length < 1 << 20) text += unit;
    const opens = [];
    for (let i = 0; i < 7; i++) {
      setText("");
      await frame();
      const t0 = performance.now();
      setText(text);
      await frame();
      opens.push(performance.now() - t0);
    }
    const lines = view.state.doc.lines;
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
    // A text with no comment of its own, so that a "/*" at its top runs to its end.
    let plain = "";
    const bare = unit.replace(/\/\*[^]*?\*\//g, "");
    while (plain.length < 1 << 20) plain += bare;
    setText(plain);
    while (window.lumivex.pending()) await new Promise((resolve) => setTimeout(resolve, 0));
    view.dispatch({ selection: { anchor: 0 }, scrollIntoView: true });
    await frame();
    const commentKeys = [];
    for (const key of ["/", "*"]) {
      const at = view.state.selection.main.head;
      const t0 = performance.now();
      view.dispatch({ changes: { from: at, insert: key }, selection: { anchor: at + 1 }, userEvent: "input.type" });
      commentKeys.push(performance.now() - t0);
    }
    const t0 = performance.now();
    while (window.lumivex.pending()) await new Promise((resolve) => setTimeout(resolve, 0));
    const rest = performance.now() - t0;
    return {
      chars: text.length,
      lines,
      openMedian: median(opens),
      openMax: Math.max(...opens),
      keyMedian: median(keys),
      keyP95: p95(keys),
      controlMedian: median(inControl),
      commentKeys,
      rest,
    };
  }, demo);
  const ms = (x) => `${x.toFixed(2)} ms`;
  console.log(`text: ${figures.chars} characters, ${figures.lines} lines`);
  console.log(`open to coloured first view: median ${ms(figures.openMedian)}, max ${ms(figures.openMax)} (goal <= 100 ms)`);
  console.log(`keystroke to updated decorations: median ${ms(figures.keyMedian)}, p95 ${ms(figures.keyP95)} ` +
    `(goal <= 2 ms); in the control and its colours: median ${ms(figures.controlMedian)}`);
  console.log(`"/*" typed on the first line: ${figures.commentKeys.map(ms).join(", ")}; ` +
    `the lines below recoloured in idle slices within ${ms(figures.rest)}`);
  missed = figures.openMedian > 100 || figures.keyMedian > 2;
  if (missed) console.log("a goal was missed");
} finally {
  await chrome.close();
  await server.close();
}
if (check && missed) process.exit(1);
