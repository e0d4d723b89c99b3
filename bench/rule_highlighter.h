// RuleHighlighter: a QSyntaxHighlighter of regular-expression rules, as Qt's own example highlights.
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class QTextDocument;

namespace Bench {

/// The common Qt way to highlight: one regular expression per category,
/// matched over each block in turn, a later rule overriding an earlier one.
/// The rules give the lexemes the colours the control gives them (keywords,
/// delimiters, numbers and quoted texts, identifiers; comments stay black).
class RuleHighlighter : public QSyntaxHighlighter {
 public:
  explicit RuleHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
  };
  std::vector<Rule> rules_;
};

}  // namespace Bench
