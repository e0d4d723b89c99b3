// The tables of recorded lexemes: the constant and identifier tables, the
// lexemes read back by position, and the listing text of a lexeme.
#include <algorithm>
#include <string_view>

#include "scanner/lex.h"

namespace Lex {

std::ostream& operator<<(std::ostream& x, Lexeme t) {
  return x << ' ' << t.value << " type " << t.type;
}

// Equal constants get entries of their own, so no earlier entry is looked at.
int32_t LexAnalyser::AddConstant() {
  consts.push_back(texts_.copy(std::string_view(buf, static_cast<std::size_t>(len))));
  return static_cast<int32_t>(consts.size());
}

// An entry reads as its text up to its first zero, and a buffer text equals
// an entry when it reads the same and holds no zero itself; the index maps
// each reading to the first entry that reads so, so the entry found is the
// first equal one, as a search from the first entry on would find. Case counts.
int32_t LexAnalyser::AddIdent() {
  const std::string_view text(buf, static_cast<std::size_t>(len));
  const std::size_t zero = text.find('\0');
  if (zero == std::string_view::npos) {
    if (const int32_t found = identIndex_.find(text, idents); found >= 0) return found;
  }
  const auto index = static_cast<int32_t>(idents.size());
  // Everything that can fail comes first, so that the list and the index stay in step.
  identIndex_.reserveOne();
  idents.reserve(idents.size() + (idents.size() == idents.capacity() ? idents.size() + 1 : 0));
  const char* copy = texts_.copy(text);
  idents.push_back(copy);
  identIndex_.add(std::string_view(copy, std::min(zero, text.size())), index, idents);
  return index;
}

Lexeme LexAnalyser::get(int32_t num) {
  if (num < 0 || static_cast<std::size_t>(num) >= lexemes.size()) throw "error";
  return lexemes[static_cast<std::size_t>(num)];
}

}  // namespace Lex
