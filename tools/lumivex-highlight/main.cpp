// lumivex-highlight: shows a source file in the colours the highlighting control
// paints it, on a 24-bit colour terminal or as an HTML page.
#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "control/lumivex.h"
#include "output_file.h"
#include "render.h"
#include "source_file.h"

namespace {

constexpr const char* kName = "lumivex-highlight: ";

int fail(const std::string& message) {
  std::cerr << kName << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Puts a source file of the teaching language into the highlighting control, lets it\n"
      "recolour every line, and writes the text in the colours the control painted:\n"
      "24-bit ANSI colours on standard output, or a standalone HTML page with --html."};
  std::string source;
  std::string html;
  bool noBackground = false;
  app.add_option("SOURCE", source, "source file in UTF-8")->required();
  app.add_option("--html", html, "write an HTML page to this file instead of the terminal text");
  app.add_flag("--no-background", noBackground, "terminal text without the control's white background");
  CLI11_PARSE(app, argc, argv);

  try {
    const Highlight::SourceText input = Highlight::readSource(source);
    if (!input.ok) return fail(input.error);
    if (!html.empty()) {
      if (const auto refusal = Highlight::checkOutputPath(html, source); !refusal.empty()) return fail(refusal);
    }

    // Placed as a host places it: the text goes in, then the whole text is
    // recoloured, and what is written is what the control's next paint shows.
    Ondrel::Lumivex control;
    std::string rendered;
    bool painted = false;
    control.SetPaintHook([&](const Forms::RichTextBox& box) {
      rendered = html.empty() ? Highlight::renderAnsi(box.Model(), {!noBackground})
                              : Highlight::renderHtml(box.Model(), std::filesystem::path(source).filename().string());
      painted = true;
    });
    control.Text(input.text);
    control.ProcessAllLines();
    control.Update();
    if (!painted) return fail("the control did not paint");

    if (html.empty()) {
      std::cout << rendered << std::flush;
      if (!std::cout) return fail("cannot write to standard output");
      return 0;
    }
    if (const auto error = Highlight::writeFileAtomically(html, rendered); !error.empty()) return fail(error);
    return 0;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
