// The structure of a document as the colours show it: folding ranges,
// selection ranges and the symbols it declares.
#pragma once

#include <vector>

#include "tools/lumivex-lsp/document_store.h"
#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// FoldingRange objects: braces that match on different lines, and comments
/// over several lines.
Json foldingRanges(const OpenDocument& document, Encoding encoding);
/// SelectionRange objects, one per position: the lexeme, its line, each brace
/// block around it, the whole text.
Json selectionRanges(const OpenDocument& document, Encoding encoding, const std::vector<Position>& positions);
/// DocumentSymbol objects: the program's name, holding the identifiers
/// declared after "int" and "real".
Json documentSymbols(const OpenDocument& document, Encoding encoding);
/// CompletionItem objects: the keywords and the document's identifiers.
Json completions(const OpenDocument& document);

}  // namespace Lsp
