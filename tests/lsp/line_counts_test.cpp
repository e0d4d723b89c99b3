// LineCounts against a plain vector of counts, through random edits of every
// kind: sums before a line, the line of an item, the line of a client's row.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "tools/lumivex-lsp/line_counts.h"

namespace {

void expectSame(const Lsp::LineCounts& counts, const std::vector<uint32_t>& plain) {
  ASSERT_EQ(counts.lines(), static_cast<int32_t>(plain.size()));
  int64_t sum = 0;
  for (int32_t line = 0; line <= counts.lines(); ++line) {
    ASSERT_EQ(counts.before(line), sum) << "before line " << line;
    if (line == counts.lines()) break;
    ASSERT_EQ(counts.at(line), static_cast<int32_t>(plain[static_cast<std::size_t>(line)]));
    for (uint32_t k = 0; k < plain[static_cast<std::size_t>(line)]; ++k) ASSERT_EQ(counts.lineOfItem(sum + k), line);
    // The rows of line: its own, then one per counted item.
    for (uint32_t r = 0; r <= plain[static_cast<std::size_t>(line)]; ++r) ASSERT_EQ(counts.lineOfRow(line + sum + r), line);
    sum += plain[static_cast<std::size_t>(line)];
  }
}

TEST(LineCounts, FollowsAPlainVectorThroughRandomEdits) {
  std::mt19937 random(7);
  Lsp::LineCounts counts(1);
  std::vector<uint32_t> plain(1, 0);
  for (int step = 0; step < 400; ++step) {
    const auto lines = static_cast<int32_t>(plain.size());
    const int32_t first = static_cast<int32_t>(random() % static_cast<uint32_t>(lines));
    switch (random() % 4) {
      case 0: {  // a line's count, often zero: the tree empties again when all are
        const auto value = static_cast<int32_t>(random() % 3 == 0 ? 0 : random() % 5);
        counts.set(first, value);
        plain[static_cast<std::size_t>(first)] = static_cast<uint32_t>(value);
        break;
      }
      case 1: {  // lines replaced by as many, or by more or fewer
        const int32_t removed = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(lines - first));
        const int32_t added = random() % 2 ? removed : 1 + static_cast<int32_t>(random() % 4);
        counts.replace(first, removed, added);
        plain.erase(plain.begin() + first, plain.begin() + first + removed);
        plain.insert(plain.begin() + first, static_cast<std::size_t>(added), 0u);
        break;
      }
      case 2: {
        std::vector<uint32_t> values(1 + random() % 40);
        for (uint32_t& v : values) v = random() % 4 == 0 ? random() % 6 : 0;
        counts.assign(values);
        plain = values;
        break;
      }
      default: break;
    }
    expectSame(counts, plain);
  }
}

TEST(LineCounts, AllZeroHoldsNothing) {
  Lsp::LineCounts counts(100000);
  counts.replace(10, 5, 7);
  EXPECT_EQ(counts.allocatedBytes(), 0u);
  EXPECT_EQ(counts.lineOfRow(500), 500);
  EXPECT_EQ(counts.lineOfRow(10'000'000), counts.lines() - 1);
  counts.set(3, 2);
  EXPECT_GT(counts.allocatedBytes(), 0u);
  counts.set(3, 0);
  counts.replace(0, 2, 1);  // all zero again: the room goes
  EXPECT_EQ(counts.allocatedBytes(), 0u);
}

}  // namespace
