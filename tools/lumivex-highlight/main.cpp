// lumivex-highlight: shows a source file in the colours the highlighting control
// paints it, on a 24-bit colour terminal or as an HTML page.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "control/lumivex.h"
#include "control/syntax_settings.h"
#include "output_file.h"
#include "render.h"
#include "source_file.h"
#include "tools/common/color_option.h"
#include "tools/common/command_line.h"
#include "tools/common/output_guard.h"
#include "tools/common/standard_streams.h"

namespace {

// Runs the whole program: it parses the options, reads the source, checks the output path, lets
// the control colour the text and writes the result. The text is rendered inside the control's
// Paint handler, so the output comes from the model as painted. Everything is built in memory
// before the first byte is written, so an earlier failure leaves an existing page untouched.
constexpr const char* kProgram = "lumivex-highlight";
constexpr const char* kName = "lumivex-highlight: ";
constexpr const char* kUsage =
    "usage: lumivex-highlight [--color=auto|always|never] [--background] [--html OUT [--title TEXT] "
    "[--line-numbers] [--force]] [--line-by-line] [--color-comment #RRGGBB] SOURCE";

// Returns the exit status as well as printing, so that callers can report and leave with one
// return statement.
int fail(const std::string& message) {
  std::cerr << kName << message << "\n";
  return ToolSupport::kExitFileError;
}

/// Whether the terminal text gets colours: always, never, or with "auto" only
/// on a terminal and when NO_COLOR is unset or empty.
bool useColors(const std::string& when) {
  if (when == "always") return true;
  if (when == "never") return false;
  const char* noColor = std::getenv("NO_COLOR");
  return ::isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == 0);
}

