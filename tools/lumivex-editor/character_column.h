// Character columns: where a position of a text model stands in its line, counted as people read it.
#pragma once

#include <cstdint>

#include "forms/text_change.h"
#include "forms/text_model.h"

namespace Editor {

/// The characters between the start of pos's line and pos (a surrogate pair
/// counts once), so the column from 1 is this plus 1. Reads the line in
/// pieces up to pos.
int64_t CharactersBefore(const Forms::TextModel& model, int32_t pos);

/// CharactersBefore for the positions a caret visits, kept from the last
/// answer: a move along the same line reads only the characters it passes,
/// and an edit at or after the last position answered keeps that answer, so
/// typing at the end of a long line never reads it from its start.
class CharacterColumns {
 public:
  /// model must outlive the object; every change of its text must reach Changed.
  explicit CharacterColumns(const Forms::TextModel& model) : model_(model) {}

  int64_t Before(int32_t pos);
  void Changed(const Forms::TextChange& change);

 private:
  const Forms::TextModel& model_;
  bool known_ = false;
  int32_t lineStart_ = 0;
  int32_t pos_ = 0;
  int64_t characters_ = 0;  ///< in [lineStart_, pos_)
};

}  // namespace Editor
