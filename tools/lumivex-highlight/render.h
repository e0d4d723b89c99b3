// Rendering a coloured text model as a terminal text or as an HTML page.
#pragma once

#include <string>
#include <vector>

#include "forms/color.h"
#include "forms/text_model.h"

namespace Highlight {

struct AnsiOptions {
  bool colors = true;  ///< colour escapes at all; without them the plain text
  /// The box's white page behind every line and every colour exact. Without
  /// it the terminal keeps its own background and each colour is shown as the
  /// terminal's own (TerminalColorEscape), legible on dark and light alike.
  bool whiteBackground = false;
};

/// The model's text in UTF-8. With colours, each run of one colour is preceded
/// by a 24-bit ANSI foreground escape (on the white page) or a terminal colour's, and every
/// line ends with a reset and "\n"; without, lines end in "\n" alone.
std::string renderAnsi(const Forms::TextModel& model, const AnsiOptions& options);

/// One entry of the page's colour legend.
struct LegendEntry {
  std::string label;
  Forms::Color color;
};

struct HtmlOptions {
  /// The page's title and heading: a file name's bytes or the user's text,
  /// shown as DisplayName shows names, then escaped for HTML.
  std::string title;
  bool lineNumbers = false;         ///< a number before each line, left out when the text is copied
  std::vector<LegendEntry> legend;  ///< shown under the heading; none when empty
};

/// A standalone HTML page showing the model's text in its colours.
std::string renderHtml(const Forms::TextModel& model, const HtmlOptions& options);

}  // namespace Highlight
