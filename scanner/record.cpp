// The scanner record's character-level operations: the lexeme buffers, the
// lexicon lookups and the two character fetchers.
#include <algorithm>
#include <string>
#include <string_view>

#include "scanner/lex.h"
#include "scanner/lexicon.h"

namespace Lex {

Lexeme::Lexeme() : type(0), value(nullptr), nOffset(0), nLength(0) {}

Lexeme::Lexeme(int32_t t, const char* v, int32_t nOffset, int32_t nLength)
    : type(t), value(v), nOffset(nOffset), nLength(nLength) {}

int32_t Lexeme::get_type() const { return type; }
const char* Lexeme::get_value() const { return value; }

void LexAnalyser::clear() {
  std::fill(std::begin(buf), std::end(buf), '\0');
  len = 0;
}

void LexAnalyser::clear2() {
  std::fill(std::begin(buf2), std::end(buf2), u'\0');
  len = 0;
}

// The buffer text is its first len characters: a full buffer has no terminator.
int32_t LexAnalyser::isCC() const { return lookup(CC, kKeywordLengths, std::string_view(buf, len)); }
int32_t LexAnalyser::isCC2() const {
  return lookup(CC2, kKeywordLengths, std::u16string_view(buf2, len));
}
int32_t LexAnalyser::isDC() const { return lookup(DC, kDelimiterLengths, std::string_view(buf, len)); }
int32_t LexAnalyser::isDC2() const {
  return lookup(DC2, kDelimiterLengths, std::u16string_view(buf2, len));
}

// Reads straight from the stream buffer: one byte, no sentry per call. Any
// failed read counts as the end of the input, so a broken stream cannot make
// the scanner read the same character forever.
char LexAnalyser::gc(std::istream& f) {
  using Traits = std::istream::traits_type;
  std::streambuf* in = f.rdbuf();
  const auto c = in ? in->sbumpc() : Traits::eof();
  if (Traits::eq_int_type(c, Traits::eof())) {
    f.setstate(std::ios::eofbit);
    ch = 0;
    return 0;
  }
  ch = Traits::to_char_type(c);
  // Line ends stored as CR LF reach the scanner as a single LF; a lone CR stays.
  if (ch == '\r' && Traits::eq_int_type(in->sgetc(), Traits::to_int_type('\n'))) {
    in->sbumpc();
    ch = '\n';
  }
  return ch;
}

// The line is measured afresh on every call, so a zero written into it later
// ends it there.
char16_t LexAnalyser::gc2(const char16_t* stroka) {
  const auto length = std::char_traits<char16_t>::length(stroka);
  if (static_cast<std::size_t>(pos) < length) {
    ch2 = stroka[pos++];
  } else {
    ch2 = 0;
  }
  return ch2;
}

}  // namespace Lex
