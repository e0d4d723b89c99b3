// The line layout: the cells characters take, and columns of long lines kept
// right by their checkpoints through edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "forms/line_layout.h"
#include "forms/text_change.h"
#include "forms/text_model.h"

namespace {

using Forms::LineLayout;
using Forms::TextChange;
using Forms::TextModel;

TEST(LineLayout, CellsOfCharacters) {
  const struct {
    char32_t c;
    int cells;
  } cases[] = {
      {U'a', 1},      {U' ', 1},      {0x0001, 1},  // a control keeps a cell of its own
      {0x00E9, 1},    {0x0301, 0},    {0x20DD, 0},  // combining acute and enclosing circle: no cell
      {0x4E2D, 2},    {0xAC00, 2},    {0xFF21, 2},  // CJK, Hangul, fullwidth A
      {0x1F600, 2},   {0x202E, 1},    {0x2066, 1},  // emoji; bidirectional controls are shown
      {0x200B, 0},    {0xD800, 1},    {0x05D0, 1},  // zero width space; a lone surrogate; Hebrew
  };
  for (const auto& c : cases) EXPECT_EQ(Forms::CellsOf(c.c), c.cells) << std::hex << static_cast<uint32_t>(c.c);
}

TEST(LineLayout, ColumnsAndPositionsOfMixedLine) {
  // a 中 b e+acute \t x pair(U+1F600) y
  TextModel model;
  model.Assign(u"a\u4E2Db e\u0301\tx\U0001F600y\nz");
  const LineLayout layout(model);
  const std::pair<int32_t, int64_t> columnOf[] = {
      {0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {7, 8}, {8, 9}, {10, 11}, {11, 12}, {12, 0}, {13, 1},
  };
  for (const auto& [pos, column] : columnOf) EXPECT_EQ(layout.ColumnOf(pos), column) << pos;
  const struct {
    int32_t line;
    int64_t column;
    int32_t pos;
  } positions[] = {
      {0, 0, 0}, {0, 1, 1}, {0, 2, 1},  // the second cell of 中 is still 中
      {0, 3, 2}, {0, 6, 6},             // after e and its mark, not between them
      {0, 7, 6}, {0, 8, 7}, {0, 10, 8}, {0, 11, 10}, {0, 99, 11}, {1, 5, 13}, {-3, 1, 1}, {9, 0, 12},
  };
  for (const auto& p : positions) {
    EXPECT_EQ(layout.PositionAtColumn(p.line, p.column), p.pos) << p.line << ":" << p.column;
  }
  EXPECT_EQ(layout.LineColumns(0), 12);
  EXPECT_EQ(Forms::ColumnsOf(u"\t\u4E2D\u0301"), 10);
}

// The widest line, read in chunks of 65536 code units: a surrogate pair that
// straddles two chunks is still one wide character.
TEST(LineLayout, WidestLineReadsAPairAcrossChunks) {
  TextModel model;
  model.Assign(std::u16string(65535, u'a') + u"\U0001F600\n\t\t");
  EXPECT_EQ(LineLayout(model).WidestLine(), 65537);
  model.Assign(u"ab\n\u4E2D\u4E2D\ne\u0301");
  EXPECT_EQ(LineLayout(model).WidestLine(), 4);
}

// A text of characters below 256 is held a byte each and walked as bytes:
// tabs, Latin-1 letters, control characters and a line cut by the gap of an
// edit must give what laying out each line gives.
TEST(LineLayout, WidestLineOfATextHeldInBytes) {
  const std::u16string texts[] = {
      u"",
      u"abc",
      u"a\tb\n\t\t\nxyz",
      u"caf\u00E9 na\u00EFve\n\u00A0\u00AD\u00FF\u0001\u007F\n" + std::u16string(300, u'q'),
      u"\n\n\n",
      u"x = 1;\nwhile (a) { b = \"t\u00E8xt\"; }\n\t/* comment */\n",
  };
  for (const std::u16string& text : texts) {
    for (const bool edited : {false, true}) {
      SCOPED_TRACE(testing::Message() << text.size() << (edited ? " edited" : ""));
      TextModel model;
      model.Assign(text);
      if (edited && text.size() > 4) {
        model.Insert(static_cast<int32_t>(text.size() / 2), u"\tz\u00E9", Forms::Color::Black);
      }
      ASSERT_TRUE(model.Narrow());
      int64_t widest = 0;
      for (int32_t l = 0; l < model.LineCount(); ++l) widest = std::max(widest, Forms::ColumnOf(model, model.LineEnd(l)));
      EXPECT_EQ(LineLayout(model).WidestLine(), widest);
    }
  }
}

/// A model and its cached layout, edited as a box edits, each change reported.
struct Edited {
  TextModel model;
  LineLayout layout{model};

  void replace(int32_t start, int32_t length, const std::u16string& text) {
    const std::u16string removed = model.Substr(start, length);
    model.Insert(start + length, text, Forms::Color::Black);
    model.Delete(start, length);
    const auto breaks = [](const std::u16string& s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), u'\n')); };
    layout.Changed({TextChange::Kind::Text, start, length, static_cast<int32_t>(text.size()), breaks(removed),
                    breaks(text)});
  }
};

// Long lines keep checkpoints; a tab inserted early moves every later tab
// stop, a line break before them renumbers the line, and the answers must
// stay those of a layout made afresh.
TEST(LineLayout, CheckpointsOfLongLinesFollowEdits) {
  std::u16string line;
  std::mt19937 random(7);
  const std::u16string pieces[] = {u"ab", u"\t", u"\u4E2D", u"e\u0301", u"\U0001F600", u"xyz "};
  while (line.size() < 30000) line += pieces[random() % std::size(pieces)];
  Edited e;
  e.model.Assign(u"short\n" + line + u"\n" + line + u"\nend");

  const auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    for (int i = 0; i < 40; ++i) {
      const auto pos = static_cast<int32_t>(random() % (e.model.Length() + 1));
      ASSERT_EQ(e.layout.ColumnOf(pos), Forms::ColumnOf(e.model, pos)) << pos;
      const auto l = static_cast<int32_t>(random() % e.model.LineCount());
      const int64_t column = static_cast<int64_t>(random() % 40000);
      ASSERT_EQ(e.layout.PositionAtColumn(l, column), Forms::PositionAtColumn(e.model, l, column)) << l << ":" << column;
    }
    int64_t widest = 0;
    for (int32_t l = 0; l < e.model.LineCount(); ++l) {
      ASSERT_EQ(e.layout.LineColumns(l), Forms::ColumnOf(e.model, e.model.LineEnd(l))) << l;
      widest = std::max(widest, e.layout.LineColumns(l));
    }
    ASSERT_EQ(e.layout.WidestLine(), widest);
  };
  check("nothing");
  e.replace(e.model.LineStart(1) + 3, 0, u"\t");
  check("a tab early in the first long line");
  e.replace(e.model.LineEnd(1), 0, u"q\u4E2D");
  check("typing at the end of a long line");
  e.replace(2, 0, u"\n\n");
  check("line breaks before the long lines");
  e.replace(e.model.LineStart(3) + 20000, 0, u"\n");
  check("a long line broken in two");
  e.replace(e.model.LineEnd(3) - 5, 10, u"");
  check("two lines joined");
  e.replace(0, e.model.LineStart(4) + 100, u"\t");
  check("a deletion from before a long line into it");
}

}  // namespace
