// Rendering a coloured text model as a terminal text or as an HTML page.
#include "render.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>

#include "forms/line_layout.h"
#include "terminal_palette.h"
#include "tools/common/bidi_controls.h"
#include "tools/common/display_name.h"
#include "tools/common/output_guard.h"

namespace Highlight {
namespace {

using Forms::Color;
using Forms::TextModel;

/// A control character shown as itself would act on the terminal (an escape
/// in the source could rewrite the screen) or be invalid in HTML, so C0 codes
/// other than tab appear as their control pictures (U+2400 on), DEL as U+2421,
/// and C1 codes as U+FFFD.
char32_t visible(char32_t c) {
  if (c < 0x20 && c != u'\t') return 0x2400 + c;
  if (c == 0x7F) return 0x2421;
  if (c >= 0x80 && c <= 0x9F) return 0xFFFD;
  return c;
}

void appendUtf8(std::string& out, char32_t c) { utf8::append(c, std::back_inserter(out)); }

/// Appends c as it is shown: a bidirectional control, which would reorder how
/// the text around it looks, as its marked escape "<U+XXXX>"; anything else
/// as visible() makes it.
void appendShown(std::string& out, char32_t c) {
  if (ToolSupport::IsBidiControl(c)) {
    out += ToolSupport::BidiEscape(c);
  } else {
    appendUtf8(out, visible(c));
  }
}

/// Calls run(color, utf8Text) for each run of one colour on each line, and
/// lineEnd() after each line; the empty line after a final "\n" is skipped.
/// A surrogate pair is one character and takes the colour of its first half.
/// A tab becomes the spaces up to its stop in the editor's line layout, so
/// every character stands in the column the editor shows it in, whatever
/// tab stops the terminal or the browser keeps.
void forEachRun(const TextModel& model, const std::function<void(Color, const std::string&)>& run,
                const std::function<void()>& lineEnd) {
  const int32_t lines = model.LineCount();
  for (int32_t line = 0; line < lines; ++line) {
    const int32_t start = model.LineStart(line);
    const int32_t end = model.LineEnd(line);
    if (line == lines - 1 && start == end) break;
    std::string piece;
    TextModel::ColorIndex current = 0;
    int64_t column = 0;
    for (int32_t i = start; i < end;) {
      const TextModel::ColorIndex index = model.ColorIndexAt(i);
      if (index != current && !piece.empty()) {
        run(model.PaletteColor(current), piece);
        piece.clear();
      }
      current = index;
      char32_t c = model.CharAt(i++);
      if (c >= 0xD800 && c <= 0xDBFF && i < end) {
        const char32_t low = model.CharAt(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone half, which UTF-8 cannot hold
      const int64_t after = Forms::ColumnAfter(column, c);
      if (c == u'\t') {
        piece.append(static_cast<std::size_t>(after - column), ' ');
      } else {
        appendShown(piece, c);
      }
      column = after;
    }
    if (!piece.empty()) run(model.PaletteColor(current), piece);
    lineEnd();
  }
}

std::string hex(Color c) {
  std::array<char, 8> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "#%02x%02x%02x", c.R(), c.G(), c.B());
  return buffer.data();
}

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string renderAnsi(const TextModel& model, const AnsiOptions& options) {
  std::string out;
  if (!options.colors) {
    forEachRun(model, [&](Color, const std::string& text) { out += text; }, [&] { out += "\n"; });
    return out;
  }
  const std::string background = options.whiteBackground ? "\x1b[48;2;255;255;255m" : "";
  bool lineStarted = false;
  forEachRun(
      model,
      [&](Color c, const std::string& text) {
        if (!lineStarted) out += background;
        lineStarted = true;
        if (!options.whiteBackground) {
          out += TerminalColorEscape(c) + text;
          return;
        }
        out += "\x1b[38;2;" + std::to_string(c.R()) + ";" + std::to_string(c.G()) + ";" +
               std::to_string(c.B()) + "m" + text;
      },
      [&] {
        if (!lineStarted) out += background;
        // Erasing to the end of the line fills the rest of the row with the background.
        out += options.whiteBackground ? "\x1b[K\x1b[0m\n" : "\x1b[0m\n";
        lineStarted = false;
      });
  return out;
}

std::string renderHtml(const TextModel& model, const HtmlOptions& options) {
  const std::string title = escapeHtml(ToolSupport::DisplayName(std::string_view(options.title)));
  std::string out =
      std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") +
      ToolSupport::kPageGenerator + "\n<title>" + title +
      "</title>\n<style>\n"
      "body { margin: 0; background: #ffffff; color: #000000; font-family: sans-serif; }\n"
      "h1 { margin: 0; padding: 0.5em 14px 0; font-size: 16px; }\n"
      ".legend { margin: 0; padding: 0.3em 14px 0; font-size: 13px; }\n"
      ".legend span { margin-right: 1.2em; font-family: monospace; }\n"
      "pre { margin: 0; padding: 1em; font: 14px/1.4 monospace; color: #000000; background: #ffffff; }\n"
      ".ln { color: #808080; user-select: none; }\n"
      "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
  if (!options.legend.empty()) {
    out += "<p class=\"legend\">";
    for (const LegendEntry& entry : options.legend) {
      out += "<span style=\"color:" + hex(entry.color) + "\">" + escapeHtml(entry.label) + "</span>";
    }
    out += "</p>\n";
  }
  out += "<pre>";
  const std::size_t width = std::to_string(std::max<int32_t>(1, model.LineCount())).size();
  int32_t number = 0;
  bool lineStarted = false;
  const auto startLine = [&] {
    if (lineStarted || !options.lineNumbers) return;
    const std::string digits = std::to_string(++number);
    out += "<span class=\"ln\">" + std::string(width - digits.size(), ' ') + digits + " </span>";
    lineStarted = true;
  };
  forEachRun(
      model,
      [&](Color c, const std::string& text) {
        startLine();
        if (c == Color::Black) {
          out += escapeHtml(text);
        } else {
          out += "<span style=\"color:" + hex(c) + "\">" + escapeHtml(text) + "</span>";
        }
      },
      [&] {
        startLine();
        out += "\n";
        lineStarted = false;
      });
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace Highlight
