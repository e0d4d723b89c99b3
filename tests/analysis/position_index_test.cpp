// Byte offsets to lines and columns in every unit, and back, on the
// characters that count differently in each.
#include <gtest/gtest.h>

#include <string>

#include "analysis/position_index.h"

namespace {

using Analysis::ColumnUnit;
using Analysis::Position;
using Analysis::PositionIndex;

struct Case {
  std::string text;
  int64_t offset;
  Position expected;  ///< line, characters, UTF-16 units, bytes, cells
};

TEST(PositionIndex, EveryUnitOnCharactersThatCountDifferently) {
  const Case cases[] = {
      {"x = @;", 4, {1, 5, 5, 5, 5}},
      {"a\xC3\xA9@", 3, {1, 3, 3, 4, 3}},                     // é: one character, two bytes
      {"\xF0\x9F\x98\x80@", 4, {1, 2, 3, 5, 3}},              // an emoji: two UTF-16 units, two cells
      {"x = \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\"; y = @;", 21, {1, 16, 16, 22, 19}},  // CJK
      {"e\xCC\x81@", 3, {1, 3, 3, 4, 2}},                     // a combining mark takes no cell
      {"\t@", 1, {1, 2, 2, 2, 2}},
      {"a\r\nb@", 4, {2, 2, 2, 2, 2}},                        // CR LF ends a line
      {"a\rb@", 3, {2, 2, 2, 2, 2}},                          // so does a lone CR
      {"\xEF\xBB\xBF@", 3, {1, 2, 2, 4, 1}},                  // a byte-order mark is a character, no cell
      {"\xFF@", 1, {1, 2, 2, 2, 2}},                          // a byte that begins no character is one
      {"a\r\n", 1, {1, 2, 2, 2, 2}},                          // inside a line end: just past the line
      {"ab\n", 3, {2, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const PositionIndex index(c.text);
    EXPECT_EQ(index.at(c.offset), c.expected) << testing::PrintToString(c.text);
    // And back, from each unit's column.
    const Position& p = c.expected;
    EXPECT_EQ(index.offsetOf(p.line, p.column, ColumnUnit::Character), c.offset) << testing::PrintToString(c.text);
    EXPECT_EQ(index.offsetOf(p.line, p.utf16, ColumnUnit::Utf16), c.offset) << testing::PrintToString(c.text);
    EXPECT_EQ(index.offsetOf(p.line, p.byte, ColumnUnit::Byte), c.offset) << testing::PrintToString(c.text);
  }
}

TEST(PositionIndex, HalfASurrogatePairOrAColumnPastTheLineEndClamps) {
  const PositionIndex index("\xF0\x9F\x98\x80x\nyz");
  EXPECT_EQ(index.offsetOf(1, 2, ColumnUnit::Utf16), 0);   // inside the pair: its start
  EXPECT_EQ(index.offsetOf(1, 99, ColumnUnit::Utf16), 5);  // past the end: the end
  EXPECT_EQ(index.offsetOf(9, 1, ColumnUnit::Utf16), 8);   // past the last line: the text's end
  EXPECT_EQ(index.lineText(2), "yz");
}

// Long lines have checkpoints; every offset of a long mixed line must agree
// with a walk from the line's start.
TEST(PositionIndex, LongLinesAgreeWithAWalkFromTheirStart) {
  std::string text = "start\n";
  for (int i = 0; i < 400; ++i) text += i % 7 == 0 ? "\xE6\x97\xA5" : i % 11 == 0 ? "\xF0\x9F\x98\x80" : "ab";
  const PositionIndex index(text);
  int64_t characters = 0, utf16 = 0, cells = 0;
  for (int64_t offset = 6; offset < static_cast<int64_t>(text.size());) {
    const Position p = index.at(offset);
    ASSERT_EQ(p, (Position{2, characters + 1, utf16 + 1, offset - 5, cells + 1})) << offset;
    ASSERT_EQ(index.offsetOf(2, p.utf16, ColumnUnit::Utf16), offset);
    const auto lead = static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]);
    const int64_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : 3;
    characters += 1;
    utf16 += n == 4 ? 2 : 1;
    cells += n == 1 ? 1 : 2;
    offset += n;
  }
}

}  // namespace
