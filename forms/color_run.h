// ColorRun: a stretch of characters that one colouring gives one colour.
#pragma once

#include <cstdint>

#include "forms/color.h"

namespace Forms {

/// `length` characters from `start`, counted from the start of the range that
/// is being coloured, in `color` (the empty colour counts as Black).
struct ColorRun {
  int32_t start;
  int32_t length;
  Color color;
};

}  // namespace Forms
