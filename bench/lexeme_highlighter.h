// LexemeHighlighter: a QSyntaxHighlighter whose highlightBlock is a
// hand-written character loop over the lexemes the control colours.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

class QTextDocument;

namespace Bench {

/// The strongest common Qt way to highlight, for comparison with the control:
/// no regular expressions, one pass over each block's characters, and each
/// keyword, delimiter, constant and identifier given the control's default
/// colour for its kind; like the line scanner it stops at a character that
/// begins no lexeme, at a lexeme of more than 80 characters and after an
/// unclosed quoted text or comment.
class LexemeHighlighter : public QSyntaxHighlighter {
 public:
  explicit LexemeHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  std::array<QTextCharFormat, 5> formats_;  ///< by span kind 1..4
};

}  // namespace Bench
