// The file scanner: a source file into a listing of its lexemes, with the
// lexemes and the constant and identifier tables kept in the record, in one
// pass of a pointer over the file's bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "scanner/char_class.h"
#include "scanner/file_names.h"
#include "scanner/lex.h"
#include "scanner/lexicon.h"
#include "scanner/source_window.h"

namespace Lex {
namespace {

constexpr std::string_view kFileError = "err";  // no end of line follows it
constexpr std::string_view kTooLongMessage = "Too long Identificator or Constant";
constexpr std::string_view kUnclosedQuoteMessage = "Ne zakritiye kavichki";
constexpr std::string_view kUnclosedCommentMessage = "Ne zakritiy kommentariy";

constexpr std::string_view kCommentLine = "Kommentariy";
constexpr std::string_view kStrayByteLine = "Oshibka";

/// The listing label of a lexeme type, LT_KEYWORD to LT_IDENT.
constexpr std::string_view labelOf(int32_t type) {
  switch (type) {
    case LT_KEYWORD: return "Slugebnoye slovo";
    case LT_DELIMITER: return "Razdelitel";
    case LT_CONSTANT: return "Constanta";
    default: return "Identeficator";
  }
}

/// How a scan ended: at the end of the input or a stop of its own (End), or
/// at one of the errors that Analyze reports on standard error.
enum class Outcome { End, TooLong, UnclosedQuote, UnclosedComment };

/// One scan of one open source file into one listing stream, a pointer over
/// the file's bytes as the window holds them. A CR LF pair counts as one line
/// feed, as gc delivers it. Every way the scan ends leaves the record's fields
/// (ch, buf, len, state, stop, the lists) as the step-by-step scanner leaves
/// them: ch the character fetched last, the buffer empty unless a lexeme was
/// cut short, in which case it holds what had been collected of it.
class FileScan {
 public:
  FileScan(LexAnalyser& r, std::streambuf& in, std::ostream& out) : r_(r), window_(in), out_(out) {}

  Outcome run();

 private:
  int64_t offsetOf(const char* p) const { return window_.offsetOf(p); }
  /// True when the zero at p is a zero byte of the file, not its end.
  bool isZeroByte(const char* p) const { return p < window_.end(); }

  /// The listing line: label, then " text type N", then an end of line, put
  /// into the stream's buffer at once and flushed, so that the listing keeps
  /// every line written before a later failure.
  void writeLine(std::string_view label, std::string_view text, int32_t type) {
    if (!out_) return;  // a listing that failed writes nothing more
    constexpr std::string_view kType = " type ";
    char line[32 + kLexemeCapacity];
    char* o = line;
    o = std::copy(label.begin(), label.end(), o);
    *o++ = ' ';
    o = std::copy(text.begin(), text.end(), o);
    o = std::copy(kType.begin(), kType.end(), o);
    *o++ = static_cast<char>('0' + type);
    *o++ = '\n';
    put(line, o - line);
  }
  void writeLine(std::string_view label) {
    if (!out_) return;
    char line[32];
    char* o = std::copy(label.begin(), label.end(), line);
    *o++ = '\n';
    put(line, o - line);
  }
  void put(const char* line, std::ptrdiff_t n) {
    std::streambuf* const sb = out_.rdbuf();
    if (sb == nullptr || sb->sputn(line, n) != n || sb->pubsync() == -1) out_.setstate(std::ios::badbit);
  }

  /// Records a lexeme of the bytes [begin, end) of the file whose text lives
  /// in the lexicon or in the record's tables, and lists it.
  void record(int32_t type, const char* text, std::size_t length, int64_t begin, int64_t end) {
    // Room for the extent first, so that a failure leaves both lists in step.
    if (r_.keepExtents && r_.extents.size() == r_.extents.capacity()) {
      r_.extents.reserve(std::max<std::size_t>(64, 2 * r_.extents.capacity()));
    }
    r_.lexemes.push_back(Lexeme(type, text, 0, 0));
    if (r_.keepExtents) r_.extents.push_back(LexemeExtent{begin, end - begin});
    writeLine(labelOf(type), std::string_view(text, length), type);
  }
  /// Puts the n characters at p into the buffer, for AddIdent and AddConstant.
  void fill(const char* p, std::ptrdiff_t n) {
    std::copy_n(p, n, r_.buf);
    r_.len = static_cast<int32_t>(n);
  }
  /// Empties the buffer, whose characters stand at [0, len) with zeros behind.
  void empty() {
    std::fill_n(r_.buf, r_.len, '\0');
    r_.len = 0;
  }
  /// The scan stops at p's character, which is the one fetched last.
  Outcome stopAt(int32_t state, char ch, StopReason why, int64_t where, Outcome outcome) {
    r_.state = state;
    r_.ch = ch;
    r_.stop = ScanStop{why, where};
    return outcome;
  }
  /// A word or number of the characters at p reached its 81st character.
  Outcome tooLong(int32_t state, const char* p) {
    fill(p, kLexemeCapacity);
    return stopAt(state, p[kLexemeCapacity], StopReason::TooLong, offsetOf(p), Outcome::TooLong);
  }

