// LexemeHighlighter: one character loop per block, one format per lexeme.
#include "bench/lexeme_highlighter.h"

#include <QColor>

#include "forms/color.h"
#include "scanner/lex.h"

namespace Bench {
namespace {

// Colours one block in a single pass: the first character of a lexeme picks the branch, the branch
// moves the index past the lexeme, and a helper sets the format stored for its kind. A return in
// mid-block leaves the rest without a format but keeps those already set. No block state is passed
// on, so a comment or quoted text never continues into the next block.
bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isKeyword(const QChar* p, qsizetype n) {
  static const char* const kKeywords[] = {"and", "not",  "program", "int", "real", "if",  "while",
                                          "do",  "read", "write",   "break", "or", "else"};
  for (const char* k : kKeywords) {
    qsizetype i = 0;
    while (i < n && k[i] != 0 && p[i] == QLatin1Char(k[i])) ++i;
    // Both must end together: "done" stops at the end of "do" with i = 2 and n = 4, so it is no
    // keyword.
    if (i == n && k[i] == 0) return true;
  }
  return false;
}

}  // namespace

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
  const QChar* const s = text.constData();
  const qsizetype n = text.size();
  const auto colour = [&](qsizetype from, qsizetype length, int kind) {
    setFormat(static_cast<int>(from), static_cast<int>(length), formats_[static_cast<std::size_t>(kind)]);
  };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    const qsizetype begin = i;
    if (c == u' ') {
      // Only the blank is skipped; a tab matches no branch and ends the block's colouring.
      ++i;
    } else if (isLetter(c)) {
      while (i < n && (isLetter(s[i]) || isDigit(s[i]))) ++i;
      if (i - begin > 80) return;
      colour(begin, i - begin, isKeyword(s + begin, i - begin) ? Lex::LT_KEYWORD : Lex::LT_IDENT);
    } else if (isDigit(c)) {
      while (i < n) {
        if (isDigit(s[i]) || s[i] == u'.') {
          ++i;
        } else if (s[i] == u'e') {
          ++i;
          // A sign belongs to the number only right after an "e": "3.5e-2" is one constant, "3-2"
          // is two with a delimiter between.
          if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
        } else {
          break;
        }
      }
      if (i - begin > 80) return;
      colour(begin, i - begin, Lex::LT_CONSTANT);
    } else if (c == u'"') {
      ++i;
      while (i < n && s[i] != u'"') ++i;
      // Counts the characters between the quotes, and comes before the unclosed case, so an
      // overlong open text gets no colour.
      if (i - begin - 1 > 80) return;
      if (i == n) {  // unclosed: to the end of the line
        colour(begin, n - begin, Lex::LT_CONSTANT);
        return;
      }
      ++i;
      colour(begin, i - begin, Lex::LT_CONSTANT);
    } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      i += 2;
      QChar previous = QChar(0);
      while (i < n && !(previous == u'*' && s[i] == u'/')) previous = s[i++];
      if (i == n) return;  // unclosed
      ++i;
    } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
      ++i;
      if (i < n && s[i] == u'=') {
        ++i;
      } else if (c == u'!') {
        return;  // a lone "!"
      }
      colour(begin, i - begin, Lex::LT_DELIMITER);
    } else if (c == u'{' || c == u'}' || c == u'(' || c == u')' || c == u';' || c == u'+' || c == u'-' ||
               c == u'*' || c == u',' || c == u'/') {
      ++i;
      colour(begin, 1, Lex::LT_DELIMITER);
    } else {
      return;  // a character that begins no lexeme
    }
  }
}

}  // namespace Bench
