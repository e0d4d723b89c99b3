// BufferBytes: UTF-8 encoding with lone surrogates replaced, and a forward cursor from bytes to places.
#include "buffer_bytes.h"

namespace Editor {
namespace {

constexpr bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

BufferBytes::BufferBytes(std::u16string_view text) : text_(text) {
  bytes_.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
      append(bytes_, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (isHigh(c) || isLow(c)) {
      append(bytes_, 0xFFFD);
    } else {
      append(bytes_, c);
    }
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
  } else if (isHigh(c) && pos + 1 < text_.size() && isLow(text_[pos + 1])) {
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
