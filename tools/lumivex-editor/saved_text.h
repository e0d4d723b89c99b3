// SavedText: the text as last read or saved, to tell whether a buffer still holds it.
#pragma once

#include <cstddef>
#include <string>

#include "forms/text_model.h"

namespace Editor {

/// A copy of the text as last read or saved.
class SavedText {
 public:
  /// The model's text is now the saved text.
  void Remember(const Forms::TextModel& model);
  /// The saved text's length in UTF-16 units.
  std::size_t Length() const { return text_.size(); }
  /// True when model holds exactly the saved text; reads it whole when the lengths agree.
  bool Same(const Forms::TextModel& model) const;

 private:
  std::u16string text_;
};

}  // namespace Editor
