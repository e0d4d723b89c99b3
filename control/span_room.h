// SpanRoomFor: how many spans the control makes room for before a line scan.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Ondrel {

/// Room for the spans of a line of n characters, so that the scan seldom has
/// to grow the list: even code dense with one-character delimiters seldom has
/// more than one lexeme in two characters, and room the scan leaves unused is
/// never touched. A very long line starts with room for kSpanRoomLimit spans
/// and grows from there, so that its reservation stays small.
constexpr std::size_t kSpanRoomLimit = std::size_t{1} << 16;
constexpr std::size_t SpanRoomFor(int32_t n) {
  return std::min(static_cast<std::size_t>(n / 2 + 4), kSpanRoomLimit);
}

}  // namespace Ondrel
