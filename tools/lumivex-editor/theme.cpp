// Theme: two fixed sets of colours, and which one the desktop's palette asks for.
#include "theme.h"


namespace Editor {

// Supplies the fixed colours of both themes and picks a theme from a palette's window colour. The
// light branch returns early and leaves the view's colours at their defaults, while the dark one
// sets the span colours and the view's. DarkPalette colours the widgets around the view and
// repeats some of the dark view's values, so the two need changing together.
ThemeColors ColorsOf(Theme theme) {
  ThemeColors c;
  if (theme == Theme::Light) {
    c.keywords = Forms::Color::Blue;
    c.delimiters = Forms::Color::Red;
    c.constants = Forms::Color::DarkCyan;
    c.identifiers = Forms::Color::Black;
    c.comments = Forms::Color::Black;  // as the control paints every character outside a span
    return c;
  }
  c.keywords = Forms::Color::FromRgb(0x6C, 0xB6, 0xFF);
  c.delimiters = Forms::Color::FromRgb(0xFF, 0x7B, 0x72);
  c.constants = Forms::Color::FromRgb(0x56, 0xD4, 0xBC);
  c.identifiers = Forms::Color::FromRgb(0xE6, 0xE6, 0xE6);
  c.comments = Forms::Color::FromRgb(0x8B, 0x94, 0x9E);
  Forms::ViewColors& v = c.view;
  v.background = QColor(0x1E, 0x1F, 0x22);
  v.selection = QColor(0x26, 0x4F, 0x78);
  v.caret = QColor(0xF0, 0xF0, 0xF0);
  v.currentLine = QColor(0x2A, 0x2D, 0x32);
  v.bracket = QColor(0x3B, 0x51, 0x4D);
  v.whitespace = QColor(0x5A, 0x5F, 0x66);
  v.bidiMark = QColor(0xFF, 0x9E, 0x4A);
  v.preedit = QColor(0xF0, 0xF0, 0xF0);
  v.plainText = QColor(0xD4, 0xD4, 0xD4);
  return c;
}

Theme DesktopTheme(const QPalette& palette) {
  // Lightness runs from 0 to 255 and is split at the middle. DarkPalette's own window colour,
  // 2B2D30, has lightness 45 and so counts as dark.
  return palette.color(QPalette::Window).lightness() < 128 ? Theme::Dark : Theme::Light;
}

QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x2B, 0x2D, 0x30);
  // The same value as the dark view's background in ColorsOf, as Highlight below is the same as
  // its selection.
  const QColor base(0x1E, 0x1F, 0x22);
  const QColor text(0xDF, 0xE1, 0xE5);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Highlight, QColor(0x26, 0x4F, 0x78));
  p.setColor(QPalette::HighlightedText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x8B, 0x94, 0x9E));
  // setColor without a group sets every colour group, so the disabled greys must come after the
  // general colours or they would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x74, 0x7A));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x74, 0x7A));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x74, 0x7A));
  return p;
}

}  // namespace Editor
