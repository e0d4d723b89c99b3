// The highlighting control on hostile texts and edits: ten megabytes, empty
// texts, edits at both ends, and offsets beyond the text.
#include <gtest/gtest.h>

#include <string>

#include "control/lumivex.h"

namespace {

using Forms::Color;
using Ondrel::Lumivex;

/// Painting is on: a paint message reaches the base.
bool paints(Lumivex& box) {
  const int before = box.PaintCount();
  Forms::Message paint{Forms::WM_PAINT, 0, 0, 0};
  box.SendMessage(paint);
  return box.PaintCount() == before + 1;
}

TEST(LumivexHostile, TenMegabytesRecolouredWhole) {
  std::u16string text;
  const std::u16string line = u"while (count <= 1000) do { total = total + 2.5e3; }";
  while (text.size() < (10u << 20)) text += line + u"\n";
  text += u"if x";  // a last line without a line break
  Lumivex box;
  box.Text(text);
  box.ProcessAllLines();
  EXPECT_TRUE(paints(box));
  const auto last = static_cast<int32_t>(text.size());
  EXPECT_EQ(box.Model().ColorAt(last - 4), Color::Blue);  // "if"
  EXPECT_EQ(box.Model().ColorAt(last - 1), Color::Black);  // "x"
  const int32_t middle = static_cast<int32_t>(text.size() / 2 / (line.size() + 1) * (line.size() + 1));
  EXPECT_EQ(box.Model().ColorAt(middle), Color::Blue);       // "while"
  EXPECT_EQ(box.Model().ColorAt(middle + 6), Color::Red);    // "("
  EXPECT_EQ(box.Model().ColorAt(middle + 16), Color::DarkCyan);  // "1000"

  // One keystroke in the middle recolours its line and nothing else.
  box.Select(middle + 10, 0);  // inside "count"
  box.SelectedText(u"(");
  EXPECT_EQ(box.Model().ColorAt(middle + 10), Color::Red);
  EXPECT_EQ(box.Model().Substr(middle, 16), u"while (cou(nt <=");
  EXPECT_TRUE(paints(box));
}

TEST(LumivexHostile, EmptyTexts) {
  Lumivex box;
  box.ProcessAllLines();
  box.Text(u"");
  box.SelectedText(u"");  // nothing to delete
  box.Select(5, 5);
  EXPECT_EQ(box.SelectionStart(), 0);
  EXPECT_EQ(box.SelectionLength(), 0);
  EXPECT_EQ(box.SelectionColor(), Color::Black);
  EXPECT_EQ(box.TextLength(), 0);
  EXPECT_TRUE(paints(box));
}

TEST(LumivexHostile, EditsAtBothEndsAndBeyondTheText) {
  Lumivex box;
  box.Text(u"x = 1;");
  box.Select(0, 0);
  box.SelectedText(u"if ");           // at offset 0
  box.Select(1000, 0);                 // beyond the end: the caret goes to the end
  EXPECT_EQ(box.SelectionStart(), 9);
  box.SelectedText(u" while");        // at the end
  EXPECT_EQ(box.Model().Substr(0, box.TextLength()), u"if x = 1; while");
  EXPECT_EQ(box.Model().ColorAt(0), Color::Blue);
  EXPECT_EQ(box.Model().ColorAt(10), Color::Blue);

  box.Select(-5, 3);  // a negative start is clamped to 0
  EXPECT_EQ(box.SelectionStart(), 0);
  EXPECT_EQ(box.SelectionLength(), 3);
  box.Select(12, 1 << 30);  // a length past the end is clamped to the rest
  EXPECT_EQ(box.SelectionLength(), 3);
  box.SelectedText(u"");
  EXPECT_EQ(box.Model().Substr(0, box.TextLength()), u"if x = 1; wh");
  EXPECT_EQ(box.Model().ColorAt(10), Color::Black);  // "wh" is an identifier now
  box.SelectionStart(1 << 30);
  box.SelectionLength(-1);
  EXPECT_EQ(box.SelectionStart(), 12);
  EXPECT_EQ(box.SelectionLength(), 0);
  EXPECT_TRUE(paints(box));
}

}  // namespace
