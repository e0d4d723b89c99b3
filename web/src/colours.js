// The control's colours in the editor: every edit goes to the control as an
// edit, and the colour runs of the visible lines become mark decorations.
import { Annotation, RangeSetBuilder, StateEffect } from "@codemirror/state";
import { Decoration, ViewPlugin } from "@codemirror/view";

/// Marks a transaction that puts a whole new text in (opening a file, an
/// example, a link): the control takes it whole instead of as an edit.
export const wholeText = Annotation.define();
/// Asks the colours to be read again (after idle recolouring).
const recoloured = StateEffect.define();

/// One decoration per colour, made once: a class whose rule gives the colour,
/// which the browser styles more cheaply than an inline style on every span.
const marks = new Map();
let sheet = null;
function markOf(argb) {
  let mark = marks.get(argb);
  if (!mark) {
    const rgb = (argb & 0xffffff).toString(16).padStart(6, "0");
    if (!sheet) {
      const style = document.createElement("style");
      document.head.append(style);
      sheet = style.sheet;
    }
    sheet.insertRule(`.lvx-${rgb} { color: #${rgb} }`, sheet.cssRules.length);
    mark = Decoration.mark({ class: `lvx-${rgb}` });
    marks.set(argb, mark);
  }
  return mark;
}

/// Lines recoloured per idle slice.
const kIdleLines = 5000;

export function controlColours(engine, stats) {
  return ViewPlugin.fromClass(
    class {
      constructor(view) {
        this.view = view;
        this.idleTimer = 0;
        engine.open(view.state.doc.toString());
        this.decorations = this.read(view);
        this.scheduleIdle();
      }

      update(update) {
        const started = performance.now();
        if (update.docChanged) {
          for (const tr of update.transactions) {
            if (!tr.docChanged) continue;
            if (tr.annotation(wholeText)) {
              engine.open(tr.newDoc.toString());
              this.scheduleIdle();
              continue;
            }
            // Ascending changes, each placed in the text as the ones before it left it.
            tr.changes.iterChanges((fromA, toA, fromB, _toB, inserted) => {
              engine.replace(fromB, toA - fromA, inserted.toString());
            });
          }
        }
        const asked = update.transactions.some((tr) => tr.effects.some((e) => e.is(recoloured)));
        if (update.docChanged || update.viewportChanged || asked) {
          this.decorations = this.read(update.view);
          if (update.docChanged) {
            stats.lastEdit = performance.now() - started;
            this.scheduleIdle();
          }
        }
      }

      /// The runs of the visible lines, once those lines are up to date.
      read(view) {
        const ranges = view.visibleRanges;
        const builder = new RangeSetBuilder();
        if (ranges.length === 0) return builder.finish();
        const doc = view.state.doc;
        engine.settle(doc.lineAt(ranges[0].from).number - 1, doc.lineAt(ranges[ranges.length - 1].to).number - 1);
        for (const { from, to } of ranges) {
          engine.runs(from, to, (start, length, argb) => builder.add(start, start + length, markOf(argb)));
        }
        return builder.finish();
      }

      /// Recolours the lines an edit left pending in slices between frames.
      scheduleIdle() {
        if (this.idleTimer) return;
        const slice = () => {
          this.idleTimer = 0;
          const done = engine.idle(kIdleLines);
          this.view.dispatch({ effects: recoloured.of(null) });
          if (!done) this.idleTimer = setTimeout(slice, 0);
        };
        this.idleTimer = setTimeout(slice, 0);
      }

      destroy() {
        clearTimeout(this.idleTimer);
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
}
