// SpanRoomFor: how many spans the control makes room for before a line scan.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ondrel {

/// Room for the spans of a line of n characters, so that the list usually
/// grows once instead of doubling its way up: a lexeme and its gap take about
/// four characters.
constexpr std::size_t SpanRoomFor(int32_t n) { return static_cast<std::size_t>(n / 4 + 4); }

}  // namespace Ondrel
