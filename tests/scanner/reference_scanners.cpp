// The straightforward scanners: one state step at a time through the record's
// character operations (gc, add, clear, isCC, ...), exactly as the scanner
// core did before its fast paths. They stay here as the reference of the
// differential tests.
#include "tests/scanner/reference_scanners.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "scanner/file_names.h"
#include "scanner/lexicon.h"

namespace Reference {
using namespace Lex;
namespace {

// ---- the line scanner ----

// Thrown inside Syntax only; Syntax catches both and keeps the spans found.
constexpr const char* kLineUnclosedQuote = "err";
constexpr const char* kLineUnclosedComment = "Kommentariy";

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
    throw kLineUnclosedQuote;
  }
  emit(LT_CONSTANT, r.len + 2);
  read();  // past the closing quote
}

// Entered with the character after "/*" current; the opening "*" never closes.
void LineScan::comment() {
  char16_t previous = 0;
  while (!(previous == u'*' && c() == u'/')) {
    if (c() == 0) throw kLineUnclosedComment;
    previous = c();
    read();
  }
  read();  // past the closing "/"
  r.state = S_START;
}


// ---- the file scanner ----

// Thrown inside Analyze only; Analyze turns them into the messages below.
constexpr const char* kUnclosedQuote = "Kavichki";
constexpr const char* kUnclosedComment = "Kommentariy";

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

/// One scan of one open source file into one listing stream. r.ch is the
/// current character and the only lookahead; the buffer is empty in S_START.
struct FileScan {
  LexAnalyser& r;
  std::istream& in;
  std::ostream& out;

  int64_t at = 0;           ///< byte offset in the file of the current character
  int64_t next = 0;         ///< byte offset of the next byte gc will read
  int64_t lexemeStart = 0;  ///< byte offset where the step begun in S_START began

  /// Fetches the next character and keeps the file offsets in step: a CR LF
  /// that gc folds into one LF moves them by two bytes.
  void read() {
    at = next;
    std::streambuf* const sb = in.rdbuf();
    const bool cr = sb && std::streambuf::traits_type::eq_int_type(
                              sb->sgetc(), std::streambuf::traits_type::to_int_type('\r'));
    r.gc(in);
    if (r.ch != 0 || !in.eof()) next += (cr && r.ch == '\n') ? 2 : 1;
  }
  char c() const { return r.ch; }

  // A delimiter is begun in S_START, where the buffer is empty, so its one or
  // two characters always fit.
  void putDelimiter(char x) { r.buf[r.len++] = x; }

  /// Every listing line is flushed at once, so the listing keeps all lines
  /// written before a later failure.
  void writeLine(std::string_view label) { out << label << '\n' << std::flush; }

  /// Records a lexeme whose text lives in the lexicon or in the record's tables,
  /// lists it, and goes back to S_START with the current character unconsumed.
  /// `end` is the offset just past the lexeme's last byte.
  void record(int32_t type, const char* text, int64_t end) {
    const Lexeme t(type, text, 0, 0);
    // Room for the extent first, so that a failure leaves both lists in step.
    if (r.keepExtents && r.extents.size() == r.extents.capacity()) {
      r.extents.reserve(std::max<std::size_t>(64, 2 * r.extents.capacity()));
    }
    r.lexemes.push_back(t);
    if (r.keepExtents) r.extents.push_back(LexemeExtent{lexemeStart, end - lexemeStart});
    out << labelOf(type) << t << '\n' << std::flush;
    r.clear();
    r.state = S_START;
  }

  /// "=", "<" or ">", optionally followed by "=".
  void relational(char first) {
    read();
    putDelimiter(first);
    if (c() == '=') {
      putDelimiter('=');
      read();
    }
    r.state = S_DELIM;
  }

  /// A byte that begins no lexeme ends the scan with a line of its own.
  void strayByte(StopReason why, int64_t where) {
    writeLine(kStrayByteLine);
    r.state = S_ERROR;
    r.stop = ScanStop{why, where};
  }

  void startStep();
  void word();
  void number();
  void quote();
  void delimiter();
  void comment();
};

void FileScan::startStep() {
  const char x = c();
  lexemeStart = at;
  switch (x) {
    case ' ':
      read();
      return;
    case '\n':
      r.clear();
      read();
      return;
    case '{': case '}': case '(': case ')': case ';':
    case '+': case '-': case '*': case ',':
      r.add();
      read();
      r.state = S_DELIM;
      return;
    case '/':
      read();
      if (c() == '*') {
        read();
        r.state = S_COMMENT;
      } else {
        putDelimiter('/');
        r.state = S_DELIM;
      }
      return;
    case '=': case '<': case '>':
      relational(x);
      return;
    case '!':  // only as "!="; a lone "!" begins no lexeme
      read();
      if (c() == '=') {
        putDelimiter('!');
        putDelimiter('=');
        read();
        r.state = S_DELIM;
      } else {
        strayByte(StopReason::LoneBang, lexemeStart);
      }
      return;
    case '"':
      read();  // the opening quote is not part of the text
      r.state = S_QUOTE;
      return;
    case 0:
      r.state = S_END;
      return;
    default:
      if (isLetter(codeOf(x))) {
        r.clear();
        r.add();
        read();
        r.state = S_IDENT;
      } else if (isDigit(codeOf(x))) {
        r.add();
        read();
        r.state = S_NUMBER;
      } else {
        strayByte(StopReason::StrayCharacter, at);  // tab, CR, ".", "_", anything from 0x80 up
      }
      return;
  }
}

