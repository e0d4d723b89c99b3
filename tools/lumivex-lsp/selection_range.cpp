// Selection ranges: lexeme, line, brace blocks, the whole text.
#include <algorithm>

#include "tools/lumivex-lsp/brace_pairs.h"
#include "tools/lumivex-lsp/line_lexemes.h"
#include "tools/lumivex-lsp/protocol.h"
#include "tools/lumivex-lsp/structure.h"

namespace Lsp {
namespace {
// Ends may coincide, so equal ranges contain each other; the sort and the chain below both allow
// for that.
bool contains(const Range& outer, const Range& inner) { return outer.start <= inner.start && inner.end <= outer.end; }
}  // namespace

// Gives one nested selection per position, in the order asked. The brace pairs are found once and
// shared by all positions.
Json selectionRanges(const OpenDocument& document, Encoding encoding, const std::vector<Position>& positions) {
  const std::vector<BracePair> pairs = bracePairs(document, encoding);
  const DocumentText& text = document.text();
  PositionMapper mapper(document, encoding);
  const int32_t lastLine = text.lineCount() - 1;
  const Range whole{{0, 0}, mapper.at(lastLine, text.lineEnd(lastLine) - text.lineStart(lastLine))};
  Json out = Json::array();
  for (const Position& p : positions) {
    const int32_t offset = document.offsetAt(p, encoding);
    const int32_t line = text.lineOf(offset);
    const int32_t column = offset - text.lineStart(line);
    // Mapped back from the offset rather than taken from p, so that it compares with the pairs in
    // the document's own positions.
    const Position here = mapper.at(line, column);
    std::vector<Range> ranges;
    LineLexemes lexemes(document);
    lexemes.scan(line);
    if (const std::optional<LineLexeme> l = lexemes.at(column)) {
      ranges.push_back(Range{mapper.at(line, l->start), mapper.at(line, l->end())});
    }
    // The client's line: from its start to the end of its characters.
    const std::u16string& chars = mapper.chars(line);
    // A lone carriage return ends a line for the client but not for the analysis: in "a\rb",
    // column 2 gives columns 2 to 3, just the "b".
    auto from = static_cast<std::size_t>(column), to = static_cast<std::size_t>(column);
    while (from > 0 && chars[from - 1] != u'\r') --from;
    while (to < chars.size() && chars[to] != u'\r') ++to;
    ranges.push_back(Range{mapper.at(line, static_cast<int32_t>(from)), mapper.at(line, static_cast<int32_t>(to))});
    for (const BracePair& pair : pairs) {
      if (pair.open <= here && here <= pair.close) ranges.push_back(Range{pair.open, pair.close});
    }
    ranges.push_back(whole);
    // Puts a range before those that strictly hold it; the two-way test makes equal ranges tie.
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
      return contains(b, a) && !contains(a, b);
    });
    // The chain from the innermost out, each holding the one before.
    std::vector<Range> chain;
    for (const Range& r : ranges) {
      // Skips a range equal to the last one or not holding it. When the text is a single word,
      // lexeme, line and whole text coincide and leave one link.
      if (chain.empty() || (contains(r, chain.back()) && !(r.start == chain.back().start && r.end == chain.back().end))) {
        chain.push_back(r);
      }
    }
    Json node;
    // Runs from the outermost range inwards, since each node must own its finished parent: for A
    // inside B inside C it makes C, then B with parent C, then A with parent B. The whole text is
    // among the ranges, so the chain is never empty.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Json next{{"range", toJson(*it)}};
      if (!node.is_null()) next["parent"] = std::move(node);
      node = std::move(next);
    }
    out.push_back(std::move(node));
  }
  return out;
}

}  // namespace Lsp
