// lexlist: runs the file scanner on a source file and writes its lexeme listing;
// optionally prints what the scanner record holds afterwards.
#include <CLI/CLI.hpp>
#include <utf8.h>

#include <cstdint>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scanner/lex.h"
#include "tools/common/scan_files.h"

namespace {

constexpr const char* kUsage = "usage: lexlist [--lexemes] SOURCE LISTING";

/// The UTF-16 form of a command-line name, or nothing (with a message) when it
/// is not valid UTF-8.
std::optional<std::u16string> utf16Name(const std::string& name, const char* role) {
  if (const auto bad = utf8::find_invalid(name.begin(), name.end()); bad != name.end()) {
    std::cerr << "lexlist: the " << role << " name is not valid UTF-8 (byte " << (bad - name.begin())
              << ")\n";
    return std::nullopt;
  }
  std::u16string out;
  utf8::utf8to16(name.begin(), name.end(), std::back_inserter(out));
  return out;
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

/// The recorded lexemes, read back through get (position, type, text), then the
/// identifier and constant tables (position, text).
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the lexeme listing of SOURCE to LISTING (created or emptied). Scan errors "
               "go to standard error; the exit status is 0 after a scan, also one that stopped "
               "at an error, 1 when a file cannot be used, 2 for a usage error."};
  std::string source, listing;
  bool showRecord = false;
  app.add_option("SOURCE", source, "source file of the teaching language")->required();
  app.add_option("LISTING", listing, "listing file to write")->required();
  app.add_flag("--lexemes", showRecord, "also print the recorded lexemes and both tables");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    std::cerr << "lexlist: " << e.what() << "\n" << kUsage << "\n";
    return 2;
  }

  const auto in = utf16Name(source, "SOURCE");
  const auto out = utf16Name(listing, "LISTING");
  if (!in || !out) return 1;
  // The scanner empties the listing before it opens the source: make sure
  // first that the names are a source and a listing.
  if (const std::string refusal = ToolSupport::CheckScanFiles(source, listing); !refusal.empty()) {
    std::cerr << "lexlist: " << refusal << "\n";
    return 1;
  }

  Lex::LexAnalyser record;
  const int32_t result = record.Analyze(in->c_str(), out->c_str());
  if (result != 0) std::cerr << "\nlexlist: " << ToolSupport::ExplainUnusableFiles(source, listing) << "\n";
  if (showRecord) printRecord(record, std::cout);
  return result;
}
