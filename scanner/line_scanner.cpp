// The line scanner: one line of 16-bit editor text into coloured spans.
#include <algorithm>
#include <string_view>

#include "scanner/lex.h"
#include "scanner/lexicon.h"

namespace Lex {
namespace {

// Thrown inside Syntax only; Syntax catches both and keeps the spans found.
constexpr const char* kUnclosedQuote = "err";
constexpr const char* kUnclosedComment = "Kommentariy";

/// One scan of one line. The line is measured once, so the scan is linear in
/// its length; fetching behaves exactly as gc2 on the same line.
struct LineScan {
  LexAnalyser& r;
  std::u16string_view line;  ///< up to the first zero
  std::vector<ints>& out;
  int32_t start = 0;    ///< 1-based position where the lexeme began

  /// Fetches the next character into r.ch2 exactly as gc2 does.
  void read() {
    if (static_cast<std::size_t>(r.pos) < line.size()) {
      r.ch2 = line[static_cast<std::size_t>(r.pos++)];
    } else {
      r.ch2 = 0;
    }
  }
  /// A lexeme begins only at a character of the line, whose 1-based position
  /// is then r.pos: the fetch that read it moved pos just past it.
  void begin() { start = r.pos; }
  char16_t c() const { return r.ch2; }

  // A delimiter is begun in S_START, where the buffer is empty, so its one or
  // two characters always fit.
  void putDelimiter(char16_t x) { r.buf2[r.len++] = x; }

  void emit(int32_t kind, int32_t length) {
    out.push_back(ints{length, start, kind});
    emptyBuffer();
    r.state = S_START;
  }

  /// Empties the buffer as clear2 does. Only add2 and putDelimiter write to it
  /// during a scan, both at len, so zeros already stand behind the lexeme and
  /// clearing its own characters leaves the whole buffer zero.
  void emptyBuffer() {
    std::fill_n(r.buf2, r.len, u'\0');
    r.len = 0;
  }
  void emit(int32_t kind) { emit(kind, r.len); }

  /// "=", "<" or ">", optionally followed by "=".
  void relational(char16_t first) {
    begin();
    read();
    putDelimiter(first);
    if (c() == u'=') {
      putDelimiter(u'=');
      read();
    }
    r.state = S_DELIM;
  }

  void startStep();
  void wordStep();
  void numberStep();
  void quote();
  void comment();
};

void LineScan::startStep() {
  const char16_t x = c();
  switch (x) {
    case u' ':
    case u'\n':
      read();
      return;
    case u'{': case u'}': case u'*': case u'(': case u')':
    case u';': case u'+': case u'-': case u',':
      begin();
      putDelimiter(x);
      read();
      r.state = S_DELIM;
      return;
    case u'/':
      begin();
      read();
      if (c() == u'*') {
        read();
        r.state = S_COMMENT;
      } else {
        putDelimiter(u'/');
        r.state = S_DELIM;
      }
      return;
    case u'=': case u'<': case u'>':
      relational(x);
      return;
    case u'!':  // only as "!="; a lone "!" stops the scan
      begin();
      read();
      if (c() == u'=') {
        putDelimiter(u'!');
        putDelimiter(u'=');
        read();
        r.state = S_DELIM;
      } else {
        r.state = S_ERROR;
        r.stop = ScanStop{StopReason::LoneBang, start - 1};
      }
      return;
    case u'"':
      begin();  // the span starts at the opening quote
      read();
      r.state = S_QUOTE;
      return;
    case 0:
      r.state = S_END;
      return;
    default:
      if (isLetter(x) || isDigit(x)) {
        begin();
        r.add2();
        read();
        r.state = isLetter(x) ? S_IDENT : S_NUMBER;
      } else {
        r.state = S_ERROR;  // tab, CR, ".", "_", anything above 127
        r.stop = ScanStop{StopReason::StrayCharacter, r.pos - 1};  // the fetch moved pos past it
      }
      return;
  }
}

void LineScan::wordStep() {
  if (isLetter(c()) || isDigit(c())) {
    r.add2();
    read();
  } else {
    emit(r.isCC2() >= 0 ? LT_KEYWORD : LT_IDENT);
  }
}

// Digits, "." and "e" (lower case only), each "e" optionally followed by one sign.
void LineScan::numberStep() {
  if (isDigit(c()) || c() == u'.') {
    r.add2();
    read();
  } else if (c() == u'e') {
    r.add2();
    read();
    if (c() == u'+' || c() == u'-') {
      r.add2();
      read();
    }
  } else {
    emit(LT_CONSTANT);
  }
}

// Entered with the character after the opening quote current. No escapes: the
// text ends at the next double quote; the end or a line feed leaves it unclosed.
void LineScan::quote() {
  auto ends = [this] { return c() == 0 || c() == u'\n'; };
  bool unclosed = ends();
  while (!unclosed && c() != u'"') {
    r.add2();
    read();
    unclosed = ends();
  }
  if (unclosed) {
    // The span covers the opening quote and the rest of the line.
    emit(LT_CONSTANT, static_cast<int32_t>(line.size()) - start + 1);
    throw kUnclosedQuote;
  }
  emit(LT_CONSTANT, r.len + 2);
  read();  // past the closing quote
}

// Entered with the character after "/*" current; the opening "*" never closes.
void LineScan::comment() {
  char16_t previous = 0;
  while (!(previous == u'*' && c() == u'/')) {
    if (c() == 0) throw kUnclosedComment;
    previous = c();
    read();
  }
  read();  // past the closing "/"
  r.state = S_START;
}

}  // namespace

int32_t LexAnalyser::Syntax(const char16_t* stroka, std::vector<ints>& lexemmes) {
  LineScan scan{*this, std::u16string_view(stroka), lexemmes};
  pos = 0;
  clear2();
  stop = ScanStop{};
  scan.read();
  state = S_START;
  // Scan errors end the scan early with the spans found so far; only a failure
  // to grow the caller's list (std::bad_alloc) passes through.
  try {
    while (state != S_END && state != S_ERROR) {
      switch (state) {
        case S_START: scan.startStep(); break;
        case S_IDENT: scan.wordStep(); break;
        case S_NUMBER: scan.numberStep(); break;
        case S_QUOTE: scan.quote(); break;
        case S_DELIM: scan.emit(LT_DELIMITER); break;
        case S_COMMENT: scan.comment(); break;
        default: state = S_ERROR; break;
      }
    }
  } catch (int) {
    // over-long lexeme: no span for it or for the rest of the line
    stop = ScanStop{StopReason::TooLong, scan.start - 1};
  } catch (const char* e) {
    // unclosed quote (its span is already out) or unclosed comment
    stop = ScanStop{e == kUnclosedQuote ? StopReason::UnclosedQuote : StopReason::UnclosedComment,
                    scan.start - 1};
  }
  return 0;
}

}  // namespace Lex
