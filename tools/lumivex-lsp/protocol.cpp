// The protocol's small structures to and from JSON.
#include "tools/lumivex-lsp/protocol.h"

namespace Lsp {
namespace {

// Reads one coordinate as a non-negative integer and throws if it is missing or not a number.
// Fractions are cut off: 2.9 gives 2, and -1.5 gives 0.
int64_t number(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number()) {
    throw RpcError{ErrorCode::kInvalidParams, std::string("a position needs a number '") + name + "'"};
  }
  if (it->is_number_float()) return static_cast<int64_t>(std::max(0.0, it->get<double>()));
  // An unsigned value above INT64_MAX would turn negative in the cast; capping at half of it also
  // leaves room for additions.
  if (it->is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX / 2));
  return std::max<int64_t>(0, it->get<int64_t>());
}

}  // namespace

// The reference points into params, so it holds only while params lives unchanged.
const std::string& documentUri(const Json& params) {
  if (params.is_object()) {
    const auto document = params.find("textDocument");
    if (document != params.end() && document->is_object()) {
      const auto uri = document->find("uri");
      if (uri != document->end() && uri->is_string()) return uri->get_ref<const std::string&>();
    }
  }
  throw RpcError{ErrorCode::kInvalidParams, "params need textDocument.uri"};
}

Position parsePosition(const Json& value) {
  if (!value.is_object()) throw RpcError{ErrorCode::kInvalidParams, "a position is an object"};
  return Position{number(value, "line"), number(value, "character")};
}

Range parseRange(const Json& value) {
  // Both keys are checked first because operator[] on a const value requires the key to exist.
  if (!value.is_object() || !value.contains("start") || !value.contains("end")) {
    throw RpcError{ErrorCode::kInvalidParams, "a range needs a start and an end"};
  }
  Range r{parsePosition(value["start"]), parsePosition(value["end"])};
  // Ends given in reverse are swapped, so callers can rely on start <= end.
  if (r.end < r.start) std::swap(r.start, r.end);
  return r;
}

Json toJson(Position p) { return Json{{"line", p.line}, {"character", p.character}}; }

Json toJson(const Range& r) { return Json{{"start", toJson(r.start)}, {"end", toJson(r.end)}}; }

Json location(const std::string& uri, const Range& r) { return Json{{"uri", uri}, {"range", toJson(r)}}; }

}  // namespace Lsp
