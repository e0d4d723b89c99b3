// LineCounts: a count for every line of a document (tokens on it, lone
// carriage returns in it) with sums over the lines before any line.
#pragma once

#include <cstdint>
#include <vector>

namespace Lsp {

/// A Fenwick tree over the lines' counts: a sum of the lines before a line,
/// a change of one line's count and the line that holds the k-th counted
/// item all take O(log lines); replacing lines rebuilds it, O(lines). While
/// every count is zero nothing is allocated, so a document without lone
/// carriage returns pays nothing for them.
///
/// Invariant: tree_ is empty (all counts zero) or holds lines_ entries.
class LineCounts {
 public:
  explicit LineCounts(int32_t lines = 1) : lines_(lines) {}

  int32_t lines() const { return lines_; }
  /// Every count zero, over `lines` lines.
  void reset(int32_t lines);
  /// Lines [first, first + removed) gave way to `added` lines, counted zero.
  /// O(removed log lines) when as many lines came as went.
  void replace(int32_t first, int32_t removed, int32_t added);
  /// The counts of every line at once (values.size() == lines()).
  void assign(std::vector<uint32_t> values);

  /// The sum of the counts of the lines before `line` (0 <= line <= lines()).
  int64_t before(int32_t line) const;
  int64_t total() const { return before(lines_); }
  int32_t at(int32_t line) const { return static_cast<int32_t>(before(line + 1) - before(line)); }
  void set(int32_t line, int32_t count);

  /// The line that holds item `k` (from 0) of the items counted line after
  /// line (0 <= k < total()).
  int32_t lineOfItem(int64_t k) const;
  /// The largest line whose `before(line) + line` is at most `target`: the
  /// line on which the target-th row begins when each line has one row of its
  /// own plus one per item counted (0 <= target).
  int32_t lineOfRow(int64_t target) const;

  /// Bytes held.
  std::size_t allocatedBytes() const { return tree_.capacity() * sizeof(uint32_t); }

 private:
  void build(std::vector<uint32_t>& values);
  std::vector<uint32_t> values() const;

  int32_t lines_;
  std::vector<uint32_t> tree_;  ///< tree_[i - 1] sums the lines (i - lowbit(i), i]
};

}  // namespace Lsp