/// The colours the control paints with, for the page's legend.
std::vector<Highlight::LegendEntry> legend(const Ondrel::Lumivex& control) {
  using Ondrel::SyntaxSettings;
  std::vector<Highlight::LegendEntry> entries{{"keyword", SyntaxSettings::m_colorKeywords},
                                              {"delimiter", SyntaxSettings::m_colorDelimiter},
                                              {"number or quoted text", SyntaxSettings::m_colorDecimal},
                                              {"identifier", SyntaxSettings::m_colorIdent}};
  // Comments get an entry of their own only when they can be told apart. If they are black, or
  // lines are coloured singly, they share the black entry with the rest of the text.
  if (control.CommentsAcrossLines() && control.CommentColor() != Forms::Color::Black) {
    entries.push_back({"comment", control.CommentColor()});
    entries.push_back({"the rest", Forms::Color::Black});
  } else {
    entries.push_back({"comment and the rest", Forms::Color::Black});
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Puts a source file of the teaching language into the highlighting control, lets it\n"
      "recolour every line, and writes the text in the colours the control painted, with comments\n"
      "across lines (a comment opened on one line colours the lines it runs over): on standard output\n"
      "in the terminal's own colours (when it is a terminal, unless NO_COLOR is set), or in the\n"
      "control's exact 24-bit colours on its white page with --background, or as a standalone HTML\n"
      "page with --html.\n"
      "Exit status: 0 on success, 1 when a file cannot be used, 2 for a usage error.\n"};
  ToolSupport::PrepareCommandLine(app, kProgram);
  std::string source;
  std::string html;
  std::string color = "auto";
  std::string title;
  bool background = false;
  bool noBackground = false;
  bool lineNumbers = false;
  bool force = false;
  app.add_option("SOURCE", source, "source file in UTF-8 ('-' reads standard input)")->required();
  // The option is kept in a variable because later options name it: the terminal ones exclude it,
  // and those that shape the page need it.
  auto* htmlOption = app.add_option(
      "--html", html, "write an HTML page to this file instead of the terminal text ('-' writes standard output)");
  app.add_option("--color", color,
                 "colours on standard output: auto (on a terminal, unless NO_COLOR is set), always or never")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->excludes(htmlOption);
  auto* backgroundFlag = app.add_flag(
      "--background", background,
      "terminal text on the control's white page, in exactly the control's colours (black included)");
  backgroundFlag->excludes(htmlOption);
  app.add_flag("--no-background", noBackground, "the terminal's own background (the default)")
      ->excludes(backgroundFlag)
      ->excludes(htmlOption);
  app.add_option("--title", title, "title of the HTML page (default: the source file's name)")->needs(htmlOption);
  app.add_flag("--line-numbers", lineNumbers, "number the lines of the HTML page")->needs(htmlOption);
  app.add_flag("--force", force, "replace OUT even when it is not a page that lumivex-highlight wrote")
      ->needs(htmlOption);
  bool lineByLine = false;
  std::string commentColor;
  app.add_flag("--line-by-line", lineByLine,
               "colour each line on its own, as the control does by default (a comment over lines is not one)");
  app.add_option("--color-comment", commentColor,
                 "colour of comments across lines, as #RRGGBB (default: black, as the control paints them)");
  // A status here means that the run ends now, with that exit code.
  if (const auto status = ToolSupport::ParseCommandLine(app, argc, argv, kUsage)) return *status;
  // Stays empty when the option is not given, and the control then keeps its own comment colour.
  std::optional<Forms::Color> comment;
  if (!commentColor.empty()) {
    comment = ToolSupport::ParseColor(commentColor);
    // Checked before any file is touched, so a badly written colour ends as a usage error and not
    // as a file error.
    if (!comment) {
      std::cerr << kName << "--color-comment: \"" << commentColor << "\" is not a colour written #RRGGBB\n";
      return ToolSupport::kExitUsage;
    }
  }

  try {
    const Highlight::SourceText input = Highlight::readSource(source);
    if (!input.ok) return fail(input.error);
    // With no --html the terminal text goes to standard output; with a name that stands for
    // standard output the page does. The path checks below apply to neither.
    const bool toStandardOutput = html.empty() || ToolSupport::NamesStandardOutput(html);
    if (!toStandardOutput) {
      // Made even with --force, which lifts only the next check: a page never replaces its own
      // source or something that is not a regular file.
      if (const auto refusal = Highlight::checkOutputPath(html, source); !refusal.empty()) return fail(refusal);
      if (!force) {
        const auto refusal = ToolSupport::CheckReplaceable(html, ToolSupport::OutputKind::Page);
        if (!refusal.empty()) return fail(refusal);
      }
    }

    // Placed as a host places it: the text goes in, then the whole text is
    // recoloured, and what is written is what the control's next paint shows.
    Ondrel::Lumivex control;
    // Both comment settings must be in place before the page options are built, since legend()
    // reads them from the control.
    control.CommentsAcrossLines(!lineByLine);
    if (comment) control.CommentColor(*comment);
    const Highlight::AnsiOptions ansi{useColors(color), background};
    // Without --title the last part of the path is used, so "dir/sample.txt" gives "sample.txt".
    const Highlight::HtmlOptions page{title.empty() ? std::filesystem::path(source).filename().string() : title,
                                      lineNumbers, legend(control)};
    std::string rendered;
    bool painted = false;
    // Attached before the text goes in, so no paint is missed. The result is assigned, not
    // appended: if the control paints more than once, the last paint stands.
    control.Paint += [&](const Forms::RichTextBox& box) {
      rendered = html.empty() ? Highlight::renderAnsi(box.Model(), ansi) : Highlight::renderHtml(box.Model(), page);
      painted = true;
    };
    control.Text(input.text);
    control.ProcessAllLines();
    control.Update();
    // An empty source can render to an empty text, so a flag, not the text's length, tells whether
    // a paint took place.
    if (!painted) return fail("the control did not paint");

    if (toStandardOutput) {
      // Flushed before the stream is tested, because a full disk or a closed pipe may show only
      // when the buffered bytes are really written.
      std::cout << rendered << std::flush;
      if (!std::cout) return fail(ToolSupport::CannotWriteStandardOutput(errno));
      return 0;
    }
    if (const auto error = Highlight::writeFileAtomically(html, rendered); !error.empty()) return fail(error);
    return 0;
  } catch (const std::exception& e) {
    // Standard exceptions from reading, colouring or writing end as one message and the file-error
    // status instead of terminating the program.
    return fail(e.what());
  }
}
