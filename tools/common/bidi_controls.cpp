// The marked escape of a character that is shown instead of passed on.
#include "tools/common/bidi_controls.h"

namespace ToolSupport {

std::string BidiEscape(char32_t c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const auto digit = static_cast<unsigned>((c >> shift) & 0xF);
    if (digit != 0 || !digits.empty() || shift < 16) digits += kHex[digit];
  }
  return "<U+" + digits + ">";
}

}  // namespace ToolSupport
