// The repaint tracker on a highlighting control: which lines each kind of
// edit and recolouring asks to be repainted.
#include <gtest/gtest.h>

#include <string>

#include "control/lumivex.h"
#include "forms/repaint_tracker.h"

namespace {

using Forms::RepaintTracker;

/// A control of 200 lines "if (x) write x;" with a tracker on its change reports.
struct Tracked {
  Ondrel::Lumivex box;
  RepaintTracker tracker{box.Model()};

  Tracked() {
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"if (x) write x;\n";
    box.Text(text);
    box.ProcessAllLines();
    box.SetChangeHook([this](const Forms::TextChange& c) { tracker.Report(c); });
    box.SetInvalidateHook([this] { tracker.Invalidated(); });
  }
  int32_t at(int32_t line, int32_t column) const { return box.Model().LineStart(line) + column; }
  void type(int32_t pos, std::u16string_view text) {
    box.Select(pos, 0);
    box.SelectedText(text);
  }
};

struct Expected {
  int32_t first, last, textFirst, textLast;
};

void expectLines(const RepaintTracker::Repaint& r, Expected e) {
  EXPECT_FALSE(r.all);
  EXPECT_EQ(r.first, e.first);
  EXPECT_EQ(r.last, e.last);
  EXPECT_EQ(r.textFirst, e.textFirst);
  EXPECT_EQ(r.textLast, e.textLast);
}

TEST(RepaintTracker, TypingOnOneLineAsksForThatLineAlone) {
  Tracked t;
  t.tracker.Take();
  t.type(t.at(120, 6), u" y");  // the control recolours line 120 after it
  expectLines(t.tracker.Take(), {120, 120, 120, 120});
  EXPECT_TRUE(t.tracker.Take().Empty());  // taken once
}

TEST(RepaintTracker, ALineBreakAsksFromItsLineToTheBottom) {
  Tracked t;
  t.tracker.Take();
  t.type(t.at(120, 6), u"\n");
  const RepaintTracker::Repaint r = t.tracker.Take();
  expectLines(r, {120, 201, 120, 121});  // 200 lines and the empty one after the last "\n", one more now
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
  expectLines(two, {10, t.box.Model().LineCount() - 1, 10, 48});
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
  t.box.ProcessLines(30, 32);
  expectLines(t.tracker.Take(), {30, 32, 0, -1});
  t.box.ProcessAllLines();
  expectLines(t.tracker.Take(), {0, 199, 0, -1});  // the empty last line has nothing to colour
}

TEST(RepaintTracker, ANewTextOrABareInvalidationAsksForEverything) {
  Tracked t;
  t.tracker.Take();
  t.box.Text(u"a\nb");
  RepaintTracker::Repaint r = t.tracker.Take();
  EXPECT_TRUE(r.all && r.wholeText && r.linesMoved);
  EXPECT_EQ(r.textFirst, 0);
  EXPECT_EQ(r.textLast, 1);

  t.box.Invalidate();  // no change came before it
  r = t.tracker.Take();
  EXPECT_TRUE(r.all);
  EXPECT_FALSE(r.wholeText);
}

}  // namespace
