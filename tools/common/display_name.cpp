// A file name as messages show it, decoded by hand so that every byte is judged by value.
#include "tools/common/display_name.h"

#include "analysis/utf8_step.h"
#include "tools/common/bidi_controls.h"

namespace ToolSupport {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendByteEscape(std::string& out, unsigned char b) {
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

}  // namespace

std::string DisplayName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const Analysis::Utf8Step step = Analysis::utf8StepAt(name, 0);
    if (!step.valid) {
      appendByteEscape(out, static_cast<unsigned char>(name[0]));
      name.remove_prefix(1);
      continue;
    }
    const char32_t code = step.code;
    const std::size_t n = step.length;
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
