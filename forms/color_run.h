// ColorRun: a stretch of characters that one colouring gives one colour.
#pragma once

#include <cstdint>

#include "forms/color.h"

namespace Forms {

/// `length` characters from `start`, counted from the start of the range that
/// is being coloured, in the colour that `color` points to when the run is
/// coloured (so that a setting changed meanwhile counts; the empty colour
/// counts as Black). `color` must stay valid until the colouring ends.
struct ColorRun {
  int32_t start;
  int32_t length;
  const Color* color;
};

}  // namespace Forms
