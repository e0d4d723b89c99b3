// SpanRoomFor: how many spans the control makes room for before a line scan.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ondrel {

/// Room for the spans of a line of n characters, so that the scan seldom has
/// to grow the list: even code dense with one-character delimiters seldom has
/// more than one lexeme in two characters, and room the scan leaves unused is
/// never touched.
constexpr std::size_t SpanRoomFor(int32_t n) { return static_cast<std::size_t>(n / 2 + 4); }

}  // namespace Ondrel
