// Lines and columns of byte offsets in a source file.
#include "source_positions.h"

#include <algorithm>

#include "analysis/utf8_step.h"

namespace Lexlist {

SourcePositions::SourcePositions(std::string_view bytes) : bytes_(bytes) {
  lineStarts_.push_back(0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') lineStarts_.push_back(static_cast<int64_t>(i) + 1);
  }
}

Position SourcePositions::at(int64_t offset) const {
  offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(bytes_.size()));
  const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const int64_t line = next - lineStarts_.begin();  // next > begin, since lineStarts_[0] == 0
  int64_t column = 1;
  for (auto i = static_cast<std::size_t>(*(next - 1)); i < static_cast<std::size_t>(offset); ++column) {
    i += Analysis::utf8StepAt(bytes_, i).length;
  }
  return {line, column};
}

}  // namespace Lexlist
