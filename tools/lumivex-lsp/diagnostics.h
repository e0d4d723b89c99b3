// The diagnostics of a document: every stop of the file scanner on its text.
#pragma once

#include <cstddef>

#include "tools/lumivex-lsp/document_store.h"
#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// The most diagnostics published for one document: a text of nothing but
/// stray characters would otherwise make a message larger than the text.
inline constexpr std::size_t kMaxDiagnostics = 1000;

/// The Diagnostic objects of a settled document, in the order of the text:
/// from each stop to the end of its lexeme or its line, with the stable code,
/// source "lumivex", the shared words, and for an unclosed quoted text or
/// comment where it opened. The first is where lexlist stops.
Json diagnosticsOf(const OpenDocument& document, Encoding encoding);

}  // namespace Lsp
