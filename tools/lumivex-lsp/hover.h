// Hover: what the file scanner makes of the lexeme under the pointer, and why
// the scan stops there when it does.
#pragma once

#include "tools/lumivex-lsp/document_store.h"
#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// A Hover object, or null where there is nothing to say: for a lexeme its
/// category as the listing names it, its text, and for an identifier or a
/// constant its entry in the record's table; for a stop its reason and hint.
Json hoverAt(const OpenDocument& document, Encoding encoding, Position position);

}  // namespace Lsp
