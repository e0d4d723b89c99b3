// playground_expected FILE: what the playground must show for the UTF-8 text
// in FILE, from the native libraries, as one JSON object on standard output:
//   "colours": per line, the runs not in Black as [start, length, "rrggbb"]
//              (UTF-16 offsets in the line), as the control paints the text
//              with comments across lines (comments Gray) after ProcessAllLines;
//   "stops":   every stop of the bytes by FindStops, as {line, column} (from 1,
//              the column in characters), code and message.
// The page's tests compare the page with it. Exit 1 when FILE cannot be read.
#include <utf8.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/position_index.h"
#include "analysis/stop_text.h"
#include "control/lumivex.h"
#include "scanner/stop_scanner.h"
#include "web/wasm/json_text.h"

namespace {

std::string hexColour(Forms::Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(color.ToArgb() & 0xFFFFFFu));
  return text;
}

void appendColours(std::string& out, std::u16string_view text) {
  Ondrel::Lumivex box;
  box.CommentsAcrossLines(true);
  box.CommentColor(Forms::Color::Gray);
  box.Text(text);
  box.ProcessAllLines();
  const Forms::TextModel& model = box.Model();
  out += "\"colours\":[";
  for (int32_t line = 0; line < model.LineCount(); ++line) {
    out += line == 0 ? "[" : ",[";
    const int32_t start = model.LineStart(line);
    const int32_t end = model.LineEnd(line);
    bool first = true;
    for (int32_t i = start; i < end;) {
      int32_t j = i + 1;
      while (j < end && model.ColorIndexAt(j) == model.ColorIndexAt(i)) ++j;
      const Forms::Color color = model.ColorAt(i);
      if (color != Forms::Color::Black) {
        out += first ? "[" : ",[";
        first = false;
        out += std::to_string(i - start) + "," + std::to_string(j - i) + ",\"" + hexColour(color) + "\"]";
      }
      i = j;
    }
    out += "]";
  }
  out += "]";
}

void appendStops(std::string& out, std::string_view bytes) {
  const Analysis::PositionIndex positions(bytes);
  out += "\"stops\":[";
  bool first = true;
  for (const Lex::SourceStop& stop : Lex::FindStops(bytes)) {
    const Analysis::Position at = positions.at(stop.offset);
    const Analysis::StopWords words =
        Analysis::describeStop(stop.reason, bytes.substr(static_cast<std::size_t>(stop.offset)));
    out += first ? "{" : ",{";
    first = false;
    out += "\"line\":" + std::to_string(at.line) + ",\"column\":" + std::to_string(at.column) + ",\"code\":";
    Playground::appendJsonString(out, Analysis::stopCode(stop.reason));
    out += ",\"message\":";
    Playground::appendJsonString(out, words.message);
    out += "}";
  }
  out += "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: playground_expected FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "playground_expected: cannot read '" << argv[1] << "'\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string valid;
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid));
  std::u16string text;
  utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(text));
  std::string out = "{";
  appendColours(out, text);
  out += ",";
  appendStops(out, bytes);
  out += "}\n";
  std::cout << out;
  return std::cout.good() ? 0 : 1;
}
