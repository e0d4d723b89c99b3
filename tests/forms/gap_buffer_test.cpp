// The gap buffer against a plain vector under edits at scattered positions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "forms/gap_buffer.h"

namespace {

using Forms::GapBuffer;
using Index = GapBuffer<int>::Index;

// Copy gets its count from the destination's size, so the vector takes the buffer's length first;
// an empty one would receive nothing.
std::vector<int> contents(const GapBuffer<int>& b) {
  std::vector<int> out(static_cast<std::size_t>(b.Length()));
  b.Copy(0, out);
  return out;
}

TEST(GapBuffer, MatchesVectorUnderRandomEdits) {
  GapBuffer<int> buffer;
  std::vector<int> expected;
  // The fixed seed repeats the same draws on each run, so a failure can be replayed.
  std::mt19937 rng(7);
  int next = 0;
  for (int step = 0; step < 3000; ++step) {
    const auto length = static_cast<Index>(expected.size());
    // The range includes length itself, so inserts also append, and deletes and fills also meet an
    // empty tail.
    const Index pos = std::uniform_int_distribution<Index>(0, length)(rng);
    switch (rng() % 4) {
      case 0: {  // insert a run of distinct values
        std::vector<int> run(rng() % 70);
        for (int& v : run) v = next++;
        buffer.Insert(pos, run);
        expected.insert(expected.begin() + pos, run.begin(), run.end());
        break;
      }
      case 1: {
        const Index n = std::uniform_int_distribution<Index>(0, length - pos)(rng);
        buffer.Delete(pos, n);
        expected.erase(expected.begin() + pos, expected.begin() + pos + n);
        break;
      }
      case 2: {  // fill across wherever the gap is, without moving it
        const Index n = std::uniform_int_distribution<Index>(0, length - pos)(rng);
        const Index gap = buffer.GapPosition();
        // After step 0 the fill value is negative and so differs from the inserted runs and the
        // 9s.
        buffer.Fill(pos, n, -step);
        std::fill(expected.begin() + pos, expected.begin() + pos + n, -step);
        EXPECT_EQ(buffer.GapPosition(), gap);
        break;
      }
      default: {
        const Index n = static_cast<Index>(rng() % 5);
        buffer.InsertValue(pos, n, 9);
        expected.insert(expected.begin() + pos, static_cast<std::size_t>(n), 9);
        break;
      }
    }
    // A length mismatch ends the test here, since later positions are drawn from the vector's size
    // and might lie outside the buffer.
    ASSERT_EQ(buffer.Length(), static_cast<Index>(expected.size()));
    ASSERT_LE(buffer.Length(), buffer.Capacity());
  }
  EXPECT_EQ(contents(buffer), expected);
}

TEST(GapBuffer, SegmentsSplitAtTheGapAndReadsDoNotMoveIt) {
  GapBuffer<int> b;
  const std::vector<int> values{0, 1, 2, 3, 4, 5};
  b.Assign(values, 4);
  b.Insert(3, std::vector<int>{7});  // gap now after index 3
  ASSERT_EQ(b.GapPosition(), 4);
  // The contents are now 0 1 2 7 3 4 5. Indices 2 to 5 hold 2 7 3 4, and the gap at 4 cuts them
  // after the 7.
  const auto [first, second] = b.Segments(2, 4);
  EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{2, 7}));
  EXPECT_EQ(std::vector<int>(second.begin(), second.end()), (std::vector<int>{3, 4}));
  EXPECT_EQ(b.ValueAt(6), 5);
  EXPECT_EQ(b.GapPosition(), 4);
}

TEST(GapBuffer, RejectsRangesOutsideTheContents) {
  GapBuffer<int> b;
  b.Assign(std::vector<int>{1, 2, 3}, 0);
  EXPECT_THROW(b.Delete(2, 2), std::out_of_range);
  // Position 3 would append to the three values; 4 is past the end.
  EXPECT_THROW(b.Insert(4, std::vector<int>{1}), std::out_of_range);
  EXPECT_THROW(b.Fill(-1, 1, 0), std::out_of_range);
  EXPECT_THROW((void)b.Segments(0, 4), std::out_of_range);
  EXPECT_EQ(contents(b), (std::vector<int>{1, 2, 3}));
  // Emptied, the buffer must still take an insert at 0.
  b.Delete(0, 3);
  EXPECT_TRUE(b.Empty());
  b.Insert(0, std::vector<int>{5});
  EXPECT_EQ(contents(b), std::vector<int>{5});
}

}  // namespace
