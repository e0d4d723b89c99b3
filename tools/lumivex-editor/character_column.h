// Character columns: where a position of a text model stands in its line, counted as people read it.
#pragma once

#include <cstdint>

#include "forms/text_model.h"

namespace Editor {

/// The characters between the start of pos's line and pos (a surrogate pair
/// counts once), so the column from 1 is this plus 1. Reads the line in
/// pieces up to pos.
int64_t CharactersBefore(const Forms::TextModel& model, int32_t pos);

}  // namespace Editor
