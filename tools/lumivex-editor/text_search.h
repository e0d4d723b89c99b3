// Text search: every match of a plain text or a regular expression in a text,
// and what a replacement of one becomes.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Editor {

/// What to look for, and how.
struct SearchPattern {
  QString text;
  bool matchCase = false;  ///< otherwise characters compare by their case folding
  bool wholeWord = false;  ///< a match neither starts nor ends inside a word (letters, digits, "_")
  bool regularExpression = false;  ///< text is a Qt (PCRE2) regular expression
};

/// Where one match stands in the text, in UTF-16 units.
struct Match {
  int64_t start = 0;
  int64_t length = 0;
  int64_t end() const { return start + length; }
  bool operator==(const Match&) const = default;
};

/// The matches of a pattern in a text.
struct MatchList {
  std::vector<Match> matches;  ///< in text order, none overlapping, none empty
  bool truncated = false;      ///< the limit was reached: there are more
  QString error;               ///< why the regular expression is not one, or empty
};

/// A pattern ready to search with.
class TextMatcher {
 public:
  explicit TextMatcher(SearchPattern pattern);

  const SearchPattern& Pattern() const { return pattern_; }
  /// Empty when the pattern can be searched for; otherwise why not.
  const QString& Error() const { return error_; }
  /// Every match in text from the start, up to limit of them. A match of no
  /// characters (a regular expression such as "x*") is no match.
  MatchList FindAll(QStringView text, std::size_t limit = SIZE_MAX) const;
  /// The text that replaces match m of text: with itself for plain text; for
  /// a regular expression, with \0 to \9 standing for the match and its
  /// groups and \\ for a backslash.
  QString Replacement(QStringView text, Match m, const QString& with) const;

 private:
  /// True when [start, end) of text begins and ends at word boundaries.
  static bool atWordBoundaries(QStringView text, int64_t start, int64_t end);

  SearchPattern pattern_;
  QRegularExpression expression_;
  QString error_;
};

}  // namespace Editor
