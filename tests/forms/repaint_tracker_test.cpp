// The repaint tracker on a rich-text box: which lines each kind of edit and
// recolouring asks to be repainted.
#include <gtest/gtest.h>

#include <string>

#include "forms/repaint_tracker.h"
#include "forms/rich_text_box.h"

namespace {

using Forms::RepaintTracker;

/// A box of 200 lines "if (x) write x;" with a tracker listening to it.
struct Tracked {
  Forms::RichTextBox box;
  RepaintTracker tracker{box};

  Tracked() {
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"if (x) write x;\n";
    box.Text(text);
    box.Invalidated += [this] { tracker.Invalidated(); };
  }
  /// Colours lines first to last whole, as a recolouring does line by line.
  void colourLines(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
      box.Select(box.Model().LineStart(i), box.Model().LineEnd(i) - box.Model().LineStart(i));
      box.SelectionColor(Forms::Color::Blue);
    }
  }
  int32_t at(int32_t line, int32_t column) const { return box.Model().LineStart(line) + column; }
  void type(int32_t pos, std::u16string_view text) {
    box.Select(pos, 0);
    box.SelectedText(text);
  }
};

struct Expected {
  int32_t first, last;
};

void expectLines(const RepaintTracker::Repaint& r, Expected e) {
  EXPECT_FALSE(r.all);
  EXPECT_EQ(r.first, e.first);
  EXPECT_EQ(r.last, e.last);
}

TEST(RepaintTracker, TypingOnOneLineAsksForThatLineAlone) {
  Tracked t;
  t.tracker.Take();
  t.type(t.at(120, 6), u" y");
  t.colourLines(120, 120);  // as a control recolours it after the edit
  expectLines(t.tracker.Take(), {120, 120});
  EXPECT_TRUE(t.tracker.Take().Empty());  // taken once
}

TEST(RepaintTracker, ALineBreakAsksFromItsLineToTheBottom) {
  Tracked t;
  t.tracker.Take();
  t.type(t.at(120, 6), u"\n");
  const RepaintTracker::Repaint r = t.tracker.Take();
  expectLines(r, {120, 201});  // 200 lines and the empty one after the last "\n", one more now
  EXPECT_TRUE(r.linesMoved);
  // The lines from 122 on are the old lines from 121 on, one row further down.
  EXPECT_EQ(r.movedFrom, 122);
  EXPECT_EQ(r.movedBy, 1);
  EXPECT_EQ(r.changedLast, 121);

  // Two edits before one repaint: the earlier range moves with the later edit.
  t.type(t.at(50, 0), u"x");
  t.box.Select(t.at(10, 3), t.box.Model().LineStart(12) - t.at(10, 3));  // two line breaks
  t.box.SelectedText(u"");
  const RepaintTracker::Repaint two = t.tracker.Take();
  expectLines(two, {10, t.box.Model().LineCount() - 1});
  EXPECT_EQ(two.movedFrom, -1);  // two edits: no single move to follow

  t.box.Select(t.at(30, 2), t.box.Model().LineStart(33) - t.at(30, 2));  // three line breaks
  t.box.SelectedText(u"");
  const RepaintTracker::Repaint joined = t.tracker.Take();
  EXPECT_EQ(joined.movedFrom, 31);
  EXPECT_EQ(joined.movedBy, -3);
}

TEST(RepaintTracker, ARecolouringAsksForTheLinesItColoured) {
  Tracked t;
  t.tracker.Take();
  t.colourLines(30, 32);
  expectLines(t.tracker.Take(), {30, 32});
  t.colourLines(0, 200);
  expectLines(t.tracker.Take(), {0, 199});  // the empty last line has nothing to colour
}

TEST(RepaintTracker, ANewTextOrABareInvalidationAsksForEverything) {
  Tracked t;
  t.tracker.Take();
  t.box.Text(u"a\nb");
  RepaintTracker::Repaint r = t.tracker.Take();
  EXPECT_TRUE(r.all && r.wholeText && r.linesMoved);

  t.box.Invalidate();  // no change came before it
  r = t.tracker.Take();
  EXPECT_TRUE(r.all);
  EXPECT_FALSE(r.wholeText);
}

// A tracker that ends before its box stops listening: the box's later changes
// reach only the trackers still alive.
TEST(RepaintTracker, ListensOnlyWhileItLives) {
  Forms::RichTextBox box;
  RepaintTracker kept{box};
  {
    RepaintTracker gone{box};
    EXPECT_EQ(box.Changed.size(), 2U);
  }
  EXPECT_EQ(box.Changed.size(), 1U);
  box.SelectedText(u"a");
  EXPECT_FALSE(kept.Take().Empty());
}

}  // namespace
