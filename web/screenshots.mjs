// Takes the README's pictures of the playground again:
//   node screenshots.mjs --site DIR --out DIR
// docs/lumivex-playground.png: the bundled example with its mistakes, its
// marks and listing; docs/lumivex-playground-diagnostic.png: a mark's message.
import path from "node:path";

import { launchBrowser, openPlayground, serveSite, settle } from "./test/harness.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return path.resolve(i >= 0 && i + 1 < args.length ? args[i + 1] : fallback);
};
process.env.LUMIVEX_SITE = option("--site", "../build-web/site");
const out = option("--out", "../docs");

const server = await serveSite();
const chrome = await launchBrowser();
try {
  const page = await openPlayground(chrome.browser, server.url, { width: 1200, height: 640 });
  await page.select("#examples", "mistakes.lum");
  await settle(page);
  // The caret on the line of the lone "!", so the status line names it.
  await page.evaluate(() => {
    const { view } = window.lumivex;
    const line = view.state.doc.line(13);
    view.dispatch({ selection: { anchor: line.from + line.text.indexOf("!") } });
    view.focus();
  });
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.screenshot({ path: path.join(out, "lumivex-playground.png") });
  const mark = (await page.$$(".cm-lintRange-error"))[1];
  const box = await mark.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForSelector(".cm-tooltip-lint", { visible: true, timeout: 5000 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.screenshot({ path: path.join(out, "lumivex-playground-diagnostic.png"), clip: { x: 0, y: 180, width: 760, height: 200 } });
  console.log(`pictures in ${out}`);
} finally {
  await chrome.close();
  await server.close();
}
