// Server: the language server's methods on the dispatcher and the documents.
#pragma once

#include <optional>
#include <string_view>

#include "tools/lumivex-lsp/dispatcher.h"
#include "tools/lumivex-lsp/document_store.h"

namespace Lsp {

/// Registers every method the server answers. After each open and change of
/// a document it publishes that document's diagnostics with its version,
/// unless the next message waiting is another change of the same document.
class Server {
 public:
  explicit Server(Dispatcher::Send send);

  Dispatcher& dispatcher() { return dispatcher_; }
  /// Handles the next waiting message.
  void handleNext();
  const DocumentStore& documents() const { return documents_; }

 private:
  void registerLifecycle();
  void registerSync();
  void registerFeatures();
  /// Publishes the document's diagnostics unless a change of it waits.
  void changed(OpenDocument& document);
  /// The open document that params name, settled.
  OpenDocument& settled(const Json& params);

  Dispatcher dispatcher_;
  DocumentStore documents_;
  Encoding encoding_ = Encoding::Utf16;
};

}  // namespace Lsp
