// lumivex-spans: prints the line scanner's spans for every line of a source file.
#include <CLI/CLI.hpp>
#include <utf8.h>

#include <cerrno>
#include <exception>
#include <iostream>
#include <new>
#include <iterator>
#include <string>
#include <vector>

#include "scanner/lex.h"
#include "span_output.h"
#include "tools/common/command_line.h"
#include "tools/common/display_name.h"
#include "tools/common/source_reader.h"
#include "tools/common/standard_streams.h"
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

/// The program itself; main adds the last word on what nothing else caught.
int run(int argc, char** argv) {
  CLI::App app{std::string(Spans::kOutputDescription) +
               "Exit status: 0 on success, 1 when the file cannot be used, 2 for a usage error.\n"};
  ToolSupport::prepareCommandLine(app, "lumivex-spans");
  std::string path;
  app.add_option("SOURCE", path, "source file in UTF-8 ('-' reads standard input)")->required();
  if (const auto status = ToolSupport::parseCommandLine(app, argc, argv, "usage: lumivex-spans SOURCE")) {
    return *status;
  }

  std::string bytes;
  if (const auto error = ToolSupport::ReadRegularFile(path, bytes); !error.empty()) {
    std::cerr << "lumivex-spans: " << error << "\n";
    return 1;
  }
  const auto decoded = ToolSupport::decodeUtf8(path, bytes);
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
    std::cout << Spans::StopText(record.stop) << "\n";
    at = end + 1;
  }
  if (!std::cout.flush()) {
    std::cerr << "lumivex-spans: " << ToolSupport::CannotWriteStandardOutput(errno) << "\n";
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "lumivex-spans: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "lumivex-spans: " << e.what() << "\n";
  }
  return 1;
}
