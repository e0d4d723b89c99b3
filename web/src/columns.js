// Columns as people read them: characters (Unicode scalar values), from 1.

/// The column, in characters from 1, of UTF-16 index `utf16` in `lineText`.
export function characterColumn(lineText, utf16) {
  let column = 1;
  for (let i = 0; i < utf16 && i < lineText.length; i++) {
    const unit = lineText.charCodeAt(i);
    // The second half of a surrogate pair is the same character.
    if (unit >= 0xdc00 && unit <= 0xdfff && i > 0) {
      const before = lineText.charCodeAt(i - 1);
      if (before >= 0xd800 && before <= 0xdbff) continue;
    }
    column++;
  }
  return column;
}
