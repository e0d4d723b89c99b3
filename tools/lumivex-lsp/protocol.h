// Reading and writing the protocol's small structures: URIs of text
// documents, positions and ranges.
#pragma once

#include <string>

#include "tools/lumivex-lsp/document_store.h"
#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// params.textDocument.uri, or an RpcError (-32602).
const std::string& documentUri(const Json& params);
/// A Position object; negative numbers are taken as 0, a missing field is an error.
Position parsePosition(const Json& value);
Range parseRange(const Json& value);
Json toJson(Position p);
Json toJson(const Range& r);
Json location(const std::string& uri, const Range& r);

}  // namespace Lsp