void FileScan::word() {
  while (isLetter(codeOf(c())) || isDigit(codeOf(c()))) {
    r.add();
    read();
  }
  const int32_t k = r.isCC();
  if (k >= 0) {
    record(LT_KEYWORD, CC[static_cast<std::size_t>(k)], at);
  } else {
    record(LT_IDENT, r.idents[static_cast<std::size_t>(r.AddIdent())], at);
  }
}

// Digits and any number of points after the first digit.
void FileScan::number() {
  while (isDigit(codeOf(c())) || c() == '.') {
    r.add();
    read();
  }
  r.AddConstant();
  record(LT_CONSTANT, r.consts.back(), at);
}

// Entered with the character after the opening quote current. Every byte but
// the quote and 0 belongs to the text; an input that ends at once after the
// quote gives the empty text.
void FileScan::quote() {
  while (c() != '"' && c() != 0) {
    r.add();
    read();
    if (c() == 0) throw kUnclosedQuote;
  }
  r.AddConstant();
  record(LT_CONSTANT, r.consts.back(), next);  // just past the current closing quote
  read();  // past the closing quote
}

// Every text that S_START hands over is in the delimiter table.
void FileScan::delimiter() {
  record(LT_DELIMITER, DC[static_cast<std::size_t>(r.isDC())], at);
}

// Entered with the first character after "/*" current. The previous character
// starts as that one, so the "*" of "/*" never closes: "/**/" is whole, "/*/"
// is open. An input that ends at once after "/*" gives a whole comment.
void FileScan::comment() {
  char previous = c();
  while (!(previous == '*' && c() == '/') && previous != 0 && c() != 0) {
    previous = c();
    read();
    if (c() == 0) throw kUnclosedComment;
  }
  r.state = S_START;
  writeLine(kCommentLine);
  read();  // past the closing "/"
}

}  // namespace

int32_t Syntax(LexAnalyser& r, const char16_t* stroka, std::vector<ints>& lexemmes) {
  LineScan scan{r, std::u16string_view(stroka), lexemmes};
  r.pos = 0;
  r.clear2();
  r.stop = ScanStop{};
  scan.read();
  r.state = S_START;
  // Scan errors end the scan early with the spans found so far; only a failure
  // to grow the caller's list (std::bad_alloc) passes through.
  try {
    while (r.state != S_END && r.state != S_ERROR) {
      switch (r.state) {
        case S_START: scan.startStep(); break;
        case S_IDENT: scan.wordStep(); break;
        case S_NUMBER: scan.numberStep(); break;
        case S_QUOTE: scan.quote(); break;
        case S_DELIM: scan.emit(LT_DELIMITER); break;
        case S_COMMENT: scan.comment(); break;
        default: r.state = S_ERROR; break;
      }
    }
  } catch (int) {
    // over-long lexeme: no span for it or for the rest of the line
    r.stop = ScanStop{StopReason::TooLong, scan.start - 1};
  } catch (const char* e) {
    // unclosed quote (its span is already out) or unclosed comment
    r.stop = ScanStop{e == kLineUnclosedQuote ? StopReason::UnclosedQuote : StopReason::UnclosedComment,
                    scan.start - 1};
  }
  return 0;
}


int32_t Analyze(LexAnalyser& r, const char16_t* inFileName, const char16_t* outFileName) {
  r.clear();  // a record reused after a failed scan may still hold part of a lexeme
  r.stop = ScanStop{};
  const auto inPath = pathOf(inFileName);
  const auto outPath = pathOf(outFileName);
  // Opening the listing empties it, so a listing that is the source itself
  // would lose the source before a byte of it is read.
  if (inPath && outPath && sameFile(*inPath, *outPath)) {
    std::cerr << kFileError;
    return 1;
  }
  // Binary streams: CR LF is folded by gc, and the listing ends its lines in "\n".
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

  FileScan scan{r, source, listing};
  scan.read();
  r.state = S_START;
  // A scan error ends the scan; the lexeme being collected is neither listed
  // nor recorded. Running out of memory passes through to the caller.
  try {
    while (r.state != S_END && r.state != S_ERROR) {
      switch (r.state) {
        case S_START: scan.startStep(); break;
        case S_IDENT: scan.word(); break;
        case S_NUMBER: scan.number(); break;
        case S_QUOTE: scan.quote(); break;
        case S_DELIM: scan.delimiter(); break;
        case S_COMMENT: scan.comment(); break;
        default: r.state = S_ERROR; break;
      }
    }
  } catch (int) {
    r.stop = ScanStop{StopReason::TooLong, scan.lexemeStart};
    std::cerr << kTooLongMessage << '\n';
  } catch (const char* e) {
    const bool quote = std::string_view(e) == kUnclosedQuote;
    r.stop = ScanStop{quote ? StopReason::UnclosedQuote : StopReason::UnclosedComment, scan.lexemeStart};
    std::cerr << (quote ? kUnclosedQuoteMessage : kUnclosedCommentMessage) << '\n';
  }

  // A listing that never opened or lost a line fails the call: its lines are
  // the scan's output.
  listing.close();
  if (listing.fail()) {
    std::cerr << kFileError;
    return 1;
  }
  return 0;
}

}  // namespace Reference
