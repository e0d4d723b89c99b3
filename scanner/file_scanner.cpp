// The file scanner: a source file into a listing of its lexemes, with the
// lexemes and the constant and identifier tables kept in the record.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "scanner/file_names.h"
#include "scanner/lex.h"
#include "scanner/lexicon.h"

namespace Lex {
namespace {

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
  record(LT_CONSTANT, r.consts.back(), at + 1);  // the closing quote is current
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

  FileScan scan{*this, source, listing};
  scan.read();
  state = S_START;
  // A scan error ends the scan; the lexeme being collected is neither listed
  // nor recorded. Running out of memory passes through to the caller.
  try {
    while (state != S_END && state != S_ERROR) {
      switch (state) {
        case S_START: scan.startStep(); break;
        case S_IDENT: scan.word(); break;
        case S_NUMBER: scan.number(); break;
        case S_QUOTE: scan.quote(); break;
        case S_DELIM: scan.delimiter(); break;
        case S_COMMENT: scan.comment(); break;
        default: state = S_ERROR; break;
      }
    }
  } catch (int) {
    stop = ScanStop{StopReason::TooLong, scan.lexemeStart};
    std::cerr << kTooLongMessage << '\n';
  } catch (const char* e) {
    const bool quote = std::string_view(e) == kUnclosedQuote;
    stop = ScanStop{quote ? StopReason::UnclosedQuote : StopReason::UnclosedComment, scan.lexemeStart};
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

}  // namespace Lex
