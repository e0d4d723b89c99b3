// Conversions between UTF-8, UTF-16 and the units a client counts in.
#include "tools/lumivex-lsp/unicode.h"

#include <cstring>

#include "analysis/utf8_step.h"

namespace Lsp {

std::string_view encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return "utf-8";
    case Encoding::Utf32: return "utf-32";
    case Encoding::Utf16: break;
  }
  return "utf-16";
}

namespace {

/// True when the 8 bytes at p are all ASCII.
bool asciiWord(const char* p) {
  // Copied rather than cast, since p may have any alignment. The caller makes sure that 8 bytes
  // are there.
  uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080u) == 0;
}

}  // namespace

// Must count exactly what writeUtf16() writes, because utf8ToUtf16() sizes its buffer by it. A
// change to how one of them steps through the text has to be made in both.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0, i = 0;
  while (i < text.size()) {
    if (text.size() - i >= 8 && asciiWord(text.data() + i)) {
      units += 8, i += 8;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++units, ++i;
      continue;
    }
    const Analysis::Utf8Step step = Analysis::utf8StepAt(text, i);
    i += step.length;
    // An invalid step counts as one unit, the U+FFFD that writeUtf16() puts in its place.
    units += step.valid && step.code >= 0x10000 ? 2 : 1;
  }
  return units;
}

// Checks no bounds: out needs room for utf16Length(text) units. Returns the position after the
// last one written.
char16_t* writeUtf16(std::string_view text, char16_t* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= 8 && asciiWord(text.data() + i)) {
      for (int k = 0; k < 8; ++k) out[k] = static_cast<char16_t>(text[i + static_cast<std::size_t>(k)]);
      out += 8, i += 8;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      *out++ = static_cast<char16_t>(byte);
      ++i;
      continue;
    }
    const Analysis::Utf8Step step = Analysis::utf8StepAt(text, i);
    i += step.length;
    if (!step.valid) {
      *out++ = u'\uFFFD';
    } else if (step.code >= 0x10000) {
      // A surrogate pair carries 20 bits, ten in each half. For U+1F600, v is 0xF600, which gives
      // 0xD83D and 0xDE00.
      const uint32_t v = step.code - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (v >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(step.code);
    }
  }
  return out;
}

void utf8ToUtf16(std::string_view text, std::u16string& out) {
  out.resize(utf16Length(text));
  writeUtf16(text, out.data());
}

int64_t unitsOf(std::u16string_view text, Encoding encoding) {
  // The text is already in these units, so its size is the answer without a walk.
  if (encoding == Encoding::Utf16) return static_cast<int64_t>(text.size());
  int64_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const CharacterSize size = characterAt(text, i, encoding);
    units += size.units;
    i += static_cast<std::size_t>(size.utf16);
  }
  return units;
}

std::size_t indexAfterUnits(std::u16string_view text, int64_t units, Encoding encoding) {
  std::size_t i = 0;
  while (i < text.size() && units > 0) {
    const CharacterSize size = characterAt(text, i, encoding);
    // A count that ends inside a character stops before it: with 2 units left and a character of
    // 4, the index does not move. A count past the end gives text.size().
    if (size.units > units) break;
    units -= size.units;
    i += static_cast<std::size_t>(size.utf16);
  }
  return i;
}

}  // namespace Lsp
