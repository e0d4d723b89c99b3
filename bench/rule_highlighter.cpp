// RuleHighlighter: identifiers, keywords, delimiters, numbers, quoted texts, then comments.
#include "bench/rule_highlighter.h"

#include <QColor>

#include "forms/color.h"

namespace Bench {

// Matches a list of patterns over each block, one after the other, and lets their order settle
// overlaps, since a later setFormat replaces an earlier one. A keyword is first black as an
// identifier and then blue; an operator in a quoted text turns red and then takes the text's
// colour. Comments come last, so everything inside them ends up black.
RuleHighlighter::RuleHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  const auto format = [](Forms::Color c) {
    QTextCharFormat f;
    f.setForeground(QColor::fromRgba(c.ToArgb()));
    return f;
  };
  const auto rule = [&](const char* pattern, Forms::Color c) {
    Rule r{QRegularExpression(QString::fromLatin1(pattern)), format(c)};
    r.pattern.optimize();
    rules_.push_back(std::move(r));
  };
  rule(R"(\b[A-Za-z][A-Za-z0-9]*)", Forms::Color::Black);
  rule(R"(\b(?:program|int|real|if|else|while|do|break|read|write|and|or|not)\b)", Forms::Color::Blue);
  // The two-character operators stand first because the leftmost alternative that matches wins,
  // which makes "<=" one match.
  rule(R"(==|!=|<=|>=|[{}()*;+,=<>/-])", Forms::Color::Red);
  rule(R"(\b[0-9](?:[0-9.]|e[+-]?)*)", Forms::Color::DarkCyan);
  rule(R"("[^"]*")", Forms::Color::DarkCyan);
  rule(R"(/\*.*?\*/)", Forms::Color::Black);
}

void RuleHighlighter::highlightBlock(const QString& text) {
  for (const Rule& rule : rules_) {
    QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), rule.format);
    }
  }
}

}  // namespace Bench
