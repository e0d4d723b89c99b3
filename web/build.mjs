// Bundles the playground into a folder of static files:
//   node build.mjs --module DIR --out DIR
// DIR of --module holds lumivex.js and lumivex.wasm from the WebAssembly build.
// The examples (examples/*.lum) are bundled in; nothing is fetched.
import { build } from "esbuild";
import { copyFile, mkdir, readFile, readdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`usage: node build.mjs --module DIR --out DIR (missing ${name})`);
  return path.resolve(args[i + 1]);
};
const moduleDir = option("--module");
const out = option("--out");

/// examples/*.lum as a module: [{name, text}], demo.lum first.
async function examplesModule() {
  const dir = path.join(here, "..", "examples");
  const names = (await readdir(dir)).filter((n) => n.endsWith(".lum")).sort((a, b) =>
    a === "demo.lum" ? -1 : b === "demo.lum" ? 1 : a.localeCompare(b));
  const examples = await Promise.all(names.map(async (name) => ({ name, text: await readFile(path.join(dir, name), "utf8") })));
  return `export const examples = ${JSON.stringify(examples)};\n`;
}

await mkdir(out, { recursive: true });
const examples = await examplesModule();
await build({
  entryPoints: {
    playground: path.join(here, "src", "main.js"),
    "listing-worker": path.join(here, "src", "listing-worker.js"),
  },
  bundle: true,
  minify: !args.includes("--no-minify"),
  format: "iife",
  target: "es2022",
  outdir: out,
  logLevel: "warning",
  plugins: [
    {
      name: "lumivex",
      setup(b) {
        b.onResolve({ filter: /^lumivex-module$/ }, () => ({ path: path.join(moduleDir, "lumivex.js") }));
        b.onResolve({ filter: /\/examples\.js$/ }, () => ({ path: "examples", namespace: "lumivex-examples" }));
        b.onLoad({ filter: /.*/, namespace: "lumivex-examples" }, () => ({ contents: examples, loader: "js" }));
      },
    },
  ],
});
await copyFile(path.join(here, "src", "index.html"), path.join(out, "index.html"));
await copyFile(path.join(here, "src", "playground.css"), path.join(out, "playground.css"));
await copyFile(path.join(moduleDir, "lumivex.wasm"), path.join(out, "lumivex.wasm"));
// For a page opened from a folder, where the browser fetches nothing.
const wasm = await readFile(path.join(moduleDir, "lumivex.wasm"));
await writeFile(path.join(out, "lumivex-wasm.js"), `globalThis.lumivexWasmBase64="${wasm.toString("base64")}";\n`);
