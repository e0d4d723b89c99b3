// LexemeLexer: a QScintilla custom lexer styling the lexemes the control
// colours, by hand, for the benchmarks' QScintilla peer.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QString>

#include <cstddef>
#include <vector>

namespace Bench {

/// Styles of the lexer: one per span kind of the line scanner (1 keyword, 2
/// delimiter, 3 constant, 4 identifier); 0 for everything no span covers.
/// Like the line scanner, each line is styled on its own and stops at a
/// character that begins no lexeme, at a lexeme of more than 80 characters
/// and after an unclosed quoted text or comment. A range is styled with one
/// SCI_SETSTYLINGEX call.
class LexemeLexer : public QsciLexerCustom {
 public:
  explicit LexemeLexer(QObject* parent = nullptr);

  const char* language() const override { return "Lumivex"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  void styleText(int start, int end) override;

 private:
  std::vector<char> styles_;  ///< the styles of the range being styled
};

/// The style of each byte of the line s[0, n) (no line end), as LexemeLexer
/// styles it.
void styleLine(const char* s, std::size_t n, char* styles);

}  // namespace Bench
