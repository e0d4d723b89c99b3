// lumivex-spans: prints the line scanner's spans for every line of a source file.
#include <CLI/CLI.hpp>
#include <utf8.h>

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "scanner/lex.h"
#include "tools/common/command_line.h"
#include "tools/common/display_name.h"
#include "tools/common/source_reader.h"
#include "tools/common/utf8_file.h"

namespace {

const char* kindName(int32_t kind) {
  switch (kind) {
    case Lex::LT_KEYWORD: return "keyword";
    case Lex::LT_DELIMITER: return "delimiter";
    case Lex::LT_CONSTANT: return "constant";
    case Lex::LT_IDENT: return "identifier";
    default: return "?";
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Prints the spans (length, start, kind) that the line scanner finds on each line.\n"
               "Exit status: 0 on success, 1 when the file cannot be used, 2 for a usage error.\n"};
  ToolSupport::PrepareCommandLine(app, "lumivex-spans");
  std::string path;
  app.add_option("SOURCE", path, "source file in UTF-8")->required();
  if (const auto status = ToolSupport::ParseCommandLine(app, argc, argv, "usage: lumivex-spans SOURCE")) {
    return *status;
  }

  std::string bytes;
  if (const auto error = ToolSupport::ReadRegularFile(path, bytes); !error.empty()) {
    std::cerr << "lumivex-spans: " << error << "\n";
    return 1;
  }
  const auto decoded = ToolSupport::DecodeUtf8(path, bytes);
  if (!decoded.error.empty()) {
    std::cerr << "lumivex-spans: " << decoded.error << "\n";
    return 1;
  }
  const std::u16string& text = decoded.text;

  std::size_t number = 1;
  for (std::size_t at = 0; at <= text.size(); ++number) {
    auto end = text.find(u'\n', at);
    if (end == std::u16string::npos) end = text.size();
    if (end == at && end == text.size()) break;  // nothing after the last line break
    const std::u16string line = text.substr(at, end - at);
    Lex::LexAnalyser record;
    std::vector<Lex::ints> spans;
    record.Syntax(line.c_str(), spans);
    std::cout << number << ":";
    for (const auto& s : spans) {
      std::string piece;
      const auto first = line.begin() + (s.start - 1);
      utf8::utf16to8(first, first + s.length, std::back_inserter(piece));
      std::cout << " " << kindName(s.kind) << "(" << s.length << "," << s.start << ")"
                << " " << ToolSupport::DisplayName(std::string_view(piece));
    }
    std::cout << "\n";
    at = end + 1;
  }
  if (!std::cout.flush()) {
    std::cerr << "lumivex-spans: cannot write to standard output\n";
    return 1;
  }
  return 0;
}
