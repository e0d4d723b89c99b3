// Line option: two small decimal numbers split at a colon.
#include "line_option.h"

namespace Editor {
namespace {

constexpr std::size_t kMaxDigits = 18;  ///< fits in int64_t whatever the digits

std::optional<int64_t> positiveNumber(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  int64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n >= 1 ? std::optional<int64_t>(n) : std::nullopt;
}

}  // namespace

std::optional<LinePosition> ParseLinePosition(std::string_view text) {
  const std::size_t colon = text.find(':');
  const auto line = positiveNumber(text.substr(0, colon));
  if (!line) return std::nullopt;
  if (colon == std::string_view::npos) return LinePosition{*line, 1};
  const auto column = positiveNumber(text.substr(colon + 1));
  if (!column) return std::nullopt;
  return LinePosition{*line, *column};
}

}  // namespace Editor
