// The scanner record as lexlist --lexemes prints it after a scan.
#include "record_print.h"

#include "tools/common/bidi_controls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lexlist {
namespace {

/// The C1 control (U+0080-U+009F) or bidirectional control whose UTF-8
/// sequence begins at p, or 0: both can act on a terminal or hide what the
/// text is, so they are shown by name.
char32_t hiddenControlAt(const char* p) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  const auto b1 = static_cast<unsigned char>(b0 != 0 ? p[1] : 0);
  if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) return b1;
  if (b0 != 0xE2 || (b1 != 0x80 && b1 != 0x81)) return 0;
  const auto b2 = static_cast<unsigned char>(p[2]);
  if ((b2 & 0xC0) != 0x80) return 0;
  const char32_t c = 0x2000 | (static_cast<char32_t>(b1 & 0x3F) << 6) | (b2 & 0x3F);
  return ToolSupport::IsBidiControl(c) ? c : 0;
}

/// A table text in double quotes, with quotes, backslashes and control bytes
/// escaped so that every entry stays on one line.
std::string quoted(const char* text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char* p = text; *p != 0; ++p) {
    const auto u = static_cast<unsigned char>(*p);
    switch (*p) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (const char32_t c = hiddenControlAt(p); c != 0) {
          out += ToolSupport::BidiEscape(c);  // "<U+202E>", "<U+009B>"
          p += c < 0x800 ? 1 : 2;             // the rest of its UTF-8 sequence
        } else if (u < 0x20 || u == 0x7F) {
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += *p;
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
