// The methods of the language server.
#include "tools/lumivex-lsp/server.h"

#include "tools/lumivex-lsp/diagnostics.h"
#include "tools/lumivex-lsp/hover.h"
#include "tools/lumivex-lsp/identifiers.h"
#include "tools/lumivex-lsp/protocol.h"
#include "tools/lumivex-lsp/semantic_tokens.h"
#include "tools/lumivex-lsp/structure.h"

namespace Lsp {
namespace {

/// The encoding the client's general.positionEncodings allows: UTF-16 when
/// offered or when nothing is, otherwise its first choice of UTF-8 and UTF-32.
Encoding negotiate(const Json& params) {
  // Stays null unless every level down to positionEncodings is there with the expected type.
  // Malformed capabilities therefore count like absent ones and give UTF-16 rather than an error.
  const Json* offered = nullptr;
  if (params.is_object()) {
    const auto caps = params.find("capabilities");
    if (caps != params.end() && caps->is_object()) {
      const auto general = caps->find("general");
      if (general != caps->end() && general->is_object()) {
        const auto encodings = general->find("positionEncodings");
        if (encodings != general->end() && encodings->is_array()) offered = &*encodings;
      }
    }
  }
  if (offered == nullptr) return Encoding::Utf16;
  // Keeps the client's own order between the two: ["utf-32", "utf-8"] gives Utf32. UTF-16 wins
  // wherever it stands, so ["utf-8", "utf-16"] returns from the loop with Utf16 although other is
  // already set.
  std::optional<Encoding> other;
  for (const Json& e : *offered) {
    if (e == "utf-16") return Encoding::Utf16;
    if (!other && e == "utf-8") other = Encoding::Utf8;
    if (!other && e == "utf-32") other = Encoding::Utf32;
  }
  // An empty list, or one of unknown names only, ends here with UTF-16.
  return other.value_or(Encoding::Utf16);
}

// Gives a reference into object, so the caller must keep object alive while using it. A missing
// member, or an object that is none, becomes an InvalidParams error; a member that is null passes,
// and its type is left for the caller to check.
const Json& field(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name)) {
    throw RpcError{ErrorCode::kInvalidParams, std::string("params need '") + name + "'"};
  }
  // The const operator[] must not be given a missing key, so the contains() test above has to come
  // first.
  return object[name];
}

const std::string& textOf(const Json& value) {
  if (!value.is_string()) throw RpcError{ErrorCode::kInvalidParams, "a text is a string"};
  return value.get_ref<const std::string&>();
}

std::u16string utf16(const Json& value) {
  std::u16string out;
  utf8ToUtf16(textOf(value), out);
  return out;
}

// A version that is absent or not an integer gives 0 instead of an error, so opens and changes
// without one are still carried out.
int64_t versionOf(const Json& document) {
  const auto v = document.find("version");
  return v != document.end() && v->is_number_integer() ? v->get<int64_t>() : 0;
}

}  // namespace

// The handlers registered here capture this, so the server has to stay at its address for as long
// as the dispatcher may call them.
Server::Server(Dispatcher::Send send) : dispatcher_(std::move(send)) {
  registerLifecycle();
  registerSync();
  registerFeatures();
}

void Server::handleNext() { dispatcher_.handleNext(); }

void Server::registerLifecycle() {
  dispatcher_.onRequest("initialize", [this](const Json& params) -> Result {
    // Each handler reads encoding_ when it runs, not when it is registered, so the choice made
    // here holds for every later position. Until then it is UTF-16.
    encoding_ = negotiate(params);
    // What is announced here has to match the handlers registered below. Change 2 is the
    // protocol's incremental sync, which is why didChange accepts edits with a range as well as
    // whole texts.
    Json capabilities{
        {"positionEncoding", encodingName(encoding_)},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"semanticTokensProvider", {{"legend", semanticTokensLegend()}, {"full", {{"delta", true}}}, {"range", true}}},
        {"hoverProvider", true},
        {"documentHighlightProvider", true},
        {"referencesProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"foldingRangeProvider", true},
        {"selectionRangeProvider", true},
        {"documentSymbolProvider", true},
        {"completionProvider", {{"resolveProvider", false}}},
    };
    return Json{{"capabilities", std::move(capabilities)},
                {"serverInfo", {{"name", "lumivex-lsp"}, {"version", LUMIVEX_VERSION}}}};
  });
  dispatcher_.onNotification("initialized", [](const Json&) {});
}

// Looks one message ahead. With three changes of one document waiting in a row, the first two
// return early, and only the third settles the text and publishes, so a burst of typing costs one
// analysis.
void Server::changed(OpenDocument& document) {
  if (const Json* next = dispatcher_.peek()) {
    const auto method = next->find("method");
    const auto params = next->find("params");
    if (*method == "textDocument/didChange" && params != next->end()) {
      // A waiting change whose uri cannot be read does not hold back this document's diagnostics.
      // The error is dropped here because that message's own handler calls documentUri() again and
      // reports it.
      try {
        if (documentUri(*params) == document.uri()) return;
      } catch (const RpcError&) {
      }
    }
  }
  // Must come before diagnosticsOf(), which reads the document. The early return above leaves it
  // unsettled.
  document.settle();
  dispatcher_.notify("textDocument/publishDiagnostics",
                     Json{{"uri", document.uri()},
                          {"version", document.version()},
                          {"diagnostics", diagnosticsOf(document, encoding_)}});
}