  Outcome word(char*& p);
  Outcome number(char*& p);
  Outcome quote(char*& p);
  Outcome comment(char*& p);

  LexAnalyser& r_;
  SourceWindow window_;
  std::ostream& out_;
};

Outcome FileScan::run() {
  char* p = window_.slide(window_.begin());
  for (;;) {
    p = window_.ensure(p);
    const char c = *p;
    switch (classOf(codeOf(c))) {
      case CharClass::Blank:
      case CharClass::LineFeed:
        ++p;
        break;
      case CharClass::Letter:
        if (const Outcome o = word(p); o != Outcome::End) return o;
        break;
      case CharClass::Digit:
        if (const Outcome o = number(p); o != Outcome::End) return o;
        break;
      case CharClass::Single: {
        const auto k = static_cast<std::size_t>(delimiterIndex(c, false));
        record(LT_DELIMITER, DC[k], 1, offsetOf(p), offsetOf(p + 1));
        ++p;
        break;
      }
      case CharClass::Relational: {
        const bool two = p[1] == '=';
        const auto k = static_cast<std::size_t>(delimiterIndex(c, two));
        record(LT_DELIMITER, DC[k], kDelimiterLengths[k], offsetOf(p), offsetOf(p + 1 + two));
        p += 1 + two;
        break;
      }
      case CharClass::Bang:
        if (p[1] != '=') {  // a lone "!" begins no lexeme
          writeLine(kStrayByteLine);
          const char next = p[1] == '\r' && p[2] == '\n' ? '\n' : p[1];
          return stopAt(S_ERROR, next, StopReason::LoneBang, offsetOf(p), Outcome::End);
        }
        record(LT_DELIMITER, DC[9], 2, offsetOf(p), offsetOf(p + 2));
        p += 2;
        break;
      case CharClass::Slash:
        if (p[1] == '*') {
          if (const Outcome o = comment(p); o != Outcome::End) return o;
        } else {
          record(LT_DELIMITER, DC[12], 1, offsetOf(p), offsetOf(p + 1));
          ++p;
        }
        break;
      case CharClass::Quote:
        if (const Outcome o = quote(p); o != Outcome::End) return o;
        break;
      case CharClass::End:  // the end of the file or a zero byte in it
        return stopAt(S_END, 0, StopReason::None, 0, Outcome::End);
      case CharClass::Stray:
        if (c == '\r' && p[1] == '\n') {  // a CR LF line end
          p += 2;
          break;
        }
        writeLine(kStrayByteLine);  // tab, lone CR, ".", "_", anything from 0x80 up
        return stopAt(S_ERROR, c, StopReason::StrayCharacter, offsetOf(p), Outcome::End);
    }
  }
}

// Letters and digits; the lookahead holds more than a word may, so a word
// that ends before its 81st character ends inside the window.
Outcome FileScan::word(char*& p) {
  char* end = p + 1;
  while (isWordChar(codeOf(*end))) ++end;
  const std::ptrdiff_t n = end - p;
  if (n > kLexemeCapacity) return tooLong(S_IDENT, p);
  const int32_t k = keywordIndex(p, static_cast<std::size_t>(n));
  if (k >= 0) {
    record(LT_KEYWORD, CC[static_cast<std::size_t>(k)], static_cast<std::size_t>(n), offsetOf(p), offsetOf(end));
  } else {
    fill(p, n);
    const char* text = r_.idents[static_cast<std::size_t>(r_.AddIdent())];
    empty();
    record(LT_IDENT, text, static_cast<std::size_t>(n), offsetOf(p), offsetOf(end));
  }
  p = end;
  return Outcome::End;
}

// Digits and any number of points after the first digit.
Outcome FileScan::number(char*& p) {
  char* end = p + 1;
  while (isDigit(codeOf(*end)) || *end == '.') ++end;
  const std::ptrdiff_t n = end - p;
  if (n > kLexemeCapacity) return tooLong(S_NUMBER, p);
  fill(p, n);
  r_.AddConstant();
  empty();
  record(LT_CONSTANT, r_.consts.back(), static_cast<std::size_t>(n), offsetOf(p), offsetOf(end));
  p = end;
  return Outcome::End;
}

// Every byte but the quote and 0 belongs to the text, a CR LF pair as one line
// feed; 81 such characters take at most 162 bytes, inside the lookahead. A
// zero right after the opening quote gives the empty text, and the scan goes
// on past that zero.
Outcome FileScan::quote(char*& p) {
  const int64_t begin = offsetOf(p);
  char* q = p + 1;
  int32_t n = 0;
  for (;;) {
    char c = *q;
    if (c == '"' || c == 0) break;
    const bool pair = c == '\r' && q[1] == '\n';
    if (pair) c = '\n';
    if (n == kLexemeCapacity) {
      r_.len = n;
      return stopAt(S_QUOTE, c, StopReason::TooLong, begin, Outcome::TooLong);
    }
    r_.buf[n++] = c;
    q += pair ? 2 : 1;
  }
  r_.len = n;
  if (*q == 0 && n > 0) return stopAt(S_QUOTE, 0, StopReason::UnclosedQuote, begin, Outcome::UnclosedQuote);
  r_.AddConstant();
  empty();
  // Past the closing quote (or the zero taken for one); at the end of the
  // input nothing follows the text, and its extent ends there too.
  char* const after = *q == '"' || isZeroByte(q) ? q + 1 : q;
  record(LT_CONSTANT, r_.consts.back(), static_cast<std::size_t>(n), begin, offsetOf(after));
  p = after;
  return Outcome::End;
}

// The "*" of "/*" never closes: the closing "*/" begins at the first character
// inside or later. A zero right after "/*" gives a whole comment, and the scan
// goes on past that zero. The window slides on under a long comment.
Outcome FileScan::comment(char*& p) {
  const int64_t begin = offsetOf(p);
  char* q = p + 2;
  if (*q == 0) {
    writeLine(kCommentLine);
    p = isZeroByte(q) ? q + 1 : q;
    return Outcome::End;
  }
  char previous = *q++;
  for (;;) {
    const char c = *q;
    if (previous == '*' && c == '/') break;
    if (c == 0) {
      if (q == window_.end() && !window_.atEnd()) {
        q = window_.slide(q);
        continue;
      }
      return stopAt(S_COMMENT, 0, StopReason::UnclosedComment, begin, Outcome::UnclosedComment);
    }
    previous = c;
    ++q;
  }
  writeLine(kCommentLine);
  p = q + 1;
  return Outcome::End;
}

/// Bytes held in memory as a read-only stream buffer: the window reads them as
/// it reads a file, without a copy of the whole.
class MemorySource : public std::streambuf {
 public:
  explicit MemorySource(std::string_view bytes) {
    // The get area is only read from; streambuf wants it as char*.
    char* const first = const_cast<char*>(bytes.data());
    setg(first, first, first + bytes.size());
  }
};

/// Scans one open source into the listing and reports the scan's error, as
/// Analyze does for a file; 1 when the listing lost a line.
int32_t scanSource(LexAnalyser& r, std::streambuf& source, std::ostream& listing, std::ostream& messages) {
  // A scan error ends the scan; the lexeme being collected is neither listed
  // nor recorded. Running out of memory passes through to the caller.
  switch (FileScan(r, source, listing).run()) {
    case Outcome::End: break;
    case Outcome::TooLong: messages << kTooLongMessage << '\n'; break;
    case Outcome::UnclosedQuote: messages << kUnclosedQuoteMessage << '\n'; break;
    case Outcome::UnclosedComment: messages << kUnclosedCommentMessage << '\n'; break;
  }
  return listing ? 0 : 1;
}

}  // namespace

int32_t LexAnalyser::Analyze(const char16_t* inFileName, const char16_t* outFileName) {
  clear();  // a record reused after a failed scan may still hold part of a lexeme
  stop = ScanStop{};
  const auto inPath = pathOf(inFileName);
  const auto outPath = pathOf(outFileName);
  // Opening the listing empties it, so a listing that is the source itself
  // would lose the source before a byte of it is read.
  if (inPath && outPath && sameFile(*inPath, *outPath)) {
    std::cerr << kFileError;
    return 1;
  }
  // Binary streams: CR LF is folded by the scan, and the listing ends its lines in "\n".
  std::ifstream source;
  if (inPath) source.open(*inPath, std::ios::binary);
  std::ofstream listing;
  if (outPath) listing.open(*outPath, std::ios::binary | std::ios::trunc);
  // A folder opens for reading here but holds no text: it is no source file.
  std::error_code ignored;
  if (!source.is_open() || std::filesystem::is_directory(*inPath, ignored)) {
    std::cerr << kFileError;
    return 1;
  }

  scanSource(*this, *source.rdbuf(), listing, std::cerr);

  // A listing that never opened or lost a line fails the call: its lines are
  // the scan's output.
  listing.close();
  if (listing.fail()) {
    std::cerr << kFileError;
    return 1;
  }
  return 0;
}

int32_t LexAnalyser::Analyze(std::string_view source, std::ostream& listing, std::ostream& messages) {
  clear();
  stop = ScanStop{};
  MemorySource bytes(source);
  if (scanSource(*this, bytes, listing, messages) != 0 || !listing.flush()) {
    messages << kFileError;
    return 1;
  }
  return 0;
}

}  // namespace Lex
