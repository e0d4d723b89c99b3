// TerminalPalette: nearest of the 16 standard colours by squared RGB distance.
#include "terminal_palette.h"

#include <array>
#include <cstdint>

namespace Highlight {
namespace {

struct TerminalColor {
  int code;  ///< the SGR foreground code
  int r, g, b;
};

/// The 16 colours as xterm shows them by default.
constexpr std::array<TerminalColor, 16> kPalette{{
    {30, 0, 0, 0},       {31, 205, 0, 0},     {32, 0, 205, 0},     {33, 205, 205, 0},
    {34, 0, 0, 238},     {35, 205, 0, 205},   {36, 0, 205, 205},   {37, 229, 229, 229},
    {90, 127, 127, 127}, {91, 255, 0, 0},     {92, 0, 255, 0},     {93, 255, 255, 0},
    {94, 92, 92, 255},   {95, 255, 0, 255},   {96, 0, 255, 255},   {97, 255, 255, 255},
}};

}  // namespace

std::string TerminalColorEscape(Forms::Color c) {
  int best = kPalette[0].code;
  std::int64_t bestDistance = INT64_MAX;
  for (const TerminalColor& t : kPalette) {
    const std::int64_t dr = c.R() - t.r, dg = c.G() - t.g, db = c.B() - t.b;
    const std::int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = t.code;
    }
  }
  if (best == 30) best = 39;  // black: whatever the terminal writes its text in
  if (best == 34) best = 94;  // dark blue is hard to read on a dark background
  return "\x1b[" + std::to_string(best) + "m";
}

}  // namespace Highlight
