// The control in WebAssembly: loading the module and a small interface over
// its C entries (web/wasm/playground.cpp). Offsets are UTF-16, as the editor's.
import createLumivexModule from "lumivex-module";

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder("utf-8", { ignoreBOM: true });

/// The module's bytes: fetched beside the page, or, where pages may fetch
/// nothing (the page opened from a folder), from the script that holds them.
async function instantiate(imports) {
  if (location.protocol !== "file:") {
    const response = await fetch("lumivex.wasm");
    if (!response.ok) throw new Error(`lumivex.wasm: ${response.status}`);
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
  }
  await new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = "lumivex-wasm.js";
    script.onload = resolve;
    script.onerror = () => reject(new Error("lumivex-wasm.js could not be loaded"));
    document.head.append(script);
  });
  const text = atob(globalThis.lumivexWasmBase64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return WebAssembly.instantiate(bytes, imports);
}

export class Engine {
  /// The module loaded and started; rejects when it cannot be.
  static async load() {
    let failed;
    const failure = new Promise((_, reject) => {
      failed = reject;
    });
    const module = await Promise.race([
      createLumivexModule({
        instantiateWasm(imports, receive) {
          instantiate(imports).then((result) => receive(result.instance), failed);
          return {};
        },
      }),
      failure,
    ]);
    return new Engine(module);
  }

  constructor(module) {
    this.m = module;
  }

  /// Copies text into the module's input buffer.
  #input(text) {
    const at = this.m._lvx_input(text.length) >> 1;
    const heap = this.m.HEAPU16;
    for (let i = 0; i < text.length; i++) heap[at + i] = text.charCodeAt(i);
  }

  /// The whole text anew: its lines are coloured as they are shown (settle)
  /// and in idle time.
  open(text) {
    this.#input(text);
    if (!this.m._lvx_open()) throw new Error("the text could not be put in");
  }

  /// Replaces length characters from start with text, as a keystroke does.
  replace(start, length, text) {
    this.#input(text);
    if (!this.m._lvx_replace(start, length)) throw new Error("the edit could not be made");
  }

  /// Brings the colours of lines first to last (from 0) up to date.
  settle(first, last) {
    this.m._lvx_settle(first, last);
  }

  /// Recolours at most `budget` lines left pending; true when none is left.
  idle(budget) {
    return this.m._lvx_idle(budget) === 1;
  }

  /// True while lines wait for idle().
  pending() {
    return this.m._lvx_pending() === 1;
  }

  /// Calls f(start, length, argb) for every run of [from, to) not in black.
  runs(from, to, f) {
    const n = this.m._lvx_runs(from, to);
    if (n === 0) return;
    const at = this.m._lvx_runs_data() >> 2;
    const heap = this.m.HEAPU32;
    for (let i = 0; i < n; i++) f(heap[at + 3 * i], heap[at + 3 * i + 1], heap[at + 3 * i + 2]);
  }

  /// Every stop of the text as saved: {line (from 0), column, end (UTF-16 in the line), code, message, hint}.
  stops() {
    const n = this.m._lvx_stops();
    return JSON.parse(fromUtf8.decode(this.m.HEAPU8.subarray(this.m._lvx_json(), this.m._lvx_json() + n)));
  }

  /// The file scanner's listing of bytes (the text as saved): the listing's
  /// bytes, the scan's messages and the editor range of each listing line.
  listing(bytes) {
    const at = this.m._lvx_bytes(bytes.length);
    this.m.HEAPU8.set(bytes, at);
    const size = this.m._lvx_listing();
    const data = this.m._lvx_listing_data();
    const listing = this.m.HEAPU8.slice(data, data + size);
    const said = this.m._lvx_messages_data();
    const messages = fromUtf8.decode(this.m.HEAPU8.subarray(said, said + this.m._lvx_messages_size()));
    const count = this.m._lvx_rows_count();
    const rowsAt = this.m._lvx_rows_data() >> 2;
    const rows = Array.from(this.m.HEAP32.subarray(rowsAt, rowsAt + 2 * count));
    return { listing, messages, rows };
  }
}

/// The text as saved: UTF-8, a lone surrogate as U+FFFD.
export function savedBytes(text) {
  return utf8.encode(text);
}
