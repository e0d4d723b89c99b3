// How many cells of a terminal or a fixed-width font a character takes.
#pragma once

#include <cstdint>

namespace Analysis {

/// Cells taken by the character `code`: 0 for combining marks and other
/// characters drawn over or between their neighbours, 2 for the wide
/// characters of East Asian scripts and for emoji, 1 for every other.
int32_t displayWidth(char32_t code);

}  // namespace Analysis
