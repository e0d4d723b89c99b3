// The braces of a document that match, found over its lexemes.
#pragma once

#include <vector>

#include "tools/lumivex-lsp/document_store.h"

namespace Lsp {

/// A "{" and its "}" in client positions: open is the "{", close the place
/// just past the "}".
struct BracePair {
  Position open;
  Position close;
};

/// Every matching pair, in order of their "}". A "}" without a "{" and a "{"
/// left open are passed over.
std::vector<BracePair> bracePairs(const OpenDocument& document, Encoding encoding);

}  // namespace Lsp
