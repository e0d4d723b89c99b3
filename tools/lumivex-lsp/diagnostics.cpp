// Stops of the analysis as diagnostics.
#include "tools/lumivex-lsp/diagnostics.h"

#include "analysis/stop_text.h"
#include "tools/lumivex-lsp/protocol.h"

namespace Lsp {

// Turns each stop of the analysis into a Diagnostic object, with a PositionMapper converting the
// analysis line and columns into client positions. The document must be settled first, since the
// stops are read from the analysis as it stands. A clean analysis gives an empty array rather than
// null.
Json diagnosticsOf(const OpenDocument& document, Encoding encoding) {
  Json out = Json::array();
  if (document.analysis().clean()) return out;
  const std::vector<Analysis::DocumentStop> stops = document.analysis().stops(document.text(), kMaxDiagnostics);
  PositionMapper mapper(document, encoding);
  for (const Analysis::DocumentStop& stop : stops) {
    const Analysis::StopWords words = Analysis::describeStop(stop.reason, stop.found);
    const Position start = mapper.at(stop.line, stop.column);
    const Range range{start, mapper.at(stop.line, stop.end)};
    Json diagnostic{{"range", toJson(range)},
                    {"severity", 1},
                    {"code", Analysis::stopCode(stop.reason)},
                    {"source", "lumivex"},
                    {"message", Analysis::stopSentence(words)}};
    const bool quote = stop.reason == Lex::StopReason::UnclosedQuote;
    if (quote || stop.reason == Lex::StopReason::UnclosedComment) {
      // The related range covers just the opening mark: one unit for a quote, two for a comment,
      // so a comment at column 4 gives columns 4 to 6.
      const Range opener{start, mapper.at(stop.line, stop.column + (quote ? 1 : 2))};
      diagnostic["relatedInformation"] = Json::array(
          {Json{{"location", location(document.uri(), opener)},
                {"message", quote ? "the quoted text opens here" : "the comment opens here"}}});
    }
    out.push_back(std::move(diagnostic));
  }
  return out;
}

}  // namespace Lsp
