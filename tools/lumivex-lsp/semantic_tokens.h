// Semantic tokens: the line scanner's spans and the comments of a document,
// whole, as an edit of the last answer, or for a range.
#pragma once

#include <string_view>

#include "analysis/work_sharing.h"
#include "tools/lumivex-lsp/document_store.h"
#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// The legend: token types keyword, operator (delimiters), number, string
/// (quoted texts), variable (identifiers) and comment; no modifiers.
Json semanticTokensLegend();

/// Every token of a settled document; remembered for the next delta. A long
/// document is written in parts shared among threads.
RawJson semanticTokensFull(OpenDocument& document, Encoding encoding, Analysis::WorkSharing sharing = {});
/// The change since the answer `previousResultId`, as one edit of its data;
/// the whole tokens when that answer is not the last one given.
Result semanticTokensDelta(OpenDocument& document, Encoding encoding, std::string_view previousResultId);
/// The tokens of the lines that range touches.
RawJson semanticTokensRange(const OpenDocument& document, Encoding encoding, const Range& range);

}  // namespace Lsp
