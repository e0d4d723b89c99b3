// ColorRange against the selection writes it stands for: the same colours,
// with the selection left alone; the range reported first, as its selection
// write reports it, then the runs as one change; a failure at the range's
// report leaves what the selection writes leave.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/color_run.h"
#include "forms/rich_text_box.h"

namespace {

using Forms::Color;
using Forms::ColorRun;

/// A box that records what its colourings report, and can colour either way.
class Box : public Forms::RichTextBox {
 public:
  Box() {
    Changed += [this](const Forms::TextChange& c) {
      log += "c" + std::to_string(c.start) + "+" + std::to_string(c.inserted) + " ";
      if (onChange) onChange();
    };
    Invalidated += [this] {
      log += "i ";
      if (failInvalidate) throw std::runtime_error("invalidate");
    };
  }

  /// The selection writes: the range coloured base, then each run its colour.
  void colourBySelection(int32_t start, int32_t length, Color base, const std::vector<ColorRun>& runs) {
    Select(start, length);
    SelectionColor(base);
    for (const ColorRun& run : runs) {
      Select(start + run.start, run.length);
      SelectionColor(*run.color);
    }
  }
  void colourByRange(int32_t start, int32_t length, Color base, const std::vector<ColorRun>& runs) {
    ColorRange(start, length, base, runs);
  }

  std::string colours() const {
    std::string out;
    for (int32_t i = 0; i < TextLength(); ++i) out += std::to_string(Model().ColorAt(i).ToArgb() & 0xFF) + ",";
    return out;
  }

  std::string log;
  std::function<void()> onChange;
  bool failInvalidate = false;
};

Color red = Color::Red;
Color blue = Color::Blue;
Color empty;  // names no colour: counts as Black

TEST(ColorRange, GivesWhatTheSelectionWritesGive) {
  const std::vector<std::vector<ColorRun>> cases = {
      {},
      {{0, 2, &red}},
      {{1, 1, &red}, {3, 2, &blue}, {6, 1, &red}},
      {{0, 7, &blue}},
      {{2, 0, &red}, {4, 1, &empty}},  // an empty run colours nothing
  };
  for (const auto& runs : cases) {
    Box bySelection;
    Box byRange;
    for (Box* b : {&bySelection, &byRange}) {
      b->Text(u"ab\ncdefgh\nij");
      b->log.clear();
    }
    bySelection.colourBySelection(3, 7, Color::DarkCyan, runs);
    byRange.Select(1, 2);
    byRange.colourByRange(3, 7, Color::DarkCyan, runs);
    EXPECT_EQ(byRange.colours(), bySelection.colours());
    std::string log = "c3+7 i ";
    if (!runs.empty()) {
      const int32_t first = runs.front().start;
      const int32_t end = runs.back().start + runs.back().length;
      log += "c" + std::to_string(3 + first) + "+" + std::to_string(end - first) + " i ";
    }
    EXPECT_EQ(byRange.log, log);
    EXPECT_EQ(byRange.SelectionStart(), 1);  // the selection stays where it was
    EXPECT_EQ(byRange.SelectionLength(), 2);
  }
}

TEST(ColorRange, AFailureAtTheRangesReportLeavesItBase) {
  const std::vector<ColorRun> runs = {{0, 1, &red}, {2, 1, &blue}};
  std::string seen[2];
  for (const bool byRange : {false, true}) {
    Box b;
    b.Text(u"abcd");
    b.failInvalidate = true;
    if (byRange) {
      EXPECT_THROW(b.colourByRange(0, 4, Color::DarkCyan, runs), std::runtime_error);
    } else {
      EXPECT_THROW(b.colourBySelection(0, 4, Color::DarkCyan, runs), std::runtime_error);
    }
    seen[byRange] = b.colours();
  }
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[1], "139,139,139,139,");  // DarkCyan throughout
}

// A hook that changes a run's colour while an earlier run is being reported
// changes the later run, as the selection writes read each colour in turn.
TEST(ColorRange, ReadsEachRunsColourWhenItIsColoured) {
  Color changing = Color::Red;
  const std::vector<ColorRun> runs = {{0, 1, &red}, {2, 1, &changing}};
  std::string seen[2];
  int which = 0;
  for (const bool byRange : {false, true}) {
    changing = Color::Red;
    Box b;
    b.Text(u"abcd");
    b.onChange = [&] { changing = Color::Blue; };
    if (byRange) {
      b.colourByRange(0, 4, Color::Black, runs);
    } else {
      b.colourBySelection(0, 4, Color::Black, runs);
    }
    seen[which++] = b.colours();
  }
  EXPECT_EQ(seen[0], "0,0,255,0,");  // by then the second run's colour was Blue
  EXPECT_EQ(seen[1], seen[0]);
}

// A hook that recolours part of the range when the range is reported keeps
// that colour between the runs, as it does with the selection writes.
TEST(ColorRange, KeepsWhatAHookColouredBetweenTheRuns) {
  const std::vector<ColorRun> runs = {{0, 1, &red}, {2, 1, &blue}, {6, 1, &red}};
  std::string seen[2];
  for (const bool byRange : {false, true}) {
    Box b;
    b.Text(u"abcdefghij");
    b.Select(8, 1);  // the runs' colours in use already
    b.SelectionColor(blue);
    b.Select(9, 1);
    b.SelectionColor(red);
    bool fired = false;
    b.onChange = [&] {
      if (fired) return;
      fired = true;
      b.Select(4, 1);
      b.SelectionColor(Color::Gray);
    };
    if (byRange) {
      b.colourByRange(0, 8, Color::DarkCyan, runs);
    } else {
      b.colourBySelection(0, 8, Color::DarkCyan, runs);
    }
    seen[byRange] = b.colours();
  }
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[1], "0,139,255,139,128,139,0,139,255,0,");
}

}  // namespace
