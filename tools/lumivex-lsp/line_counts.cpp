// The Fenwick tree of LineCounts.
#include "tools/lumivex-lsp/line_counts.h"

#include <algorithm>
#include <bit>

namespace Lsp {
namespace {
constexpr uint32_t lowbit(uint32_t i) { return i & (~i + 1); }
}  // namespace

// clear() alone would keep the capacity, which allocatedBytes() counts.
void LineCounts::reset(int32_t lines) {
  lines_ = lines;
  tree_.clear();
  tree_.shrink_to_fit();
}

// Going down matters: a node's children have smaller indexes, so its sum is still whole when its
// parent gives it up. An empty tree yields an empty vector, not zeros, so replace() deals with
// that case first.
std::vector<uint32_t> LineCounts::values() const {
  std::vector<uint32_t> out(tree_);
  // Undo the build, from the top down: each node gives its sum back to its parent.
  for (uint32_t i = static_cast<uint32_t>(out.size()); i >= 1; --i) {
    const uint32_t parent = i + lowbit(i);
    if (parent <= out.size()) out[parent - 1] -= out[i - 1];
  }
  return out;
}

// Going up, each node is complete before it is added to its parent: counts 1, 2, 3, 4 become 1, 3,
// 3, 10. The swap leaves the old tree in the caller's vector.
void LineCounts::build(std::vector<uint32_t>& values) {
  for (uint32_t i = 1; i <= values.size(); ++i) {
    const uint32_t parent = i + lowbit(i);
    if (parent <= values.size()) values[parent - 1] += values[i - 1];
  }
  tree_.swap(values);
}

void LineCounts::assign(std::vector<uint32_t> values) {
  lines_ = static_cast<int32_t>(values.size());
  if (std::all_of(values.begin(), values.end(), [](uint32_t c) { return c == 0; })) {
    reset(lines_);
    return;
  }
  build(values);
}

void LineCounts::replace(int32_t first, int32_t removed, int32_t added) {
  if (tree_.empty()) {
    lines_ += added - removed;
    return;
  }
  if (removed == added) {
    for (int32_t line = first; line < first + removed; ++line) set(line, 0);
    return;
  }
  lines_ += added - removed;
  std::vector<uint32_t> v = values();
  const auto at = v.begin() + first;
  v.erase(at, at + removed);
  // The position is computed afresh because erase() invalidated `at`.
  v.insert(v.begin() + first, static_cast<std::size_t>(added), 0u);
  if (std::all_of(v.begin(), v.end(), [](uint32_t c) { return c == 0; })) {
    reset(lines_);
    return;
  }
  build(v);
}

int64_t LineCounts::before(int32_t line) const {
  if (tree_.empty()) return 0;
  int64_t sum = 0;
  for (auto i = static_cast<uint32_t>(line); i > 0; i -= lowbit(i)) sum += tree_[i - 1];
  return sum;
}

void LineCounts::set(int32_t line, int32_t count) {
  if (tree_.empty()) {
    if (count == 0) return;
    tree_.assign(static_cast<std::size_t>(lines_), 0u);
  }
  // The delta is signed and 64 bits wide, so a count can also shrink; it goes to each node that
  // covers the line.
  const int64_t delta = static_cast<int64_t>(count) - at(line);
  for (auto i = static_cast<uint32_t>(line) + 1; i <= tree_.size(); i += lowbit(i)) {
    tree_[i - 1] = static_cast<uint32_t>(tree_[i - 1] + delta);
  }
}

int32_t LineCounts::lineOfItem(int64_t k) const {
  // The largest line whose before(line) <= k.
  uint32_t pos = 0;
  int64_t rest = k;
  for (uint32_t step = std::bit_floor(static_cast<uint32_t>(tree_.size())); step > 0; step >>= 1) {
    if (pos + step <= tree_.size() && tree_[pos + step - 1] <= rest) {
      pos += step;
      rest -= tree_[pos - 1];
    }
  }
  return static_cast<int32_t>(std::min<uint32_t>(pos, static_cast<uint32_t>(lines_ - 1)));
}

int32_t LineCounts::lineOfRow(int64_t target) const {
  // With no items each line is one row, so row and line numbers agree up to the last line.
  if (tree_.empty()) return static_cast<int32_t>(std::min<int64_t>(target, lines_ - 1));
  // Each node covers lowbit lines, so its rows are its sum plus that many.
  uint32_t pos = 0;
  int64_t rest = target;
  for (uint32_t step = std::bit_floor(static_cast<uint32_t>(tree_.size())); step > 0; step >>= 1) {
    if (pos + step <= tree_.size() && tree_[pos + step - 1] + static_cast<int64_t>(step) <= rest) {
      pos += step;
      rest -= tree_[pos - 1] + static_cast<int64_t>(step);
    }
  }
  // A target past the last row can carry pos to the number of lines, so it is held to the last
  // line.
  return static_cast<int32_t>(std::min<uint32_t>(pos, static_cast<uint32_t>(lines_ - 1)));
}

}  // namespace Lsp
