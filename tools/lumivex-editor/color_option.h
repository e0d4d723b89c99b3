// Colour options of the editor's command line.
#pragma once

#include <optional>
#include <string_view>

#include "forms/color.h"

namespace Editor {

/// The opaque colour written "#RRGGBB" (hexadecimal digits of either case),
/// or nothing for any other text.
std::optional<Forms::Color> ParseColor(std::string_view text);

}  // namespace Editor
