// Lexeme scan: the file scanner's listing of an editor's text, placed back in that text.
#pragma once

#include <atomic>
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
  std::string reason;  ///< for the stray character, what the scan found there ("unexpected '@'")
  int32_t type = 0;   ///< LT_KEYWORD to LT_IDENT for a lexeme, 0 for a comment or a stray character
  bool placed = false;  ///< start, end, line and column are known
  int64_t start = 0;    ///< UTF-16 position of its first character in the text
  int64_t end = 0;      ///< UTF-16 position just after it
  int64_t line = 0;     ///< from 0
  int64_t column = 0;   ///< from 0, in characters
};

/// One of the scan's messages (what lexlist prints on standard error), with the place where it stopped.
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
  Lex::ScanStop stop;            ///< byte offset in the text as saved (after a byte-order mark)
  bool cancelled = false;        ///< the scan was called off: rows and messages are incomplete
};

/// Runs the file scanner over the bytes text is saved as (UTF-8, "\n" line
/// breaks as the text holds them, after a byte-order mark when asked), held in
/// memory: no file is written. Maps the scanner's byte offsets back to
/// positions of text. When *cancelled becomes true, the scan ends soon after
/// and the listing comes back marked cancelled. Safe to call from any thread.
LexemeListing ScanText(std::u16string_view text, bool byteOrderMark = false,
                       const std::atomic<bool>* cancelled = nullptr);

}  // namespace Editor
