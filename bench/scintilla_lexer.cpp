// LexemeLexer: one byte loop per line, the styles of a range set at once.
#include "bench/scintilla_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

#include "forms/color.h"
#include "scanner/lex.h"

namespace Bench {
namespace {

// Styles text for a Scintilla editor, one style byte for each text byte. The editor asks for a
// range; the lexer moves its start back to a line start, runs the byte loop on each line into a
// buffer of its own, and hands the whole buffer over in one message. The style numbers are the
// scanner's lexeme kinds, with 0 for plain text, and the description and colour methods answer for
// the same numbers. No state passes from line to line, so a range can begin at any line.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isKeyword(const char* p, std::size_t n) {
  static const char* const kKeywords[] = {"and", "not",  "program", "int", "real", "if",  "while",
                                          "do",  "read", "write",   "break", "or", "else"};
  // The lengths are compared first, so memcmp never reads past the end of a shorter keyword.
  return std::any_of(std::begin(kKeywords), std::end(kKeywords),
                     [p, n](const char* k) { return std::strlen(k) == n && std::memcmp(k, p, n) == 0; });
}

}  // namespace

void styleLine(const char* s, std::size_t n, char* styles) {
  // Plain text is the starting point: a return further down leaves the rest of the line at 0.
  std::fill(styles, styles + n, 0);
  const auto style = [styles](std::size_t from, std::size_t length, int kind) {
    std::fill(styles + from, styles + from + length, static_cast<char>(kind));
  };
  std::size_t i = 0;
  while (i < n) {
    const char c = s[i];
    const std::size_t begin = i;
    if (c == ' ') {
      ++i;
    } else if (isLetter(c)) {
      while (i < n && (isLetter(s[i]) || isDigit(s[i]))) ++i;
      if (i - begin > 80) return;
      style(begin, i - begin, isKeyword(s + begin, i - begin) ? Lex::LT_KEYWORD : Lex::LT_IDENT);
    } else if (isDigit(c)) {
      while (i < n) {
        if (isDigit(s[i]) || s[i] == '.') {
          ++i;
        } else if (s[i] == 'e') {
          ++i;
          if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        } else {
          break;
        }
      }
      if (i - begin > 80) return;
      style(begin, i - begin, Lex::LT_CONSTANT);
    } else if (c == '"') {
      ++i;
      while (i < n && s[i] != '"') ++i;
      if (i - begin - 1 > 80) return;
      if (i == n) {  // unclosed: to the end of the line
        style(begin, n - begin, Lex::LT_CONSTANT);
        return;
      }
      ++i;
      style(begin, i - begin, Lex::LT_CONSTANT);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i += 2;
      char previous = 0;
      while (i < n && !(previous == '*' && s[i] == '/')) previous = s[i++];
      if (i == n) return;  // unclosed
      ++i;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      ++i;
      if (i < n && s[i] == '=') {
        ++i;
      } else if (c == '!') {
        return;  // a lone "!"
      }
      style(begin, i - begin, Lex::LT_DELIMITER);
    } else if (std::strchr("{}();+-*,/", c) != nullptr && c != 0) {
      // A "/" before "*" was taken as a comment above. The test for 0 is needed because strchr
      // also finds the zero that ends its list.
      ++i;
      style(begin, 1, Lex::LT_DELIMITER);
    } else {
      return;  // a character that begins no lexeme
    }
  }
}

LexemeLexer::LexemeLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString LexemeLexer::description(int style) const {
  switch (style) {
    case 0: return QStringLiteral("Default");
    case Lex::LT_KEYWORD: return QStringLiteral("Keyword");
    case Lex::LT_DELIMITER: return QStringLiteral("Delimiter");
    case Lex::LT_CONSTANT: return QStringLiteral("Constant");
    case Lex::LT_IDENT: return QStringLiteral("Identifier");
    // An empty description tells QScintilla that the style is not in use.
    default: return QString();
  }
}

QColor LexemeLexer::defaultColor(int style) const {
  const auto colour = [](Forms::Color c) { return QColor::fromRgba(c.ToArgb()); };
  switch (style) {
    case Lex::LT_KEYWORD: return colour(Forms::Color::Blue);
    case Lex::LT_DELIMITER: return colour(Forms::Color::Red);
    case Lex::LT_CONSTANT: return colour(Forms::Color::DarkCyan);
    default: return colour(Forms::Color::Black);
  }
}

// Scintilla asks for ranges from where styling last stopped; each line is
// styled whole, so the range starts at its line's start.
void LexemeLexer::styleText(int start, int end) {
  QsciScintilla* const sci = editor();
  if (sci == nullptr || end <= start) return;
  const long line = sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  start = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
  // Taken only after the start has moved: a request for 104 to 130 on a line that starts at 100
  // covers 30 bytes.
  const auto length = static_cast<std::size_t>(end - start);
  const char* text = reinterpret_cast<const char*>(sci->SendScintilla(
      QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(length)));
  // The newlines keep this 0, as each line is styled without its own.
  styles_.assign(length, 0);
  for (std::size_t at = 0; at < length;) {
    const void* found = std::memchr(text + at, '\n', length - at);
    // The last line may have no newline in the range; it then ends with the range, and `at`
    // becomes length + 1, which ends the loop.
    const std::size_t lineEnd = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : length;
    styleLine(text + at, lineEnd - at, styles_.data() + at);
    at = lineEnd + 1;
  }
  // Sets the position from which the next message applies its bytes, so it must come first.
  startStyling(start);
  sci->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<unsigned long>(length), styles_.data());
}

}  // namespace Bench
