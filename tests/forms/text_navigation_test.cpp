// Character and word boundaries and display columns.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "forms/text_model.h"
#include "forms/line_layout.h"
#include "forms/text_navigation.h"

namespace {

using Forms::TextModel;

/// A model that holds text (a model cannot be copied out of a function).
struct Text {
  TextModel model;
  explicit Text(std::u16string_view text) { model.Assign(text); }
};

// "a", a surrogate pair (U+1F600), "b": offsets 0 a, 1-2 pair, 3 b.
constexpr std::u16string_view kPair = u"a\U0001F600b";

TEST(TextNavigation, ASurrogatePairIsOneCharacter) {
  const Text pair(kPair);
  const TextModel& model = pair.model;
  // Offsets outside the text are clamped: -1 steps as 0 does, and 9 ends at the length, 4. From 1
  // the step crosses both halves of the pair, to 3.
  const std::pair<int32_t, int32_t> nextOf[] = {{-1, 1}, {0, 1}, {1, 3}, {3, 4}, {4, 4}, {9, 4}};
  for (const auto& [from, to] : nextOf) EXPECT_EQ(Forms::NextCharacter(model, from), to) << from;
  // 9 counts as the end, 4, so the step back lands on 3.
  const std::pair<int32_t, int32_t> previousOf[] = {{0, 0}, {1, 0}, {3, 1}, {4, 3}, {9, 3}};
  for (const auto& [from, to] : previousOf) EXPECT_EQ(Forms::PreviousCharacter(model, from), to) << from;

  // The literal is split because "b" is a hex digit and would otherwise extend the second escape.
  const Text unpaired(u"a\xD800\xD800" u"b");  // unpaired halves step one by one
  const TextModel& lone = unpaired.model;
  EXPECT_EQ(Forms::NextCharacter(lone, 1), 2);
  EXPECT_EQ(Forms::PreviousCharacter(lone, 3), 2);
}

TEST(TextNavigation, WordAtSelectsARunOfOneClass) {
  const Text text(u"if (count1 >=  7)\nx\U0001F600");
  const TextModel& model = text.model;
  struct Case {
    int32_t pos;
    // last is one past the run, so first == last means nothing is selected.
    int32_t first, last;
  };
  // Blanks join (13-15) but ">" at 11 stands apart from "=". The line break at 17 and the end at
  // 21 give empty ranges; 20, inside the pair, still finds the whole word from 18.
  const Case cases[] = {
      {0, 0, 2},    {1, 0, 2},    {3, 3, 4},    {6, 4, 10},  {10, 10, 11}, {11, 11, 12},
      {13, 13, 15}, {16, 16, 17}, {17, 17, 17}, {18, 18, 21}, {20, 18, 21}, {21, 21, 21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Forms::WordAt(model, c.pos), std::make_pair(c.first, c.last)) << c.pos;
  }
}

TEST(TextNavigation, ColumnsCountTabsAndWidePairs) {
  const Text text(u"a\tb\U0001F600c\n\tx");
  const TextModel& model = text.model;
  // The tab at column 1 reaches the next multiple of 8; the pair takes columns 9 and 10.
  const std::pair<int32_t, int32_t> columnOf[] = {{0, 0}, {1, 1}, {2, 8}, {3, 9}, {5, 11}, {6, 12}, {7, 0}, {8, 8}};
  for (const auto& [pos, column] : columnOf) EXPECT_EQ(Forms::ColumnOf(model, pos), column) << pos;
  struct Case {
    int32_t line, column, pos;
  };
  const Case cases[] = {
      {0, 0, 0}, {0, 1, 1}, {0, 5, 1}, {0, 8, 2}, {0, 9, 3}, {0, 10, 3}, {0, 11, 5}, {0, 99, 6}, {1, 3, 7}, {1, 9, 9}, {7, 0, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Forms::PositionAtColumn(model, c.line, c.column), c.pos) << c.line << ":" << c.column;
  }
}

}  // namespace
