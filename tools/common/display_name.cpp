// A file name as messages show it, decoded by hand so that every byte is judged by value.
#include "tools/common/display_name.h"

#include "tools/common/bidi_controls.h"

namespace ToolSupport {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendByteEscape(std::string& out, unsigned char b) {
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

/// The length of the well-formed UTF-8 sequence at the start of s and its code
/// point, or 0 when the bytes there are not one (overlong forms, surrogates and
/// values beyond U+10FFFF included).
std::size_t sequenceAt(std::string_view s, char32_t& code) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, code = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, code = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    code = code << 6 | (b & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string DisplayName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    char32_t code = 0;
    const std::size_t n = sequenceAt(name, code);
    if (n == 0) {
      appendByteEscape(out, static_cast<unsigned char>(name[0]));
      name.remove_prefix(1);
      continue;
    }
    if (code == U'\\') {
      out += "\\\\";
    } else if (code < 0x20 || code == 0x7F) {
      appendByteEscape(out, static_cast<unsigned char>(code));
    } else if (code >= 0x80 && code <= 0x9F) {
      out += BidiEscape(code);  // "<U+0085>": a C1 control, shown like the bidirectional ones
    } else if (IsBidiControl(code)) {
      out += BidiEscape(code);
    } else {
      out.append(name.substr(0, n));
    }
    name.remove_prefix(n);
  }
  return out;
}

}  // namespace ToolSupport
