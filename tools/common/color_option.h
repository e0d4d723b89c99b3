// Colour options of the host programs' command lines.
#pragma once

#include <optional>
#include <string_view>

#include "forms/color.h"

namespace ToolSupport {

/// The opaque colour written "#RRGGBB" (hexadecimal digits of either case),
/// or nothing for any other text.
std::optional<Forms::Color> ParseColor(std::string_view text);

}  // namespace ToolSupport
