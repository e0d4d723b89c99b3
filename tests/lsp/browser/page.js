// The browser editor of the test: CodeMirror 6 with @codemirror/lsp-client,
// talking to lumivex-lsp through the WebSocket bridge that served the page,
// and colouring the text with the server's semantic tokens.
import { EditorView, lineNumbers, ViewPlugin, Decoration } from '@codemirror/view';
import { RangeSetBuilder, StateEffect, StateField } from '@codemirror/state';
import { LSPClient, LSPPlugin, languageServerExtensions } from '@codemirror/lsp-client';

function socketTransport(url) {
  let handlers = [];
  const socket = new WebSocket(url);
  socket.onmessage = (e) => { for (const h of handlers) h(e.data.toString()); };
  return new Promise((resolve, reject) => {
    socket.onerror = reject;
    socket.onopen = () => resolve({
      send(message) { socket.send(message); },
      subscribe(handler) { handlers.push(handler); },
      unsubscribe(handler) { handlers = handlers.filter((h) => h !== handler); },
    });
  });
}

// The legend's token types, as CSS classes.
const classes = ['tok-keyword', 'tok-operator', 'tok-number', 'tok-string', 'tok-variable', 'tok-comment'];
const setTokens = StateEffect.define();
const tokenMarks = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    marks = marks.map(tr.changes);
    for (const e of tr.effects) if (e.is(setTokens)) marks = e.value;
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

const semanticColours = ViewPlugin.fromClass(class {
  constructor(view) {
    this.view = view;
    this.schedule();
  }
  update(update) {
    if (update.docChanged) this.schedule();
  }
  schedule() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.fetch(), 30);
  }
  async fetch() {
    const plugin = LSPPlugin.get(this.view);
    if (!plugin) return this.schedule();
    await plugin.client.initializing;
    plugin.client.sync();
    const doc = this.view.state.doc;
    const result = await plugin.client.request('textDocument/semanticTokens/full', { textDocument: { uri: plugin.uri } });
    if (this.view.state.doc !== doc) return;
    const builder = new RangeSetBuilder();
    let line = 0, start = 0;
    for (let i = 0; i < result.data.length; i += 5) {
      line += result.data[i];
      start = result.data[i] === 0 ? start + result.data[i + 1] : result.data[i + 1];
      const from = plugin.fromPosition({ line, character: start }, doc);
      const to = plugin.fromPosition({ line, character: start + result.data[i + 2] }, doc);
      builder.add(from, to, Decoration.mark({ class: classes[result.data[i + 3]] }));
    }
    this.view.dispatch({ effects: setTokens.of(builder.finish()) });
    window.tokensShown = (window.tokensShown ?? 0) + 1;
  }
});

const params = new URLSearchParams(location.search);
const transport = await socketTransport(`ws://${location.host}/lsp`);
const client = new LSPClient({ extensions: languageServerExtensions() }).connect(transport);
const text = await (await fetch('/source')).text();
window.editor = new EditorView({
  doc: text,
  extensions: [lineNumbers(), tokenMarks, semanticColours, client.plugin(params.get('uri') ?? 'file:///demo.lum', 'lumivex')],
  parent: document.querySelector('#editor'),
});
window.editorReady = true;
