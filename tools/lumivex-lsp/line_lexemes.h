// LineLexemes: what one line of a document is made of, as the colours show
// it: the line scanner's spans and the comments, with comments across lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/line_colours.h"
#include "tools/lumivex-lsp/document_store.h"

namespace Lsp {

/// The kinds of lexeme the server tells apart, in the order of the semantic
/// token legend.
enum class LexemeKind : uint8_t { Keyword, Delimiter, Number, QuotedText, Identifier, Comment };

/// A lexeme of a line: UTF-16 columns from 0 in the analysis line.
struct LineLexeme {
  int32_t start;
  int32_t length;
  LexemeKind kind;
  int32_t end() const { return start + length; }
};

/// Scans lines one at a time, reusing its room from line to line.
class LineLexemes {
 public:
  explicit LineLexemes(const OpenDocument& document) : document_(document) {}
  /// The lexemes of line (of a settled document), in order of start.
  const std::vector<LineLexeme>& scan(int32_t line);
  /// The text of the line last scanned.
  const std::u16string& chars() const { return chars_; }
  /// The lexeme of the line last scanned that holds column, or that ends at it
  /// when none holds it (a caret just after a word).
  std::optional<LineLexeme> at(int32_t column) const;

 private:
  const OpenDocument& document_;
  std::u16string chars_, scratch_;
  Analysis::LineColours colours_;
  std::vector<LineLexeme> lexemes_;
};

}  // namespace Lsp
