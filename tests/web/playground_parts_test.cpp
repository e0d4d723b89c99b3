// The playground module's own small parts, natively: the sweep over an opened
// text's lines, UTF-16 offsets of bytes, and where listing rows stand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scanner/lex.h"
#include "web/wasm/colouring_sweep.h"
#include "web/wasm/listing_rows.h"
#include "web/wasm/utf16_offsets.h"

namespace {

using Playground::ColouringSweep;

TEST(ColouringSweep, FollowsEditsAboveInsideAndBelowTheLinesLeft) {
  struct Case {
    const char* what;
    int32_t line, removed, added;
    int32_t from, end;  // the stretch left: [from, end]
  };
  // A text of 1000 lines whose lines 0 to 99 are coloured: [100, 999] are left.
  const Case cases[] = {
      {"lines added above", 10, 0, 5, 105, 1004},
      {"lines removed above", 10, 5, 0, 95, 994},
      {"lines joined across the start", 95, 10, 0, 96, 989},
      {"lines added inside", 500, 0, 3, 100, 1002},
      {"lines removed inside", 500, 4, 1, 100, 996},
      {"an edit on one line", 50, 0, 0, 100, 999},
      {"lines removed through the end", 990, 9, 0, 100, 990},
      {"an edit below", 1000, 0, 7, 100, 999},
  };
  for (const Case& c : cases) {
    ColouringSweep sweep;
    sweep.reset(1000);
    sweep.coloured(0, 99);
    sweep.edited(c.line, c.removed, c.added);
    EXPECT_EQ(sweep.from(), c.from) << c.what;
    EXPECT_EQ(sweep.sliceEnd(100000), c.end) << c.what;
  }
}

TEST(ColouringSweep, OnlyColouringAtItsStartAdvancesIt) {
  ColouringSweep sweep;
  sweep.reset(10);
  sweep.coloured(4, 6);  // lines on screen further down: coloured again later
  EXPECT_EQ(sweep.from(), 0);
  sweep.coloured(0, 2);
  EXPECT_EQ(sweep.from(), 3);
  EXPECT_EQ(sweep.sliceEnd(4), 6);
  sweep.coloured(3, 20);
  EXPECT_TRUE(sweep.empty());
}

TEST(Utf16Offsets, CountsSurrogatePairsAndStrayBytes) {
  // "a", "é" (2 bytes), "😀" (4 bytes, 2 units), a stray byte, "b".
  const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80\xFF" "b";
  Playground::Utf16Offsets offsets(text);
  EXPECT_EQ(offsets.at(0), 0);
  EXPECT_EQ(offsets.at(1), 1);
  EXPECT_EQ(offsets.at(3), 2);
  EXPECT_EQ(offsets.at(7), 4);
  EXPECT_EQ(offsets.at(8), 5);
  EXPECT_EQ(offsets.at(1), 1);  // asked again below the last answer
  EXPECT_EQ(offsets.at(100), 6);
}

TEST(ListingRows, PlaceLexemesCommentsAndTheStrayCharacter) {
  const std::string source = "x = 1; /* a */ /*/ b */\ny = @;\n";
  Lex::LexAnalyser record;
  record.keepExtents = true;
  std::ostringstream listing;
  std::ostringstream messages;
  record.Analyze(source, listing, messages);
  const auto rows = Playground::placeListingRows(source, listing.str(), record);
  std::vector<std::string> placed;
  for (const Playground::ByteRange& row : rows) {
    placed.push_back(row.from < 0 ? "?" : source.substr(row.from, row.to - row.from));
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"x", "=", "1", ";", "/* a */", "/*/ b */", "y", "=", "@"}));
}

}  // namespace
