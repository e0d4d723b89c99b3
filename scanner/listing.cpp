// The lexeme listing: the listing text of a lexeme, the constant and identifier
// tables, and the read-back of recorded lexemes.
#include <string_view>

#include "scanner/lex.h"

namespace Lex {
namespace {

/// True when the zero-terminated entry reads exactly text. Stops at the first
/// difference without measuring the entry first; a text that holds a zero
/// equals no entry, since every entry ends at its first zero.
bool sameText(const char* entry, std::string_view text) {
  for (const char c : text) {
    if (*entry == 0 || *entry != c) return false;
    ++entry;
  }
  return *entry == 0;
}

}  // namespace

std::ostream& operator<<(std::ostream& x, Lexeme t) {
  return x << ' ' << t.value << " type " << t.type;
}

// Equal constants get entries of their own, so no earlier entry is looked at.
int32_t LexAnalyser::AddConstant() {
  consts.push_back(texts_.copy(std::string_view(buf, static_cast<std::size_t>(len))));
  return static_cast<int32_t>(consts.size());
}

// Linear search in the order of entry; the first equal text wins, case counts.
int32_t LexAnalyser::AddIdent() {
  const std::string_view text(buf, static_cast<std::size_t>(len));
  for (std::size_t i = 0; i < idents.size(); ++i) {
    if (sameText(idents[i], text)) return static_cast<int32_t>(i);
  }
  idents.push_back(texts_.copy(text));
  return static_cast<int32_t>(idents.size() - 1);
}

Lexeme LexAnalyser::get(int32_t num) {
  if (num < 0 || static_cast<std::size_t>(num) >= lexemes.size()) throw "error";
  return lexemes[static_cast<std::size_t>(num)];
}

}  // namespace Lex
