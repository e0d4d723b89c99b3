// Lex: the lexicon of the teaching language and the scanner record that both
// scanners (the file scanner Analyze and the line scanner Syntax) work on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "scanner/ident_index.h"
#include "scanner/text_arena.h"

namespace Lex {

// Lexeme categories: the type of a Lexeme, the kind of a span, the colour key.
constexpr int32_t LT_KEYWORD = 1, LT_DELIMITER = 2, LT_CONSTANT = 3, LT_IDENT = 4;

// Scanner states shared by both scanners; 4 is not used.
constexpr int32_t S_START = 0, S_IDENT = 1, S_NUMBER = 2, S_QUOTE = 3,
                  S_DELIM = 5, S_ERROR = 6, S_END = 7, S_COMMENT = 8;

/// Capacity of a lexeme buffer: no lexeme holds more characters.
constexpr int32_t kLexemeCapacity = 80;

/// Why a scan ended before the end of its input.
enum class StopReason : int32_t {
  None = 0,         ///< the scan reached the end of its input (or of the line)
  StrayCharacter,   ///< a character that begins no lexeme: tab, CR, ".", "_", a code above 127
  LoneBang,         ///< a "!" not followed by "="
  UnclosedQuote,    ///< the input (the line) ended inside a quoted text
  UnclosedComment,  ///< the input (the line) ended inside a comment
  TooLong,          ///< a word, number or quoted text reached its 81st character
};

/// Where and why a scan ended early. `offset` is that of the stray character,
/// of the "!", of the opening quote, of the "/" of an unclosed "/*", or of the
/// first character of the over-long lexeme (the opening quote of a quoted
/// text); 0 with StopReason::None. Analyze counts bytes of the source file,
/// Syntax 0-based characters of the line.
struct ScanStop {
  StopReason reason = StopReason::None;
  int64_t offset = 0;
  bool operator==(const ScanStop&) const = default;
};

/// Where one recorded lexeme stands in the source file: the byte offset of
/// its first byte (the opening quote of a quoted text) and its length in bytes,
/// quotes included, a CR LF inside counting as its two bytes.
struct LexemeExtent {
  int64_t offset;
  int64_t length;
  bool operator==(const LexemeExtent&) const = default;
};

/// A comment that a line scan stepped over: `length` characters from the
/// 0-based `start` of the line, "/*" and "*/" included; a comment that the line
/// does not close runs to the line's end.
struct CommentExtent {
  int32_t start;
  int32_t length;
  bool operator==(const CommentExtent&) const = default;
};

/// A span of the line scanner: `length` >= 1 characters from the 1-based `start`.
struct ints {
  int32_t length;
  int32_t start;
  int32_t kind;
};

/// A recognised lexeme of the file scanner. `value` is not owned: it points into
/// the lexicon tables or into the text copies of the record that recorded it.
class Lexeme {
 public:
  int32_t type;
  const char* value;
  int32_t nOffset;
  int32_t nLength;

  Lexeme();
  Lexeme(int32_t t, const char* v, int32_t nOffset, int32_t nLength);
  int32_t get_type() const;
  const char* get_value() const;
};

/// Writes " <value> type <type>" (no end of line, no flush).
std::ostream& operator<<(std::ostream& x, Lexeme t);

/// The scanner record: the narrow half (buf, ch, gc, ...) serves the file
/// scanner, the 16-bit half (buf2, ch2, pos, gc2, ...) the line scanner.
/// Invariant: 0 <= len <= 80; buf/buf2 hold their text at [0, len) and zeros behind.
class LexAnalyser {
 public:
  char buf[kLexemeCapacity];
  char16_t buf2[kLexemeCapacity];
  int32_t len;
  int32_t pos;
  char ch;
  char16_t ch2;
  int32_t state;
  std::vector<Lexeme> lexemes;
  std::vector<const char*> consts;  ///< constant texts, owned by the record
  std::vector<const char*> idents;  ///< distinct identifier texts, owned by the record

  // Beside the scan's own fields: where the source's lexemes stand and where
  // the scan stopped, for hosts that point the user at a place in the text.
  ScanStop stop;                      ///< set by every Analyze and Syntax call
  bool keepExtents = false;           ///< when set before Analyze, it fills extents
  std::vector<LexemeExtent> extents;  ///< one per entry of lexemes when keepExtents
  /// When set before Syntax, receives one entry per comment the scan stepped
  /// over, in order; Syntax's spans are the same either way. Not owned.
  std::vector<CommentExtent>* comments = nullptr;

  /// Empty buffers and lists; pos, ch2 and state are set by each scanner
  /// before it reads them. Inline, as the line scanner's caller makes one
  /// record per line; buf2 is zeroed in two halves, which compilers store
  /// with a few vector stores where the whole would take a slower string
  /// instruction.
  LexAnalyser() : buf{}, len(0), pos(0), ch(0), ch2(0), state(S_START) {
    std::fill_n(buf2, kLexemeCapacity / 2, u'\0');
    std::fill_n(buf2 + kLexemeCapacity / 2, kLexemeCapacity / 2, u'\0');
  }
  ~LexAnalyser() = default;
  LexAnalyser(const LexAnalyser&) = delete;
  LexAnalyser& operator=(const LexAnalyser&) = delete;

  void clear();   ///< zeros buf, len = 0
  void clear2();  ///< zeros buf2, len = 0
  /// Appends ch to buf; throws int 10, changing nothing, when buf is full.
  void add() {
    if (len >= kLexemeCapacity) throw 10;
    buf[len++] = ch;
  }
  /// Appends ch2 to buf2; throws int 10, changing nothing, when buf2 is full.
  void add2() {
    if (len >= kLexemeCapacity) throw 10;
    buf2[len++] = ch2;
  }
  int32_t isCC() const;   ///< index of buf's text in the keyword table, or -1
  int32_t isCC2() const;  ///< index of buf2's text in the keyword table, or -1
  int32_t isDC() const;   ///< index of buf's text in the delimiter table, or -1
  int32_t isDC2() const;  ///< index of buf2's text in the delimiter table, or -1

  /// Reads one byte of f into ch (a CR LF pair arrives as one LF); 0 at the end.
  char gc(std::istream& f);
  /// Fetches stroka[pos] into ch2 and advances pos, or stores 0 past the line's end.
  char16_t gc2(const char16_t* stroka);

  /// Appends a span per keyword, delimiter, constant and identifier of the
  /// zero-terminated line; handles its own scan errors. Always returns 0.
  int32_t Syntax(const char16_t* stroka, std::vector<ints>& lexemmes);

  /// Scans the source file into the listing file; 1 when a file cannot be used.
  int32_t Analyze(const char16_t* inFileName, const char16_t* outFileName);
  /// Scans the source bytes into the listing stream, exactly as Analyze scans
  /// a file that holds them; the scan's messages go to messages. 1 when the
  /// listing stream fails (with "err" on messages), otherwise 0.
  int32_t Analyze(std::string_view source, std::ostream& listing, std::ostream& messages);
  /// Appends a copy of the buffer's text to consts; returns the new count.
  int32_t AddConstant();
  /// Finds or adds the buffer's text in idents; returns the entry's 0-based
  /// index. Constant time: the texts are looked up in an index beside the list.
  int32_t AddIdent();
  /// The recorded lexeme at num (from 0); throws the text "error" outside the list.
  Lexeme get(int32_t num);

 private:
  TextArena texts_;  ///< storage of the texts that consts and idents point to
  /// The positions of the entries of idents by what they read (their copy up
  /// to its first zero), the first entry for each reading.
  IdentIndex identIndex_;
};

}  // namespace Lex
