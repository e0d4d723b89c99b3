// BufferBytes: UTF-8 encoding with lone surrogates replaced, and a forward cursor from bytes to places.
#include "buffer_bytes.h"

#include <iterator>

#include <utf8.h>

#include "forms/char_classes.h"
#include "forms/line_layout.h"

namespace Editor {

BufferBytes::BufferBytes(std::u16string_view text) : text_(text) {
  bytes_.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size();) {
    const Forms::Decoded d = Forms::DecodeAt(text, i);
    // DecodeAt yields a lone surrogate as itself; UTF-8 has no form for it.
    const char32_t c = d.units == 1 && Forms::IsSurrogate(static_cast<char16_t>(d.code)) ? char32_t{0xFFFD} : d.code;
    utf8::unchecked::append(c, std::back_inserter(bytes_));
    i += static_cast<std::size_t>(d.units);
  }
}

void BufferBytes::step() {
  const auto pos = static_cast<std::size_t>(place_.position);
  const char16_t c = text_[pos];
  int bytes = 3;  // the rest of the BMP, and U+FFFD for a lone surrogate
  int units = 1;
  if (c < 0x80) {
    bytes = 1;
  } else if (c < 0x800) {
    bytes = 2;
  } else if (Forms::IsHighSurrogate(c) && pos + 1 < text_.size() && Forms::IsLowSurrogate(text_[pos + 1])) {
    bytes = 4;
    units = 2;
  }
  byte_ += bytes;
  place_.position += units;
  if (c == u'\n') {
    ++place_.line;
    place_.column = 0;
  } else {
    ++place_.column;
  }
}

TextPlace BufferBytes::PlaceOf(int64_t offset) {
  if (offset < byte_) {
    byte_ = 0;
    place_ = TextPlace{};
  }
  const auto end = static_cast<int64_t>(text_.size());
  while (byte_ < offset && place_.position < end) step();
  return place_;
}

}  // namespace Editor
