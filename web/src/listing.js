// The listing panel: the file scanner's listing of the text with its
// messages; a click on a row selects the row's lexeme in the editor.

const fromUtf8 = new TextDecoder("utf-8", { ignoreBOM: true });
/// Rows shown at most; the whole listing is in the download.
const kShownRows = 5000;

export class ListingPanel {
  /// placeOf(offset) names an editor offset as people read it ("LINE:COLUMN");
  /// onSelect(from, to) selects a row's lexeme.
  constructor(element, messagesElement, placeOf, onSelect) {
    this.element = element;
    this.placeOf = placeOf;
    this.messagesElement = messagesElement;
    this.onSelect = onSelect;
    this.rows = [];
    this.bytes = new Uint8Array();
    element.addEventListener("click", (event) => {
      const row = event.target.closest("[data-row]");
      if (!row) return;
      const i = Number(row.dataset.row);
      const from = this.rows[2 * i];
      if (from >= 0) this.onSelect(from, this.rows[2 * i + 1]);
    });
  }

  /// Shows a listing as the engine made it.
  show({ listing, messages, rows }) {
    this.bytes = listing;
    this.rows = rows;
    this.text = fromUtf8.decode(listing);
    const lines = this.text.split("\n");
    if (lines[lines.length - 1] === "") lines.pop();
    const fragment = document.createDocumentFragment();
    lines.slice(0, kShownRows).forEach((line, i) => {
      const row = document.createElement("div");
      row.className = "row";
      row.dataset.row = String(i);
      const at = document.createElement("span");
      at.className = "at";
      at.textContent = rows[2 * i] >= 0 ? this.placeOf(rows[2 * i]) : "";
      const text = document.createElement("span");
      text.className = "text";
      text.textContent = line;
      row.append(at, text);
      fragment.append(row);
    });
    if (lines.length > kShownRows) {
      const more = document.createElement("div");
      more.className = "more";
      more.textContent = `… ${lines.length - kShownRows} more rows (Download listing has them all)`;
      fragment.append(more);
    }
    this.element.replaceChildren(fragment);
    this.messagesElement.textContent = messages;
    this.messagesElement.hidden = messages.length === 0;
  }
}
