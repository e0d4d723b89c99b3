// Lines and columns of byte offsets in a source file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Lexlist {

/// A place in a source file, both numbers counted from 1.
struct Position {
  int64_t line;
  int64_t column;
};

/// Turns byte offsets of one source file into lines and columns. A line ends
/// after each "\n" (a "\r" before it belongs to that line end; a lone "\r" is
/// an ordinary character); a column counts characters, a valid UTF-8 sequence
/// being one character and any other byte one character of its own.
class SourcePositions {
 public:
  /// bytes must outlive the object.
  explicit SourcePositions(std::string_view bytes);

  /// The place of the byte at offset (0 <= offset <= size of the file).
  Position at(int64_t offset) const;

 private:
  std::string_view bytes_;
  std::vector<int64_t> lineStarts_;  ///< offset of each line's first byte, ascending; [0] == 0
};

}  // namespace Lexlist
