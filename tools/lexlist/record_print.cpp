// The scanner record as lexlist --lexemes prints it after a scan.
#include "record_print.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lexlist {
namespace {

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
        if (u < 0x20 || u == 0x7F) {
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
