// The line scanner: one line of 16-bit editor text into coloured spans, in one
// pass of a pointer over the line. The line's terminating zero is the sentinel
// that ends every inner loop, so no loop tests the line's length.
#include <algorithm>
#include <string>

#include "scanner/char_class.h"
#include "scanner/keyword_hash.h"
#include "scanner/lex.h"
#include "scanner/lexicon.h"
#include "scanner/line_scan.h"
#include "scanner/line_scanner_path.h"

namespace Lex {
namespace {

/// Just past the number that begins at the digit p: digits, "." and "e" (lower
/// case only), each "e" optionally followed by one sign.
const char16_t* numberEnd(const char16_t* p) {
  for (;;) {
    const char16_t c = *p;
    if (isDigit(c) || c == u'.') {
      ++p;
    } else if (c == u'e') {
      ++p;
      if (*p == u'+' || *p == u'-') ++p;
    } else {
      return p;
    }
  }
}

/// Just past the word that begins at the letter p. A letter or digit is told
/// by two range tests on the code, without a table or a branch between them.
const char16_t* wordEnd(const char16_t* p) {
  const auto inWord = [](char16_t c) {
    return (static_cast<uint16_t>((c | 0x20) - u'a') < 26) | (static_cast<uint16_t>(c - u'0') < 10);
  };
  ++p;
  while (inWord(*p)) ++p;
  return p;
}

/// The first double quote, line feed or end at or after p.
const char16_t* quoteEnd(const char16_t* p) {
  for (;; ++p) {
    const char16_t c = *p;
    if (c == u'"' || c == u'\n' || c == 0) return p;
  }
}

/// The "/" that closes the comment whose body begins at p (the first "*/"
/// whose "*" stands at p or later), or the line's end when it never closes.
const char16_t* commentEnd(const char16_t* p) {
  char16_t previous = 0;
  for (; !(previous == u'*' && *p == u'/'); ++p) {
    if (*p == 0) return p;
    previous = *p;
  }
  return p;
}

/// One scan of one zero-terminated line. Every way the scan ends leaves the
/// record's fields (pos, ch2, buf2, len, state, stop) as the step-by-step
/// scanner of the line leaves them: pos just past the character last fetched,
/// ch2 that character (0 past the end), the buffer empty unless a lexeme was
/// too long, in which case it holds that lexeme's first 80 characters.
class LineScan {
 public:
  LineScan(LexAnalyser& r, const char16_t* line, std::vector<ints>& out) : r_(r), line_(line), out_(out) {}

  /// Scans from p, where the scan stands between lexemes, to its end (null);
  /// kOnce stops after the blanks and the one lexeme or comment at p instead,
  /// at the place after them, or at the end (null) where the scan ended there.
  template <bool kOnce>
  const char16_t* scan(const char16_t* p);

 private:
  int32_t at(const char16_t* p) const { return static_cast<int32_t>(p - line_); }
  void span(const char16_t* from, std::ptrdiff_t length, int32_t kind) {
    out_.push_back(ints{static_cast<int32_t>(length), at(from) + 1, kind});
  }
  /// The scan ends with p fetched last (its character in ch2, pos just past it);
  /// the end of the line is fetched as 0 without moving pos.
  const char16_t* endAt(int32_t state, const char16_t* p) {
    r_.state = state;
    r_.ch2 = *p;
    r_.pos = at(p) + (*p != 0 ? 1 : 0);
    return nullptr;
  }
  /// A lexeme whose characters begin at first reached its 81st character: the
  /// buffer holds its first 80, the 81st is the character fetched last.
  const char16_t* tooLong(int32_t state, const char16_t* first, const char16_t* begin) {
    std::copy_n(first, kLexemeCapacity, r_.buf2);
    r_.len = kLexemeCapacity;
    r_.stop = ScanStop{StopReason::TooLong, at(begin)};
    return endAt(state, first + kLexemeCapacity);
  }

