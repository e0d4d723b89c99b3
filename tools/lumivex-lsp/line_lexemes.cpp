// A line's spans and comments, merged in order.
#include "tools/lumivex-lsp/line_lexemes.h"

namespace Lsp {

// The result refers to lexemes_, which the next scan() overwrites, as it does the text behind
// chars().
const std::vector<LineLexeme>& LineLexemes::scan(int32_t line) {
  document_.text().readLine(line, chars_);
  colours_.clear();
  Analysis::colourLine(document_.analysis().beginsInComment(line), chars_, colours_, scratch_);
  lexemes_.clear();
  std::size_t c = 0;
  const auto comment = [&] {
    const Lex::CommentExtent& e = colours_.comments[c++];
    lexemes_.push_back({e.start, e.length, LexemeKind::Comment});
  };
  // Span starts count from 1 and comment starts from 0, hence the s.start - 1: a span starting at
  // 5 is at column 4, and comments before column 4 go out first.
  for (const Lex::ints& s : colours_.spans) {
    while (c < colours_.comments.size() && colours_.comments[c].start < s.start - 1) comment();
    LexemeKind kind = LexemeKind::Identifier;
    switch (s.kind) {
      case Lex::LT_KEYWORD: kind = LexemeKind::Keyword; break;
      case Lex::LT_DELIMITER: kind = LexemeKind::Delimiter; break;
      case Lex::LT_CONSTANT:
        // Quoted text and numbers share one constant kind, so the first character tells them
        // apart.
        kind = chars_[static_cast<std::size_t>(s.start - 1)] == u'"' ? LexemeKind::QuotedText : LexemeKind::Number;
        break;
      default: break;
    }
    lexemes_.push_back({s.start - 1, s.length, kind});
  }
  while (c < colours_.comments.size()) comment();
  return lexemes_;
}

// Between touching lexemes [0, 3) and [3, 4), column 3 gives the second, since a holder beats one
// that merely ends there; column 4 gives the second through `ending`. The early break relies on
// the order of starts.
std::optional<LineLexeme> LineLexemes::at(int32_t column) const {
  std::optional<LineLexeme> ending;
  for (const LineLexeme& l : lexemes_) {
    if (l.start <= column && column < l.end()) return l;
    if (l.end() == column) ending = l;
    if (l.start > column) break;
  }
  return ending;
}

}  // namespace Lsp
