// The playground: an editor coloured by the control, the scan's stops as lint
// marks, the file scanner's listing beside it, the program kept in the address.
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { forEachDiagnostic, forceLinting, lintKeymap } from "@codemirror/lint";
import { highlightSelectionMatches, searchKeymap } from "@codemirror/search";
import { EditorSelection, EditorState } from "@codemirror/state";
import {
  EditorView,
  drawSelection,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
} from "@codemirror/view";

import { controlColours, wholeText } from "./colours.js";
import { characterColumn } from "./columns.js";
import { stopLinter } from "./diagnostics.js";
import { Engine, savedBytes } from "./engine.js";
import { examples } from "./examples.js";
import { decodeFragment, encodeFragment, kMaxFragment } from "./fragment.js";
import { ListingPanel } from "./listing.js";
import { Listings } from "./listings.js";

const $ = (id) => document.getElementById(id);
/// A text from outside (a file, the clipboard) with every CR LF joined into
/// one line feed, as the editor loads files; a lone CR stays.
const joinLineEnds = (text) => text.replaceAll("\r\n", "\n");
/// Quiet time after typing before the listing and the address follow.
const kSettleMs = 300;
/// The text's place in this tab's storage, for a text too long for the address.
const kKeptKey = "lumivex-playground-text";

/// Keeps the text for a reload: in the address (so that a link carries it),
/// or, when it is too long for one, in the tab's session storage.
function keep(text, bytes) {
  // base64 takes four characters for every three bytes.
  const fits = Math.ceil(bytes.length / 3) * 4 + 6 <= kMaxFragment;
  const fragment = fits ? encodeFragment(bytes) : "";
  try {
    if (fits) sessionStorage.removeItem(kKeptKey);
    else sessionStorage.setItem(kKeptKey, text);
  } catch {
    // No storage: the text is kept only while the page is open.
  }
  const address = fits ? fragment : location.pathname + location.search;
  if (location.hash !== fragment) window.history.replaceState(null, "", address);
  document.getElementById("linknote").hidden = fits;
}

/// The text kept for a reload in session storage, or null.
function keptText() {
  try {
    return sessionStorage.getItem(kKeptKey);
  } catch {
    return null;
  }
}

