// MapPosition: where a position of the text before a change stands after it.
#include <gtest/gtest.h>

#include "forms/text_change.h"

namespace {

using Forms::MapPosition;
using Forms::TextChange;
using K = TextChange::Kind;

TEST(MapPosition, BeforeInsideAndBehindTheChange) {
  // "abcdefgh": "cde" (2..5) gives way to "XY".
  const TextChange change{K::Text, 2, 3, 2, 0, 0};
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0}, {2, 2},          // up to the start: stays
      {3, 2}, {4, 2},          // inside the removed text: to the start
      {5, 4}, {8, 7},          // behind it: moves with the text
  };
  for (const auto& [before, after] : cases) EXPECT_EQ(MapPosition(before, change), after) << before;

  const TextChange insertion{K::Text, 4, 0, 3, 0, 0};
  EXPECT_EQ(MapPosition(4, insertion), 4);  // an insertion at a position leaves it before the new text
  EXPECT_EQ(MapPosition(5, insertion), 8);
  EXPECT_EQ(MapPosition(6, {K::Color, 0, 0, 9, 0, 0}), 6);
  EXPECT_EQ(MapPosition(6, {K::WholeText, 0, 9, 2, 0, 0}), 0);
}

}  // namespace
