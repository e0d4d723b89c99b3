// The requests that follow an identifier by its text: highlights, references
// in the open documents, and renaming. The language has no scopes, so every
// identifier of the same text is the same name.
#pragma once

#include "tools/lumivex-lsp/document_store.h"
#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// DocumentHighlight objects for the identifier at position (an empty list elsewhere).
Json documentHighlights(const OpenDocument& document, Encoding encoding, Position position);
/// Locations of the identifier at position in every open document.
Json references(const DocumentStore& store, const OpenDocument& document, Encoding encoding, Position position);
/// The identifier's range and text, or an RpcError saying why nothing there can be renamed.
Json prepareRename(const OpenDocument& document, Encoding encoding, Position position);
/// A WorkspaceEdit renaming the identifier at position throughout the document;
/// an RpcError for a new name that is a keyword, not an identifier, or longer
/// than a lexeme may be. Comments and quoted texts are never touched.
Json rename(const OpenDocument& document, Encoding encoding, Position position, const std::string& newName);

}  // namespace Lsp
