// lumivex-editor: edits a source file of the teaching language in the highlighting control.
#include <CLI/CLI.hpp>

#include <QApplication>
#include <QTimer>

#include <array>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/color_option.h"
#include "control/syntax_settings.h"
#include "editor_window.h"
#include "line_option.h"
#include "screenshot.h"
#include "source_file.h"
#include "tools/common/command_line.h"

namespace {

// Takes the editor from its command line to the end of its event loop. Options are declared,
// parsed and checked first, so a bad colour or line is reported before a file is read or a window
// made. Then the source is loaded, the Qt application and window are built, the settings are
// applied, and the text is opened before the caret is placed. A failed load and a caught
// std::exception both leave through fail, with status 1.
int fail(const std::string& message) {
  std::cerr << "lumivex-editor: " << message << "\n";
  return 1;
}

/// A colour option and the class-wide field of the settings it sets.
struct ColorOption {
  const char* flag;
  const char* what;
  // The address of a static member, hence a plain pointer: writing through it changes the colour
  // for the whole class.
  Forms::Color* field;
  // The parser writes the option's raw text here; it stays empty when the option is not given.
  std::string value;
  // Set only once value has been parsed as a colour, so an empty one means the setting is left
  // alone.
  std::optional<Forms::Color> color;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Edits a source file of the teaching language in the highlighting control.\n"
               "Ctrl+O opens, Ctrl+S saves, Ctrl+F finds, Ctrl+H replaces, Ctrl+G goes to a line; View > Lexemes\n"
               "shows the file scanner's listing of the text, View > Recolour all recolours the whole text.\n"
               "Help > Keyboard shortcuts lists every key. The theme follows the desktop unless --theme says.\n"
               "Exit status: 0 on success, 1 when the file cannot be used, 2 for a usage error.\n"};
  ToolSupport::PrepareCommandLine(app, "lumivex-editor");
  std::string path;
  std::string screenshot;
  using Ondrel::SyntaxSettings;
  // The parser keeps references to each entry's value, so the entries must stay where they are
  // until parsing is done; a local array of fixed size ensures that.
  std::array<ColorOption, 6> colors{{
      {"--color-keywords", "keywords", &SyntaxSettings::m_colorKeywords, {}, {}},
      {"--color-delimiter", "delimiters", &SyntaxSettings::m_colorDelimiter, {}, {}},
      {"--color-decimal", "numbers and quoted texts", &SyntaxSettings::m_colorDecimal, {}, {}},
      {"--color-ident", "identifiers", &SyntaxSettings::m_colorIdent, {}, {}},
      {"--color-comment", "comments, also over several lines", &SyntaxSettings::m_colorComment, {}, {}},
      {"--color-string",
       "ignored: quoted texts are constants and take the colour of --color-decimal",
       &SyntaxSettings::m_colorString, {}, {}},
  }};
  app.add_option("FILE", path, "source file in UTF-8 (a new file if it does not exist; none: an untitled buffer)");
  for (ColorOption& option : colors) {
    // Compared as a string_view, because == on two char pointers would compare addresses, not
    // text.
    const bool ignored = std::string_view(option.flag) == "--color-string";
    app.add_option(option.flag, option.value,
                   ignored ? std::string("#RRGGBB, accepted and ") + option.what
                           : std::string("colour of ") + option.what + ", as #RRGGBB");
  }
  // Kept as text, since LINE:COLUMN is no plain number; it is parsed after the command line.
  std::string start;
  bool tooltip = false;
  bool layout = false;
  app.add_option("--line", start, "put the caret on this line (from 1) at first, as LINE or LINE:COLUMN");
  // The --screenshot options serve the tests and the pictures of the manual:
  // in no group, they stay out of --help and the manual page.
  app.add_flag("--screenshot-tooltip", tooltip,
               "with --screenshot: show the tooltip of the caret line's scan diagnosis in the picture")
      ->group("");
  app.add_flag("--screenshot-layout", layout,
               "with --screenshot: also print where the gutter, the lexeme table and the tooltip lie")
      ->group("");
  std::string find;
  app.add_option("--screenshot-find", find, "with --screenshot: open the find bar on this text")->group("");
  std::string theme = "auto";
  app.add_option("--theme", theme, "light, dark, or auto: follow the desktop (the default)")
      ->check(CLI::IsMember({"auto", "light", "dark"}));
  int tabSpaces = 4;
  app.add_option("--tab-spaces", tabSpaces, "the indentation unit: Tab, Shift+Tab and Enter after \"{\" indent by this many columns")
      ->check(CLI::IsMember({2, 4}));
  app.add_option("--screenshot", screenshot,
                 "after the first paint, save the window as PNG to this file, print where the text grid lies "
                 "in it, and exit")
      ->group("");
  constexpr const char* kUsage = "usage: lumivex-editor [--color-keywords '#RRGGBB' ...] [--theme auto|light|dark] [FILE]";
  // A status here means the run ends now with that exit code; without one, the options are filled
  // in and the start goes on.
  if (const auto status = ToolSupport::ParseCommandLine(app, argc, argv, kUsage)) return *status;

