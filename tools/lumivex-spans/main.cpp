// lumivex-spans: prints the line scanner's spans for every line of a source file.
#include <CLI/CLI.hpp>
#include <utf8.h>

#include <cerrno>
#include <climits>
#include <exception>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "scanner/lex.h"
#include "span_output.h"
#include "tools/common/command_line.h"
#include "tools/common/display_name.h"
#include "tools/common/source_reader.h"
#include "tools/common/standard_streams.h"
#include "tools/common/utf8_file.h"

namespace {

// Decodes the whole source before printing anything, then writes one output line per source line.
// By default a Document scans the full text first, and each line's colours and stops are read back
// from it; with --line-by-line a fresh LexAnalyser scans each line alone. Both ways fill the same
// colours and stop text, so one printing loop serves them, merging spans and comments by position.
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
  // The range is not checked here: start + length must not pass the end of line.
  const auto first = line.begin() + start;
  utf8::utf16to8(first, first + length, std::back_inserter(piece));
  return ToolSupport::DisplayName(std::string_view(piece));
}

}  // namespace

/// The program itself; main adds the last word on what nothing else caught.
int run(int argc, char** argv) {
  CLI::App app{std::string(Spans::kOutputDescription) +
               "Exit status: 0 on success, 1 when the file cannot be used, 2 for a usage error.\n"};
  ToolSupport::PrepareCommandLine(app, "lumivex-spans");
  std::string path;
  bool lineByLine = false;
  app.add_option("SOURCE", path, "source file in UTF-8 ('-' reads standard input)")->required();
  app.add_flag("--line-by-line", lineByLine,
               "scan each line on its own, as the control does by default (no comment entries)");
  // A result that tests true ends the run with the status it holds; past this point SOURCE was
  // given, as it is required.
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

  const Analysis::StringLines lines(text);
  Analysis::Document analysis;
  analysis.reset(lines.lineCount());
  if (!lineByLine) analysis.advance(lines, INT32_MAX);
  // Where the scan stops, line by line: the whole text's stops with comments across lines.
  const std::vector<Analysis::DocumentStop> stops = lineByLine ? std::vector<Analysis::DocumentStop>()
                                                               : analysis.stops(lines);
  auto nextStop = stops.begin();
  Analysis::LineColours colours;
  std::u16string line;
  // Nothing after the last line break is no line of its own.
  const int32_t count = lines.lineCount() - (text.empty() || text.back() == u'\n' ? 1 : 0);
  for (int32_t i = 0; i < count; ++i) {
    lines.readLine(i, line);
    std::string stopText;
    if (lineByLine) {
      colours.clear();
      Lex::LexAnalyser record;
      // Syntax gets a bare pointer and no length, so the text must end in a zero unit, which
      // c_str() provides.
      const std::u16string zeroTerminated = line;
      record.Syntax(zeroTerminated.c_str(), colours.spans);
      stopText = Spans::StopText(record.stop.reason, record.stop.offset);
    } else {
      analysis.colours(lines, i, colours);
      for (; nextStop != stops.end() && nextStop->line <= i; ++nextStop) {
        if (nextStop->line == i) stopText += Spans::StopText(nextStop->reason, nextStop->column);
      }
    }
    std::cout << (i + 1) << ":";
    // Spans and comments in the order they stand on the line.
    auto comment = colours.comments.begin();
    // Moves the shared iterator on, so callers must first check that it is not at the end.
    const auto writeComment = [&] {
      std::cout << " comment(" << comment->length << "," << (comment->start + 1) << ") "
                << shown(line, comment->start, comment->length);
      ++comment;
    };
    for (const auto& s : colours.spans) {
      while (comment != colours.comments.end() && comment->start < s.start - 1) writeComment();
      // Span starts count from 1 and comment starts from 0: the x of "int x;" has start 5, printed
      // as it is but cut from index 4.
      std::cout << " " << kindName(s.kind) << "(" << s.length << "," << s.start << ")"
                << " " << shown(line, s.start - 1, s.length);
    }
    while (comment != colours.comments.end()) writeComment();
    std::cout << stopText << "\n";
  }
  // Output may still sit in the buffer, so a failed write can show up only here; without the flush
  // the run could report success for lost output.
  if (!std::cout.flush()) {
    std::cerr << "lumivex-spans: " << ToolSupport::CannotWriteStandardOutput(errno) << "\n";
    return 1;
  }
  return 0;
}

// bad_alloc derives from std::exception, so its handler must come first to be reached. Both
// handlers fall through to status 1.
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
