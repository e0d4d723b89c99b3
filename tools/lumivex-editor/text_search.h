// Text search: the next or previous occurrence of a text in a text box's characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/text_view.h"

namespace Editor {

/// How to look for a text.
struct SearchOptions {
  bool forward = true;
  bool matchCase = false;  ///< otherwise characters compare by their simple case folding
};

/// The start of the occurrence of needle nearest to from in the direction
/// asked: forward, the first that starts at or after from; backward, the last
/// that ends at or before from. The search wraps around the end (or the start)
/// of the text once. Nothing for an empty needle or when there is none.
std::optional<int64_t> FindText(const Forms::TextView& text, std::u16string_view needle, int64_t from,
                                SearchOptions options);

}  // namespace Editor
