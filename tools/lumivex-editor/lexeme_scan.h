// Lexeme scan: the file scanner's listing of an editor's text, placed back in that text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/lex.h"

namespace Editor {

/// One line of the file scanner's listing: a lexeme, a comment or a stray
/// character, where it stands in the text.
struct ListingRow {
  /// The listing's label, "Slugebnoye slovo", ..., "Kommentariy", "Oshibka":
  /// a text of the program's own, never freed.
  std::string_view label;
  std::string text;   ///< the lexeme's text as the scanner recorded it (UTF-8); empty for the others
  int32_t type = 0;   ///< LT_KEYWORD to LT_IDENT for a lexeme, 0 for a comment or a stray character
  bool placed = false;  ///< start, end, line and column are known
  int64_t start = 0;    ///< UTF-16 position of its first character in the text
  int64_t end = 0;      ///< UTF-16 position just after it
  int64_t line = 0;     ///< from 0
  int64_t column = 0;   ///< from 0, in characters
};

/// What the scan wrote to standard error, with the place where it stopped.
struct ScanMessage {
  std::string text;     ///< the scanner's own words, or a note of ours where it says nothing
  bool placed = false;  ///< position, line and column are known
  int64_t position = 0;
  int64_t line = 0;
  int64_t column = 0;
};

/// The file scanner's view of a whole text.
struct LexemeListing {
  std::vector<ListingRow> rows;  ///< in listing order, which is text order
  std::vector<ScanMessage> messages;
  Lex::ScanStop stop;            ///< byte offset in the UTF-8 form of the text
  std::string error;             ///< why no scan ran (the temporary files), or empty
};

/// Runs the file scanner (Analyze, keeping extents) over text written as
/// UTF-8 ("\n" line breaks as the text holds them) to a private temporary
/// file, with a temporary listing beside it; reads the listing back and maps
/// the scanner's byte offsets to positions of text. Both files are removed
/// before it returns. Safe to call from any thread; its standard-error output
/// is captured, never shown.
LexemeListing ScanText(std::u16string_view text);

}  // namespace Editor
