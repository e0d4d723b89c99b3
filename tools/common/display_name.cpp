// File names as the host programs show them in messages.
#include "tools/common/display_name.h"

#include <cstdint>

#include "tools/common/utf8_step.h"

namespace ToolSupport {
namespace {

void appendHexByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

/// Characters that would act on a terminal or reorder the text around them.
constexpr bool isControl(uint32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string DisplayName(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Step step = utf8StepAt(name, at);
    if (!step.valid || isControl(step.code)) {
      for (std::size_t i = 0; i < step.length; ++i) appendHexByte(out, static_cast<unsigned char>(name[at + i]));
    } else {
      out.append(name.substr(at, step.length));
    }
    at += step.length;
  }
  return out;
}

std::string Quoted(std::string_view name) { return "'" + DisplayName(name) + "'"; }

}  // namespace ToolSupport
