// Text search: std::search and std::find_end over the gap buffer's characters, wrapping once.
#include "text_search.h"

#include <QChar>

#include <algorithm>

namespace Editor {

std::optional<int64_t> FindText(const Forms::TextView& text, std::u16string_view needle, int64_t from,
                                SearchOptions options) {
  const auto size = static_cast<int64_t>(text.size());
  if (needle.empty() || static_cast<int64_t>(needle.size()) > size) return std::nullopt;
  from = std::clamp<int64_t>(from, 0, size);
  const auto same = [matchCase = options.matchCase](char16_t a, char16_t b) {
    return a == b || (!matchCase && QChar::toCaseFolded(char32_t{a}) == QChar::toCaseFolded(char32_t{b}));
  };
  const auto begin = text.begin();
  const auto end = text.end();
  const auto at = [&](auto it) { return std::optional<int64_t>(it - begin); };
  if (options.forward) {
    if (auto it = std::search(begin + from, end, needle.begin(), needle.end(), same); it != end) return at(it);
    // Wrapped: an occurrence that starts before from (it may reach past it).
    const int64_t limit = std::min<int64_t>(size, from + static_cast<int64_t>(needle.size()) - 1);
    const auto stop = begin + limit;
    if (auto it = std::search(begin, stop, needle.begin(), needle.end(), same); it != stop) return at(it);
    return std::nullopt;
  }
  if (auto it = std::find_end(begin, begin + from, needle.begin(), needle.end(), same); it != begin + from) {
    return at(it);
  }
  // Wrapped: an occurrence that ends after from (it may start before it).
  const int64_t first = std::max<int64_t>(0, from - static_cast<int64_t>(needle.size()) + 1);
  if (auto it = std::find_end(begin + first, end, needle.begin(), needle.end(), same); it != end) return at(it);
  return std::nullopt;
}

}  // namespace Editor
