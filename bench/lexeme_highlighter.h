// LexemeHighlighter: a QSyntaxHighlighter that colours the lexemes the control colours.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

class QTextDocument;

namespace Bench {

/// The common Qt way to highlight, for comparison with the control: each block
/// (line) goes through the same line scanner, and each keyword, delimiter,
/// constant and identifier gets the control's default colour for its kind.
class LexemeHighlighter : public QSyntaxHighlighter {
 public:
  explicit LexemeHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  std::array<QTextCharFormat, 5> formats_;  ///< by span kind 1..4
};

}  // namespace Bench
