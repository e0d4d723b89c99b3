// Text search: QStringView::indexOf for plain text, QRegularExpression for the rest; boundaries checked per match.
#include "text_search.h"

#include <QChar>

namespace Editor {
namespace {

// Finds the matches of a plain text or a regular expression and expands replacement texts. The
// constructor compiles the expression once and records in error_ why a pattern cannot be used;
// FindAll returns that error without searching. FindAll keeps positions only, so Replacement runs
// the expression again at a match to get its groups.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

TextMatcher::TextMatcher(SearchPattern pattern) : pattern_(std::move(pattern)) {
  if (pattern_.text.isEmpty()) {
    error_ = QStringLiteral("nothing to find");
    return;
  }
  if (!pattern_.regularExpression) return;
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (!pattern_.matchCase) options |= QRegularExpression::CaseInsensitiveOption;
  expression_ = QRegularExpression(pattern_.text, options);
  if (!expression_.isValid()) {
    error_ = QStringLiteral("%1 at character %2")
                 .arg(expression_.errorString())
                 .arg(expression_.patternErrorOffset() + 1);
  }
}

// An edge fails only when word characters stand on both sides of it. For "cat" in "cat_1", end is
// 3 and both "t" and "_" are word characters, so the match is refused.
bool TextMatcher::atWordBoundaries(QStringView text, int64_t start, int64_t end) {
  const auto size = static_cast<int64_t>(text.size());
  const bool startsWord = start > 0 && isWordCharacter(text[start - 1]) && isWordCharacter(text[start]);
  const bool endsWord = end < size && end > start && isWordCharacter(text[end - 1]) && isWordCharacter(text[end]);
  return !startsWord && !endsWord;
}

MatchList TextMatcher::FindAll(QStringView text, std::size_t limit) const {
  MatchList out;
  out.error = error_;
  if (!error_.isEmpty()) return out;
  const auto size = static_cast<int64_t>(text.size());
  const Qt::CaseSensitivity cs = pattern_.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int64_t from = 0; from <= size;) {
    Match m;
    if (pattern_.regularExpression) {
      const QRegularExpressionMatch found = expression_.match(text, from);
      if (!found.hasMatch()) break;
      m = {found.capturedStart(), found.capturedLength()};
    } else {
      const qsizetype at = text.indexOf(pattern_.text, from, cs);
      if (at < 0) break;
      m = {at, pattern_.text.size()};
    }
    if (m.length == 0 || (pattern_.wholeWord && !atWordBoundaries(text, m.start, m.end()))) {
      // Going on from the end instead would lose overlapping candidates. Searching "ba a a" for
      // the whole word "a a", the hit at 1 is refused because "b" precedes it, and the good one at
      // 3 begins inside it.
      from = m.start + 1;  // look again one character on
      continue;
    }
    // Tested only once a further valid match is in hand, so exactly limit matches leave truncated
    // false.
    if (out.matches.size() == limit) {
      out.truncated = true;
      break;
    }
    out.matches.push_back(m);
    from = m.end();
  }
  return out;
}

QString TextMatcher::Replacement(QStringView text, Match m, const QString& with) const {
  if (!pattern_.regularExpression) return with;
  // Anchored at m.start, so the expression cannot slide on to a later match; the text before it
  // stays in view for lookbehinds.
  const QRegularExpressionMatch found =
      expression_.match(text.first(m.end()), m.start, QRegularExpression::NormalMatch,
                        QRegularExpression::AnchorAtOffsetMatchOption);
  QString out;
  out.reserve(with.size());
  for (qsizetype i = 0; i < with.size(); ++i) {
    const QChar c = with[i];
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (c != QLatin1Char('\\') || i + 1 == with.size()) {
      out += c;
      continue;
    }
    const QChar next = with[++i];
    // isDigit also accepts digits of other scripts; the bound keeps the subtraction within 0 to 9.
    // One digit is read, so "\12" is group 1 followed by "2".
    if (next.isDigit() && next.unicode() < 0x80) {
      out += found.captured(next.unicode() - u'0');
    } else if (next == QLatin1Char('n')) {
      out += QLatin1Char('\n');
    } else {
      out += next;  // "\\" is a backslash; any other escape is the character itself
    }
  }
  return out;
}

}  // namespace Editor