void Server::registerSync() {
  dispatcher_.onNotification("textDocument/didOpen", [this](const Json& params) {
    const Json& item = field(params, "textDocument");
    const std::string& uri = documentUri(params);
    changed(documents_.openUtf8(uri, versionOf(item), textOf(field(item, "text"))));
  });
  dispatcher_.onNotification("textDocument/didChange", [this](const Json& params) {
    OpenDocument& document = documents_.get(documentUri(params));
    const Json& changes = field(params, "contentChanges");
    if (!changes.is_array()) throw RpcError{ErrorCode::kInvalidParams, "contentChanges is an array"};
    // The changes apply in order, and each range is measured in the text the earlier ones left. On
    // "abc", removing characters 0 to 1 twice gives "bc" and then "c", so the offsets cannot be
    // worked out ahead for the whole list.
    for (const Json& change : changes) {
      const Json& text = field(change, "text");
      if (change.contains("range")) {
        const Range r = parseRange(change["range"]);
        document.replace(document.offsetAt(r.start, encoding_), document.offsetAt(r.end, encoding_), utf16(text));
      } else {
        // A change without a range carries the whole new text.
        document.replaceAllUtf8(textOf(text));
      }
    }
    // Set before changed(), which publishes the diagnostics under document.version().
    document.setVersion(versionOf(field(params, "textDocument")));
    changed(document);
  });
  dispatcher_.onNotification("textDocument/didClose", [this](const Json& params) {
    const std::string uri = documentUri(params);
    // Closing a document that is not open does nothing and publishes nothing.
    if (documents_.find(uri) == nullptr) return;
    documents_.close(uri);
    // A client shows the last diagnostics it got until new ones replace them, so an empty list is
    // sent to clear them.
    dispatcher_.notify("textDocument/publishDiagnostics", Json{{"uri", uri}, {"diagnostics", Json::array()}});
  });
  dispatcher_.onNotification("textDocument/didSave", [](const Json&) {});
}

// The features reach their document through here because changed() skips settle() while another
// change waits; they cannot count on the last publish having done it.
OpenDocument& Server::settled(const Json& params) {
  OpenDocument& document = documents_.get(documentUri(params));
  document.settle();
  return document;
}

void Server::registerFeatures() {
  Dispatcher& d = dispatcher_;
  d.onRequest("textDocument/semanticTokens/full", [this](const Json& params) -> Result {
    return semanticTokensFull(settled(params), encoding_);
  });
  d.onRequest("textDocument/semanticTokens/full/delta", [this](const Json& params) -> Result {
    // The id must be present, but it need not be current. When the last result was 3, "3" gets an
    // edit and "2" gets the whole tokens; either answer carries the id "4".
    const Json& previous = field(params, "previousResultId");
    return semanticTokensDelta(settled(params), encoding_, previous.is_string() ? previous.get<std::string>() : "");
  });
  d.onRequest("textDocument/semanticTokens/range", [this](const Json& params) -> Result {
    return semanticTokensRange(settled(params), encoding_, parseRange(field(params, "range")));
  });
  d.onRequest("textDocument/hover", [this](const Json& params) -> Result {
    return hoverAt(settled(params), encoding_, parsePosition(field(params, "position")));
  });
  d.onRequest("textDocument/documentHighlight", [this](const Json& params) -> Result {
    return documentHighlights(settled(params), encoding_, parsePosition(field(params, "position")));
  });
  d.onRequest("textDocument/references", [this](const Json& params) -> Result {
    const OpenDocument& document = settled(params);
    // references() is handed the whole store, so every open document is settled first, not only
    // the one the params name.
    for (const auto& [uri, other] : documents_.all()) other->settle();
    return references(documents_, document, encoding_, parsePosition(field(params, "position")));
  });
  d.onRequest("textDocument/prepareRename", [this](const Json& params) -> Result {
    return prepareRename(settled(params), encoding_, parsePosition(field(params, "position")));
  });
  d.onRequest("textDocument/rename", [this](const Json& params) -> Result {
    // Only the type is checked here; rename() gets the text just as the client sent it.
    const Json& name = field(params, "newName");
    if (!name.is_string()) throw RpcError{ErrorCode::kInvalidParams, "newName is a string"};
    return rename(settled(params), encoding_, parsePosition(field(params, "position")), name.get<std::string>());
  });
  d.onRequest("textDocument/foldingRange", [this](const Json& params) -> Result {
    return foldingRanges(settled(params), encoding_);
  });
  d.onRequest("textDocument/selectionRange", [this](const Json& params) -> Result {
    const Json& list = field(params, "positions");
    if (!list.is_array()) throw RpcError{ErrorCode::kInvalidParams, "positions is an array"};
    // Kept in the order received, since the protocol pairs each answer with the position at the
    // same index. One bad position fails the whole request before the document is settled.
    std::vector<Position> positions;
    for (const Json& p : list) positions.push_back(parsePosition(p));
    return selectionRanges(settled(params), encoding_, positions);
  });
  d.onRequest("textDocument/documentSymbol", [this](const Json& params) -> Result {
    return documentSymbols(settled(params), encoding_);
  });
  d.onRequest("textDocument/completion", [this](const Json& params) -> Result {
    // Takes neither position nor encoding, so the list is the same wherever the cursor stands.
    return completions(settled(params));
  });
}

}  // namespace Lsp
