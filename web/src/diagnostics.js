// The scan's stops as the editor's lint marks, in the shared words.
import { linter } from "@codemirror/lint";
import { characterColumn } from "./columns.js";

/// The stops of the text as diagnostics: each from its place to the end of
/// its lexeme or of its line.
export function stopDiagnostics(engine, state) {
  const doc = state.doc;
  return engine.stops().map((stop) => {
    const line = doc.line(stop.line + 1);
    const from = Math.min(line.from + stop.column, line.to);
    const to = Math.max(from, Math.min(line.from + stop.end, line.to));
    const column = characterColumn(line.text, stop.column);
    return {
      from,
      to,
      severity: "error",
      message: `${stop.line + 1}:${column}: ${stop.sentence} [${stop.code}]`,
      // What the tests compare with the native stops.
      stop: { line: stop.line + 1, column, code: stop.code, message: stop.message },
    };
  });
}

/// Lint marks made once the control has no line left to recolour, so that
/// making them never does the idle slices' work at once.
export function stopLinter(engine, onDiagnostics) {
  return linter(
    async (view) => {
      const doc = view.state.doc;
      while (engine.pending()) {
        await new Promise((resolve) => setTimeout(resolve, 16));
        if (view.state.doc !== doc) return [];  // a newer text: its own run follows
      }
      const diagnostics = stopDiagnostics(engine, view.state);
      onDiagnostics(diagnostics, doc);
      return diagnostics;
    },
    { delay: 200 },
  );
}
