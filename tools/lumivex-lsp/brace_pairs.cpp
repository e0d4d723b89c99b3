// Braces matched with a stack over the delimiters of every line.
#include "tools/lumivex-lsp/brace_pairs.h"

#include "tools/lumivex-lsp/line_lexemes.h"

namespace Lsp {

// Keeps the positions of open "{" on a stack that lives across lines and pairs each "}" with the
// top one, so "{ { } }" yields the inner pair first. Braces count only as one-character Delimiter
// lexemes, which leaves those inside other kinds of lexeme out.
std::vector<BracePair> bracePairs(const OpenDocument& document, Encoding encoding) {
  std::vector<BracePair> out;
  std::vector<Position> open;
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  for (int32_t line = 0; line < document.text().lineCount(); ++line) {
    for (const LineLexeme& l : lexemes.scan(line)) {
      if (l.kind != LexemeKind::Delimiter || l.length != 1) continue;
      const char16_t c = lexemes.chars()[static_cast<std::size_t>(l.start)];
      if (c == u'{') {
        open.push_back(mapper.at(line, l.start));
      } else if (c == u'}' && !open.empty()) {
        out.push_back(BracePair{open.back(), mapper.at(line, l.end())});
        open.pop_back();
      }
    }
  }
  return out;
}

}  // namespace Lsp
