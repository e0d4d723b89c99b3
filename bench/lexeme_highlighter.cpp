// LexemeHighlighter: one line scan per block, one format per span.
#include "bench/lexeme_highlighter.h"

#include <QColor>

#include <vector>

#include "forms/color.h"
#include "scanner/lex.h"

namespace Bench {

LexemeHighlighter::LexemeHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  const auto format = [](Forms::Color c) {
    QTextCharFormat f;
    f.setForeground(QColor::fromRgba(c.ToArgb()));
    return f;
  };
  formats_[Lex::LT_KEYWORD] = format(Forms::Color::Blue);
  formats_[Lex::LT_DELIMITER] = format(Forms::Color::Red);
  formats_[Lex::LT_CONSTANT] = format(Forms::Color::DarkCyan);
  formats_[Lex::LT_IDENT] = format(Forms::Color::Black);
}

void LexemeHighlighter::highlightBlock(const QString& text) {
  Lex::LexAnalyser record;
  std::vector<Lex::ints> spans;
  record.Syntax(reinterpret_cast<const char16_t*>(text.utf16()), spans);  // utf16() is zero-terminated
  for (const Lex::ints& span : spans) {
    if (span.kind >= Lex::LT_KEYWORD && span.kind <= Lex::LT_IDENT) {
      setFormat(span.start - 1, span.length, formats_[static_cast<std::size_t>(span.kind)]);
    }
  }
}

}  // namespace Bench
