// Rendering a coloured text model as a terminal text or as an HTML page.
#pragma once

#include <string>

#include "forms/text_model.h"

namespace Highlight {

struct AnsiOptions {
  bool whiteBackground = true;  ///< paint the box's white behind the text, so black stays legible
};

/// The model's text in UTF-8, each run of one colour preceded by a 24-bit ANSI
/// foreground escape; every line ends with a reset and "\n".
std::string renderAnsi(const Forms::TextModel& model, const AnsiOptions& options);

/// A standalone HTML page showing the model's text in its colours; title is
/// the page title, a file name's bytes (shown as DisplayName shows names, then
/// escaped for HTML).
std::string renderHtml(const Forms::TextModel& model, const std::string& title);

}  // namespace Highlight
