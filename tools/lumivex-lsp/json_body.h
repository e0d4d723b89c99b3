// The JSON of a message body. nlohmann's parser takes a text character by
// character, which for a document of many megabytes (didOpen, a whole-text
// didChange) costs more than all the scanning done on it; so the long string
// values of a large body are decoded here, a machine word at a time, and the
// parser builds everything else around them.
#pragma once

#include <string_view>

#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

/// The JSON value of body, or a discarded value when body is not JSON in
/// UTF-8 (exactly when nlohmann's parser refuses it).
Json parseBody(std::string_view body);

}  // namespace Lsp
