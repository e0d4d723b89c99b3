// lumivex-spans: prints the line scanner's spans for every line of a source file.
#include <CLI/CLI.hpp>
#include <utf8.h>

#include <climits>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/document.h"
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

/// The UTF-8 form of `length` characters of line from the 0-based `start`, as
/// a terminal may show them.
std::string shown(const std::u16string& line, int32_t start, int32_t length) {
  std::string piece;
  const auto first = line.begin() + start;
  utf8::utf16to8(first, first + length, std::back_inserter(piece));
  return ToolSupport::DisplayName(std::string_view(piece));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Prints the spans (length, start, kind) that the line scanner finds on each line, with\n"
               "comments across lines: a comment opened on one line is a comment(length,start) on each\n"
               "line it runs over, and the rest of such a line is scanned as a line of its own.\n"
               "Exit status: 0 on success, 1 when the file cannot be used, 2 for a usage error.\n"};
  ToolSupport::prepareCommandLine(app, "lumivex-spans");
  std::string path;
  bool lineByLine = false;
  app.add_option("SOURCE", path, "source file in UTF-8")->required();
  app.add_flag("--line-by-line", lineByLine,
               "scan each line on its own, as the control does by default (no comment entries)");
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

  const Analysis::StringLines lines(text);
  Analysis::Document analysis;
  analysis.reset(lines.lineCount());
  if (!lineByLine) analysis.advance(lines, INT32_MAX);
  Analysis::LineColours colours;
  std::u16string line;
  // Nothing after the last line break is no line of its own.
  const int32_t count = lines.lineCount() - (text.empty() || text.back() == u'\n' ? 1 : 0);
  for (int32_t i = 0; i < count; ++i) {
    lines.readLine(i, line);
    if (lineByLine) {
      colours.clear();
      Lex::LexAnalyser record;
      const std::u16string zeroTerminated = line;
      record.Syntax(zeroTerminated.c_str(), colours.spans);
    } else {
      analysis.colours(lines, i, colours);
    }
    std::cout << (i + 1) << ":";
    // Spans and comments in the order they stand on the line.
    auto comment = colours.comments.begin();
    const auto writeComment = [&] {
      std::cout << " comment(" << comment->length << "," << (comment->start + 1) << ") "
                << shown(line, comment->start, comment->length);
      ++comment;
    };
    for (const auto& s : colours.spans) {
      while (comment != colours.comments.end() && comment->start < s.start - 1) writeComment();
      std::cout << " " << kindName(s.kind) << "(" << s.length << "," << s.start << ")"
                << " " << shown(line, s.start - 1, s.length);
    }
    while (comment != colours.comments.end()) writeComment();
    std::cout << "\n";
  }
  if (!std::cout.flush()) {
    std::cerr << "lumivex-spans: cannot write to standard output\n";
    return 1;
  }
  return 0;
}