  LexAnalyser& r_;
  const char16_t* const line_;
  std::vector<ints>& out_;
};

template <bool kOnce>
const char16_t* LineScan::scan(const char16_t* p) {
  for (;;) {
    // The blanks between lexemes are the most frequent: a run of them is
    // taken in one loop before the dispatch on the class.
    if (*p == u' ') {
      do ++p;
      while (*p == u' ');
    }
    switch (classOf(*p)) {
      case CharClass::Blank:
      case CharClass::LineFeed:
        ++p;
        break;
      case CharClass::Letter: {
        const char16_t* const end = wordEnd(p);
        const std::ptrdiff_t n = end - p;
        if (n > kLexemeCapacity) return tooLong(S_IDENT, p, p);
        span(p, n, detail::isKeywordWord(p, n) ? LT_KEYWORD : LT_IDENT);
        p = end;
        break;
      }
      case CharClass::Digit: {
        const char16_t* const end = numberEnd(p);
        const std::ptrdiff_t n = end - p;
        if (n > kLexemeCapacity) return tooLong(S_NUMBER, p, p);
        span(p, n, LT_CONSTANT);
        p = end;
        break;
      }
      case CharClass::Single:
        span(p, 1, LT_DELIMITER);
        ++p;
        break;
      case CharClass::Relational: {
        const std::ptrdiff_t n = p[1] == u'=' ? 2 : 1;
        span(p, n, LT_DELIMITER);
        p += n;
        break;
      }
      case CharClass::Bang:
        if (p[1] != u'=') {
          r_.stop = ScanStop{StopReason::LoneBang, at(p)};
          return endAt(S_ERROR, p + 1);
        }
        span(p, 2, LT_DELIMITER);
        p += 2;
        break;
      case CharClass::Slash:
        if (p[1] != u'*') {
          span(p, 1, LT_DELIMITER);
          ++p;
          break;
        } else {
          const char16_t* const close = commentEnd(p + 2);
          if (r_.comments != nullptr) {
            r_.comments->push_back(CommentExtent{at(p), at(close) - at(p) + (*close != 0 ? 1 : 0)});
          }
          if (*close == 0) {
            r_.stop = ScanStop{StopReason::UnclosedComment, at(p)};
            return endAt(S_COMMENT, close);
          }
          p = close + 1;
          break;
        }
      case CharClass::Quote: {
        const char16_t* const body = p + 1;
        const char16_t* const close = quoteEnd(body);
        if (close - body > kLexemeCapacity) return tooLong(S_QUOTE, body, p);
        if (*close == u'"') {
          span(p, close - body + 2, LT_CONSTANT);
          p = close + 1;
          break;
        }
        // Unclosed: the span covers the opening quote and the rest of the line.
        const char16_t* const lineEnd = *close == 0 ? close : close + std::char_traits<char16_t>::length(close);
        span(p, lineEnd - p, LT_CONSTANT);
        r_.stop = ScanStop{StopReason::UnclosedQuote, at(p)};
        return endAt(S_START, close);
      }
      case CharClass::End:
        return endAt(S_END, p);
      case CharClass::Stray:
        r_.stop = ScanStop{StopReason::StrayCharacter, at(p)};
        return endAt(S_ERROR, p);
    }
    if constexpr (kOnce) return p;
  }
}

}  // namespace

namespace detail {
const char16_t* scanCharacters(LexAnalyser& r, const char16_t* line, const char16_t* from, std::vector<ints>& out) {
  return LineScan(r, line, out).scan<true>(from);
}
}  // namespace detail

int32_t LexAnalyser::Syntax(const char16_t* stroka, std::vector<ints>& lexemmes) {
  // What clear2 does, in line: the buffer ends empty unless a lexeme was too long.
  std::fill(std::begin(buf2), std::end(buf2), u'\0');
  len = 0;
  stop = ScanStop{};
  switch (lineScannerPath()) {
#if defined(__x86_64__)
    case LineScannerPath::Sse2: detail::scanBlocksSse2(*this, stroka, lexemmes); break;
    case LineScannerPath::Avx2: detail::scanBlocksAvx2(*this, stroka, lexemmes); break;
    case LineScannerPath::Avx512: detail::scanBlocksAvx512(*this, stroka, lexemmes); break;
#endif
    default: LineScan(*this, stroka, lexemmes).scan<false>(stroka); break;
  }
  return 0;
}

}  // namespace Lex
