import { readFile } from "node:fs/promises";
const { launchBrowser, openPlayground, serveSite } = await import("./harness.mjs");
const demo = await readFile("../examples/demo.lum", "utf8");
const server = await serveSite(); const chrome = await launchBrowser();
const page = await openPlayground(chrome.browser, server.url, { width: 1280, height: 900 });
console.log(await page.evaluate(async (unit) => {
  const bare = unit.replace(/\/\*[^]*?\*\//g, "");
  let text = ""; while (text.length < 1 << 20) text += bare;
  const { setText, engine, view } = window.lumivex;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  for (let i = 0; i < 2; i++) { setText(""); await frame(); setText(text); await frame(); }
  while (engine.pending()) await new Promise(r => setTimeout(r, 0));
  view.dispatch({ selection: { anchor: 0 }, scrollIntoView: true });
  await frame();
  for (const key of ["/", "*"]) { const at = view.state.selection.main.head; view.dispatch({ changes: { from: at, insert: key }, selection: { anchor: at + 1 }, userEvent: "input.type" }); }
  const log = [];
  for (let i = 0; i < 10; i++) { await new Promise(r => setTimeout(r, 100)); log.push(`pending ${engine.pending()} ${engine.m._lvx_pending()}`); }
  log.push(`idle ${engine.idle(5000)} pending ${engine.pending()}`);
  return log.join("\n");
}, demo));
await chrome.close(); await server.close();
