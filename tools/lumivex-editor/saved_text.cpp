// SavedText: the model read in pieces and compared with the copy.
#include "saved_text.h"

#include <algorithm>
#include <array>
#include <span>

namespace Editor {

// Keeps a whole copy of a model's text and later checks a model against it, first by length, then
// piece by piece.
void SavedText::Remember(const Forms::TextModel& model) { text_ = model.Text().str(); }

bool SavedText::Same(const Forms::TextModel& model) const {
  if (static_cast<std::size_t>(model.Length()) != text_.size()) return false;
  std::array<char16_t, 8192> piece{};
  for (int32_t at = 0; at < model.Length();) {
    // The last piece may be shorter: 20000 units are read as 8192, 8192 and 3616.
    const int32_t n = std::min<int32_t>(model.Length() - at, static_cast<int32_t>(piece.size()));
    model.GetChars(at, std::span<char16_t>(piece.data(), static_cast<std::size_t>(n)));
    if (!std::equal(piece.begin(), piece.begin() + n, text_.begin() + at)) return false;
    at += n;
  }
  return true;
}

}  // namespace Editor