  for (ColorOption& option : colors) {
    if (option.value.empty()) continue;
    option.color = ToolSupport::ParseColor(option.value);
    if (!option.color) {
      return ToolSupport::UsageError(
          app, std::string("invalid colour for ") + option.flag + ": '" + option.value + "' (expected #RRGGBB)",
          kUsage);
    }
  }

  std::optional<Editor::LinePosition> caret;
  if (!start.empty()) {
    caret = Editor::ParseLinePosition(start);
    if (!caret) {
      return ToolSupport::UsageError(app, "invalid --line: '" + start + "' (expected LINE or LINE:COLUMN, from 1)",
                                     kUsage);
    }
  }

  try {
    Editor::LoadedSource source;
    source.ok = true;
    if (!path.empty()) {
      // Loaded before the Qt application exists, so an unusable file ends the run without needing
      // a display. With no path, the source made above is opened as it stands.
      source = Editor::LoadSource(path);
      if (!source.ok) return fail(source.error);
    }

    // Qt's own options are not taken from the command line; the environment
    // (QT_QPA_PLATFORM and the like) still applies.
    int qtArgc = 1;
    // Holds just the program name and the closing null. QApplication keeps references to the count
    // and the array, so both are declared before it and outlive it. The window comes after it, and
    // so is destroyed first, as widgets must be.
    std::array<char*, 2> qtArgv{argv[0], nullptr};
    QApplication qt(qtArgc, qtArgv.data());
    Editor::EditorWindow window;
    // With "auto" no call is made, and the window keeps the theme it was built with.
    if (theme != "auto") window.ApplyTheme(theme == "dark" ? Editor::Theme::Dark : Editor::Theme::Light);
    // The control's construction reset the class-wide colours: store ours now.
    for (const ColorOption& option : colors) {
      if (option.color) *option.field = *option.color;
    }
    for (const ColorOption& option : colors) {
      // The comment colour is also handed to the control itself, besides the class-wide field. The
      // entry is recognised by the field it points to, not by its flag.
      if (option.color && option.field == &SyntaxSettings::m_colorComment) window.Control().CommentColor(*option.color);
    }
    window.View().SetTabSpaces(tabSpaces);
    window.Open(path, source.text, source.format);
    // Must follow Open, since the line and column refer to the text just opened.
    if (caret) window.GoToLine(caret->line, caret->column);
    if (!screenshot.empty()) {
      // The scene is built only here, so the other screenshot options have no effect without
      // --screenshot.
      const Editor::ScreenshotScene scene{
          .tooltip = tooltip, .layout = layout, .find = QString::fromUtf8(find.data(), static_cast<qsizetype>(find.size()))};
      // Set up before show, so that the first paint cannot be missed.
      Editor::ScreenshotAfterFirstPaint(window, QString::fromStdString(screenshot), scene);
    }
    window.show();
    if (screenshot.empty()) {
      // A zero timer fires only once the event loop runs, so the offer comes after show and inside
      // exec. The window as context drops the call if it is gone by then. A screenshot run makes
      // no offer.
      QTimer::singleShot(0, &window, [&window] { window.OfferRecovery(); });
    }
    return QApplication::exec();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
