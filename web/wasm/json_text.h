// appendJsonString: a text as a JSON string literal.
#pragma once

#include <string>
#include <string_view>

namespace Playground {

/// Appends `text` (UTF-8) to out as a quoted JSON string: quotes, backslashes
/// and control characters escaped, every other byte as it is.
inline void appendJsonString(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace Playground
