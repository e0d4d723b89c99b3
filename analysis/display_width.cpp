// The width table: ranges of zero-width and of wide characters, ascending,
// each searched by bisection.
#include "analysis/display_width.h"

#include <algorithm>
#include <array>

namespace Analysis {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

/// Combining marks of the common scripts, joiners and selectors: drawn on or
/// between the characters beside them, they take no cell of their own.
constexpr std::array<Range, 28> kZeroWidth{{
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C},
    {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
}};

/// East Asian wide and full-width characters and the emoji blocks.
constexpr std::array<Range, 17> kWide{{
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1FAFF},
}};

template <std::size_t N>
constexpr bool inRanges(const std::array<Range, N>& ranges, char32_t code) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), code,
                                   [](char32_t c, const Range& r) { return c < r.first; });
  return it != ranges.begin() && code <= std::prev(it)->last;
}

template <std::size_t N>
constexpr bool ascending(const std::array<Range, N>& ranges) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) return false;
  }
  return true;
}
static_assert(ascending(kZeroWidth) && ascending(kWide), "width ranges must ascend without overlap");

}  // namespace

int32_t displayWidth(char32_t code) {
  if (code < 0x300) return 1;
  if (inRanges(kZeroWidth, code)) return 0;
  if (code >= 0x20000 && code <= 0x3FFFD) return 2;
  return inRanges(kWide, code) ? 2 : 1;
}

}  // namespace Analysis
