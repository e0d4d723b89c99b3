// Line option of the editor's command line: where the caret starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Editor {

/// A place in the text counted from 1.
struct LinePosition {
  int64_t line = 1;
  int64_t column = 1;
  bool operator==(const LinePosition&) const = default;
};

/// "LINE" or "LINE:COLUMN", decimal numbers from 1 (at most 18 digits), or
/// nothing for any other text.
std::optional<LinePosition> ParseLinePosition(std::string_view text);

}  // namespace Editor
