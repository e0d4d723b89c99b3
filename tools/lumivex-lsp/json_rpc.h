// The JSON-RPC pieces every part of the server shares: the JSON type, the
// error codes of the protocol, the error a handler throws, and a result
// already written as text.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Lsp {

using Json = nlohmann::json;

namespace ErrorCode {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
inline constexpr int kRequestCancelled = -32800;
}  // namespace ErrorCode

/// Thrown by a handler: answered as the request's error.
struct RpcError {
  int code;
  std::string message;
};

/// A result written as JSON text already, for results too large to build as
/// a JSON value first (the numbers of semantic tokens): pieces sent one
/// after another, so that the parts of a large result are never copied into
/// one.
struct RawJson {
  std::vector<std::string> pieces;
};

using Result = std::variant<Json, RawJson>;

/// JSON text of value; text that is not UTF-8 is replaced, never thrown at.
std::string dumpJson(const Json& value);

}  // namespace Lsp
