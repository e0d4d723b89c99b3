// Folding ranges: brace blocks and comments over several lines.
#include "tools/lumivex-lsp/brace_pairs.h"
#include "tools/lumivex-lsp/structure.h"

namespace Lsp {

// Turns matched brace pairs and runs of lines that begin inside a comment into folds for the
// editor, leaving out whatever fits on one line.
Json foldingRanges(const OpenDocument& document, Encoding encoding) {
  Json out = Json::array();
  for (const BracePair& pair : bracePairs(document, encoding)) {
    // The line of the "}" stays in sight.
    if (pair.close.line - 1 > pair.open.line) {
      out.push_back(Json{{"startLine", pair.open.line}, {"endLine", pair.close.line - 1}, {"kind", "region"}});
    }
  }
  const Analysis::Document& analysis = document.analysis();
  const int32_t lines = document.text().lineCount();
  for (int32_t line = 0; line + 1 < lines; ++line) {
    if (analysis.beginsInComment(line) || !analysis.beginsInComment(line + 1)) continue;
    int32_t last = line + 1;
    while (last + 1 < lines && analysis.beginsInComment(last + 1)) ++last;
    out.push_back(Json{{"startLine", document.clientLineOf(line)}, {"endLine", document.clientLineOf(last)}, {"kind", "comment"}});
    line = last - 1;
  }
  return out;
}

}  // namespace Lsp
