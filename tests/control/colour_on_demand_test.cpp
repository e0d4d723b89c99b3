// ColourOnDemand: a new text coloured the lines shown first, the rest in
// slices, with edits in between, ends in exactly ProcessAllLines' colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/colour_on_demand.h"
#include "control/lumivex.h"
#include "tests/control/box_colours.h"

namespace {

using Ondrel::ColourOnDemand;
using Ondrel::Lumivex;

using ControlTest::colours;

/// What ProcessAllLines gives text, with or without comments across lines.
std::string whole(std::u16string_view text, bool acrossLines) {
  Lumivex box;
  box.CommentsAcrossLines(acrossLines);
  box.Text(text);
  box.ProcessAllLines();
  return colours(box);
}

/// The colour letters of each line.
std::vector<std::string> linesOf(const std::string& letters) {
  std::vector<std::string> lines(1);
  for (const char c : letters) {
    if (c == '|') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

/// Runs slices of `budget` lines until none waits; false when that takes more slices than lines.
bool finish(ColourOnDemand& colouring, int32_t budget, int32_t lines) {
  for (int32_t slice = 0; slice <= lines; ++slice) {
    if (colouring.Continue(budget)) return !colouring.Pending();
  }
  return false;
}

/// A text of many lines: comments opened on one line and closed lines below,
/// keywords inside and outside them, an unclosed text, a stray character.
std::u16string sample(int lines) {
  std::u16string text;
  for (int i = 0; i < lines; ++i) {
    switch (i % 7) {
      case 0: text += u"int x = 10; /* opens"; break;
      case 1: text += u"while inside if"; break;
      case 2: text += u"closes */ real y = 0.5;"; break;
      case 3: text += u"write(\"text\", y);"; break;
      case 4: text += u"if (a != b) read(c);"; break;
      case 5: text += u"\"never closed"; break;
      default: text += u"x = y # 2;"; break;
    }
    text += u'\n';
  }
  return text;
}

TEST(ColourOnDemand, TheShownLinesFirstThenSlicesGiveProcessAllLinesColours) {
  for (const bool acrossLines : {true, false}) {
    for (const int32_t budget : {1, 3, 50, 1000}) {
      SCOPED_TRACE(testing::Message() << "across lines " << acrossLines << ", budget " << budget);
      const std::u16string text = sample(600);
      Lumivex box;
      box.CommentsAcrossLines(acrossLines);
      ColourOnDemand colouring(box);
      box.Text(text);
      EXPECT_TRUE(colouring.Pending());
      colouring.ColourLines(0, 20);
      const std::vector<std::string> expected = linesOf(whole(text, acrossLines));
      const std::vector<std::string> shown = linesOf(colours(box));
      for (int line = 0; line <= 20; ++line) EXPECT_EQ(shown[line], expected[line]) << "line " << line;
      EXPECT_NE(shown[403], expected[403]) << "a line below was coloured before its turn";
      ASSERT_TRUE(finish(colouring, budget, box.Model().LineCount()));
      EXPECT_EQ(colours(box), whole(text, acrossLines));
    }
  }
}

TEST(ColourOnDemand, AJumpColoursTheLinesThereAtOnce) {
  const std::u16string text = sample(700);
  Lumivex box;
  box.CommentsAcrossLines(true);
  ColourOnDemand colouring(box);
  box.Text(text);
  colouring.ColourLines(0, 30);
  const int32_t last = box.Model().LineCount() - 1;
  colouring.ColourLines(last - 30, last + 5);  // past the end is clamped
  const std::vector<std::string> expected = linesOf(whole(text, true));
  const std::vector<std::string> shown = linesOf(colours(box));
  for (int32_t line = last - 30; line <= last; ++line) EXPECT_EQ(shown[line], expected[line]) << "line " << line;
  EXPECT_NE(shown[354], expected[354]);
  EXPECT_TRUE(colouring.Pending());
  ASSERT_TRUE(finish(colouring, 64, last + 1));
  EXPECT_EQ(colours(box), whole(text, true));
}

TEST(ColourOnDemand, EditsWhileLinesWaitEndInTheColoursOfTheTextTheyLeave) {
  struct Case {
    const char* name;
    int32_t at;        ///< line of the edit
    int32_t removed;   ///< characters removed from the line's start
    std::u16string inserted;
  };
  const std::vector<Case> cases = {
      {"a key in a waiting line", 150, 0, u"x"},
      {"a line break in a waiting line", 150, 3, u"\n"},
      {"a paste of lines, opening a comment", 90, 0, u"a;\n/* b\nint c;\n"},
      {"lines removed across waiting and coloured ones", 5, 400, u""},
      {"a comment closed in a coloured line", 1, 0, u"*/ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lumivex box;
    box.CommentsAcrossLines(true);
    ColourOnDemand colouring(box);
    box.Text(sample(300));
    colouring.ColourLines(0, 10);
    ASSERT_FALSE(colouring.Continue(20));  // lines 0 to 30 coloured, the rest waiting
    box.Select(box.Model().LineStart(c.at), c.removed);
    box.SelectedText(c.inserted);
    colouring.ColourLines(c.at, c.at + 3);
    const std::u16string after(box.Text().str());
    ASSERT_TRUE(finish(colouring, 37, box.Model().LineCount()));
    while (box.RecolouringPending()) box.ContinueRecolouring(100);
    EXPECT_EQ(colours(box), whole(after, true));
    box.Undo();
    const std::u16string undone(box.Text().str());
    while (box.RecolouringPending()) box.ContinueRecolouring(100);
    EXPECT_EQ(colours(box), whole(undone, true));
  }
}

TEST(ColourOnDemand, SlicesKeepTheSelectionAndStopOnceAllIsColoured) {
  Lumivex box;
  ColourOnDemand colouring(box);
  box.Text(sample(50));
  box.Select(30, 12);
  EXPECT_FALSE(colouring.Continue(10));
  EXPECT_EQ(box.SelectionStart(), 30);
  EXPECT_EQ(box.SelectionLength(), 12);
  EXPECT_TRUE(colouring.Continue(1000));
  EXPECT_FALSE(colouring.Pending());
  const std::string done = colours(box);
  box.Select(0, 0);
  box.SelectedText(u"int ");  // an edit after the end leaves nothing waiting
  EXPECT_FALSE(colouring.Pending());
  EXPECT_TRUE(colouring.Continue(10));
}

}  // namespace
