// The scanner record as lexlist --lexemes prints it after a scan.
#include "record_print.h"

#include "tools/common/bidi_controls.h"
#include "analysis/utf8_step.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lexlist {
namespace {

/// The C1 control (U+0080-U+009F) or bidirectional control that begins at
/// text[at], and its UTF-8 length, or a zero code: both can act on a terminal
/// or hide what the text is, so they are shown by name.
Analysis::Utf8Step hiddenControlAt(std::string_view text, std::size_t at) {
  const Analysis::Utf8Step step = Analysis::utf8StepAt(text, at);
  const bool hidden = step.valid && ((step.code >= 0x80 && step.code <= 0x9F) || ToolSupport::IsBidiControl(step.code));
  return hidden ? step : Analysis::Utf8Step{0, 1, false};
}

/// A table text in double quotes, with quotes, backslashes and control bytes
/// escaped so that every entry stays on one line.
std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (const Analysis::Utf8Step c = hiddenControlAt(text, i); c.code != 0) {
          out += ToolSupport::BidiEscape(c.code);  // "<U+202E>", "<U+009B>"
          i += c.length - 1;                       // the rest of its UTF-8 sequence
        } else if (u < 0x20 || u == 0x7F) {
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace

void printRecord(Lex::LexAnalyser& record, std::ostream& out) {
  const auto count = static_cast<int32_t>(record.lexemes.size());
  out << "lexemes " << count << "\n";
  for (int32_t num = 0; num < count; ++num) {
    const Lex::Lexeme t = record.get(num);
    out << num << " " << t.get_type() << " " << quoted(t.get_value()) << "\n";
  }
  const auto table = [&out](const char* name, const std::vector<const char*>& entries) {
    out << name << " " << entries.size() << "\n";
    for (std::size_t i = 0; i < entries.size(); ++i) out << i << " " << quoted(entries[i]) << "\n";
  };
  table("idents", record.idents);
  table("consts", record.consts);
}

}  // namespace Lexlist
