// Color: an ARGB colour value with a distinct empty value and the named colours.
#pragma once

#include <cstdint>

namespace Forms {

/// A colour as 0xAARRGGBB. The default value is the empty colour: it names no
/// colour and equals no other colour, not even an opaque or transparent black.
class Color {
 public:
  constexpr Color() = default;

  /// A colour of the given 0xAARRGGBB value (never the empty colour).
  static constexpr Color FromArgb(uint32_t argb) { return Color(argb); }
  /// An opaque colour of the given red, green and blue.
  static constexpr Color FromRgb(uint8_t r, uint8_t g, uint8_t b) {
    return Color(0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b});
  }

  // The named colours, with the CSS keyword values of the same names.
  static const Color Black;
  static const Color Blue;
  static const Color Gray;
  static const Color DarkRed;
  static const Color DarkCyan;
  static const Color Red;

  constexpr bool IsEmpty() const { return !set_; }
  /// 0xAARRGGBB; 0 for the empty colour.
  constexpr uint32_t ToArgb() const { return argb_; }
  constexpr uint8_t A() const { return static_cast<uint8_t>(argb_ >> 24); }
  constexpr uint8_t R() const { return static_cast<uint8_t>(argb_ >> 16); }
  constexpr uint8_t G() const { return static_cast<uint8_t>(argb_ >> 8); }
  constexpr uint8_t B() const { return static_cast<uint8_t>(argb_); }

  friend constexpr bool operator==(Color, Color) = default;

 private:
  constexpr explicit Color(uint32_t argb) : argb_(argb), set_(true) {}

  uint32_t argb_ = 0;
  bool set_ = false;  ///< false only for the empty colour
};

inline constexpr Color Color::Black = Color::FromRgb(0x00, 0x00, 0x00);
inline constexpr Color Color::Blue = Color::FromRgb(0x00, 0x00, 0xFF);
inline constexpr Color Color::Gray = Color::FromRgb(0x80, 0x80, 0x80);
inline constexpr Color Color::DarkRed = Color::FromRgb(0x8B, 0x00, 0x00);
inline constexpr Color Color::DarkCyan = Color::FromRgb(0x00, 0x8B, 0x8B);
inline constexpr Color Color::Red = Color::FromRgb(0xFF, 0x00, 0x00);

}  // namespace Forms
