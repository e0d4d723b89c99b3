// Theme: the editor's light and dark colours, for the view and for the control's settings.
#pragma once

#include <QPalette>

#include "forms/color.h"
#include "forms/qt/rich_text_view.h"

namespace Editor {

enum class Theme { Light, Dark };

/// The colours of one theme: the view's, the control's span colours (stored
/// in the class-wide settings), and the palette of the window around them.
struct ThemeColors {
  Forms::ViewColors view;
  Forms::Color keywords;
  Forms::Color delimiters;
  Forms::Color constants;
  Forms::Color identifiers;
  Forms::Color comments;
};

/// Light: the settings' own defaults (Blue, Red, DarkCyan, Black) on white.
/// Dark: colours readable on a dark ground, the control's Black drawn light.
ThemeColors ColorsOf(Theme theme);

/// The theme that follows the desktop: dark when the application's palette
/// has a dark window ground.
Theme DesktopTheme(const QPalette& palette);

/// A dark palette for the window, for a dark theme asked for on a light desktop.
QPalette DarkPalette();

}  // namespace Editor
