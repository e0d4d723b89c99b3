// What the control tests read off a box: one letter per character's colour,
// and typing as a user types.
#pragma once

#include <string>
#include <string_view>

#include "forms/rich_text_box.h"

namespace ControlTest {

/// One letter per character: K Black, B Blue, R Red, C DarkCyan, G Gray, D
/// DarkRed, ? other; a line feed shows as "|" whatever its (unseen) colour.
inline std::string colours(const Forms::RichTextBox& box) {
  using Forms::Color;
  std::string out;
  for (int32_t i = 0; i < box.TextLength(); ++i) {
    const Color c = box.Model().ColorAt(i);
    out += box.Model().CharAt(i) == u'\n' ? '|'
           : c == Color::Black    ? 'K'
           : c == Color::Blue     ? 'B'
           : c == Color::Red      ? 'R'
           : c == Color::DarkCyan ? 'C'
           : c == Color::Gray     ? 'G'
           : c == Color::DarkRed  ? 'D'
                                  : '?';
  }
  return out;
}

/// Types text key by key at the caret, as a user does.
inline void type(Forms::RichTextBox& box, std::u16string_view text) {
  for (char16_t c : text) box.SelectedText(std::u16string_view(&c, 1));
}

}  // namespace ControlTest