async function main() {
  const stats = { lastEdit: 0 };
  const engine = await Engine.load();
  const listings = new Listings(engine);
  let diagnostics = [];
  let lintedDoc = null;  // the text the marks were last made for
  let settleTimer = 0;
  let current = { listing: new Uint8Array(), messages: "", rows: [] };

  const placeOf = (offset) => {
    const line = view.state.doc.lineAt(offset);
    return `${line.number}:${characterColumn(line.text, offset - line.from)}`;
  };
  const listing = new ListingPanel($("listing"), $("messages"), placeOf, (from, to) => {
    const length = view.state.doc.length;
    view.dispatch({ selection: EditorSelection.single(Math.min(from, length), Math.min(to, length)), scrollIntoView: true });
    view.focus();
  });

  const status = () => {
    const head = view.state.selection.main.head;
    const line = view.state.doc.lineAt(head);
    const column = characterColumn(line.text, head - line.from);
    // Until the marks are made again, those of the text before the last edit
    // stand in (clamped to the text).
    const length = view.state.doc.length;
    const here = diagnostics.find((d) => d.from <= head && head <= d.to) ??
      diagnostics.find((d) => view.state.doc.lineAt(Math.min(d.from, length)).number === line.number);
    const count = diagnostics.length === 0 ? "no errors" : diagnostics.length === 1 ? "1 error" : `${diagnostics.length} errors`;
    $("position").textContent = `Ln ${line.number}, Col ${column}`;
    $("errors").textContent = count;
    $("errors").classList.toggle("bad", diagnostics.length > 0);
    $("diagnostic").textContent = here ? here.message : "";
  };

  /// The listing and the address follow the text once typing stops; a
  /// listing made for a text that has changed since is not shown.
  const followNow = async () => {
    clearTimeout(settleTimer);
    settleTimer = 0;
    const doc = view.state.doc;
    const text = doc.toString();
    const bytes = savedBytes(text);
    keep(text, bytes);
    const made = await listings.make(bytes);
    if (view.state.doc !== doc) return;
    current = made;
    listing.show(current);
  };
  const follow = () => {
    clearTimeout(settleTimer);
    settleTimer = setTimeout(followNow, kSettleMs);
  };

  const initial = decodeFragment(location.hash) ?? keptText() ?? examples[0].text;
  const view = new EditorView({
    parent: $("editor"),
    state: EditorState.create({
      doc: initial,
      extensions: [
        // Only a line feed ends a line, as for the control and lexlist: a
        // carriage return stays a character of its line, which the scan flags.
        EditorState.lineSeparator.of("\n"),
        EditorView.clipboardInputFilter.of(joinLineEnds),
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightSpecialChars(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        highlightSelectionMatches(),
        keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, ...lintKeymap, indentWithTab]),
        // "?colours=off" leaves the control's colours out, to time the editor alone.
        ...(new URLSearchParams(location.search).get("colours") === "off" ? [] : [controlColours(engine, stats)]),
        stopLinter(engine, (found, doc) => {
          diagnostics = found;
          lintedDoc = doc;
          status();
        }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) follow();
          if (update.docChanged || update.selectionSet) status();
        }),
      ],
    }),
  });

  /// Puts a whole new text in.
  const setText = (text) => {
    view.dispatch({
      changes: { from: 0, to: view.state.doc.length, insert: text },
      selection: EditorSelection.cursor(0),
      annotations: wholeText.of(true),
      scrollIntoView: true,
    });
  };

  // The examples menu.
  for (const example of examples) $("examples").append(new Option(example.name, example.name));
  $("examples").addEventListener("change", (event) => {
    const example = examples.find((e) => e.name === event.target.value);
    if (example) setText(example.text);
    event.target.selectedIndex = 0;
    view.focus();
  });

  // Opening a local file, and downloading the text and the listing.
  $("open").addEventListener("click", () => $("file").click());
  $("file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    // A byte-order mark stays in the text, where the scan sees it as lexlist does.
    if (file) setText(joinLineEnds(new TextDecoder("utf-8", { ignoreBOM: true }).decode(await file.arrayBuffer())));
    event.target.value = "";
  });
  const download = (bytes, name) => {
    const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    const a = Object.assign(document.createElement("a"), { href: url, download: name });
    a.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  };
  $("save").addEventListener("click", () => download(savedBytes(view.state.doc.toString()), "program.lum"));
  $("savelisting").addEventListener("click", () => {
    current = engine.listing(savedBytes(view.state.doc.toString()));
    download(current.listing, "program.lst");
  });

  // A link pasted into the address of the open page.
  window.addEventListener("hashchange", () => {
    const text = decodeFragment(location.hash);
    if (text !== null && text !== view.state.doc.toString()) setText(text);
  });

  follow();
  status();
  view.focus();

  // For the page's tests: what the page shows, read through the editor.
  window.lumivex = {
    view,
    engine,
    stats,
    setText,
    /// The lint marks as the editor holds them.
    diagnostics() {
      const out = [];
      forEachDiagnostic(view.state, (d, from, to) => out.push({ from, to, ...d.stop, text: d.message }));
      return out;
    },
    /// The listing as shown: its bytes (as an array), messages and rows.
    listing: () => ({ listing: Array.from(current.listing), messages: current.messages, rows: current.rows }),
    pending: () => engine.pending(),
    /// True once the marks were made for the text as it stands.
    linted() {
      let shown = 0;
      forEachDiagnostic(view.state, () => shown++);
      return lintedDoc === view.state.doc && shown === diagnostics.length;
    },
    /// The listing and the address brought up to date now, and the marks asked for.
    async flush() {
      forceLinting(view);
      await followNow();
    },
  };
  document.body.dataset.ready = "true";
}

main().catch((error) => {
  document.body.dataset.ready = "failed";
  $("diagnostic").textContent = `The playground could not start: ${error.message ?? error}`;
  console.error(error);
});
