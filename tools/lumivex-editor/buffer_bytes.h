// BufferBytes: a text box's UTF-16 text as the UTF-8 bytes a scan of it reads, and the way back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Editor {

/// Where a byte offset of the encoded text lands in the text itself.
struct TextPlace {
  int64_t position = 0;  ///< UTF-16 index in the text
  int64_t line = 0;      ///< from 0; only "\n" ends a line
  int64_t column = 0;    ///< from 0, in characters: a surrogate pair is one
};

/// Holds the UTF-8 form of a text and turns byte offsets of it back into
/// places of the text. A lone surrogate, which UTF-8 cannot hold, becomes
/// U+FFFD (three bytes) and stays one character. Queries are fastest in
/// non-decreasing order of offset: the cursor only walks forward from the last
/// answer, and starts again from the beginning for an earlier offset.
class BufferBytes {
 public:
  /// Encodes text; the text must outlive the object.
  explicit BufferBytes(std::u16string_view text);

  const std::string& Bytes() const { return bytes_; }
  /// The place of the first character whose bytes do not end before offset:
  /// an offset inside a character's bytes maps to the character after it,
  /// an offset at or past the end maps to the end of the text.
  TextPlace PlaceOf(int64_t offset);

 private:
  /// Moves the cursor over the character at its position.
  void step();

  std::u16string_view text_;
  std::string bytes_;
  int64_t byte_ = 0;  ///< byte offset of the cursor
  TextPlace place_;   ///< place of the cursor
};

}  // namespace Editor
