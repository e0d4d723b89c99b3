// An edit of the rich-text box, or of the control on it, that cannot be done
// whole leaves everything as it was: text, colours, selection, line index,
// typing colour and undo history.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control/lumivex.h"
#include "control/syntax_settings.h"
#include "forms/rich_text_box.h"

namespace {

using Forms::Color;
using Forms::RichTextBox;

/// Everything an edit may change, as a caller can see it.
struct Snapshot {
  std::u16string text;
  std::vector<Color> colors;
  int32_t selectionStart;
  int32_t selectionLength;
  Color selectionColor;
  int32_t lines;
  bool canUndo;
  bool canRedo;

  explicit Snapshot(const RichTextBox& box)
      : text(box.Text().str()),
        selectionStart(box.SelectionStart()),
        selectionLength(box.SelectionLength()),
        selectionColor(box.SelectionColor()),
        lines(box.Model().LineCount()),
        canUndo(box.CanUndo()),
        canRedo(box.CanRedo()) {
    for (int32_t i = 0; i < box.TextLength(); ++i) colors.push_back(box.Model().ColorAt(i));
  }
  bool operator==(const Snapshot&) const = default;
};

/// A colour none of the defaults is: a shade of grey-green numbered i.
Color shade(uint32_t i) { return Color::FromArgb(0xFF004000u + i); }

/// Gives the first count characters of box count distinct new colours; with
/// the colours in use elsewhere they fill the palette's 256 slots.
void fillPalette(RichTextBox& box, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    box.Select(i, 1);
    box.SelectionColor(shade(static_cast<uint32_t>(i)));
  }
}

TEST(EditAtomicity, APlainBoxRefusesANewColourWithNothingChanged) {
  RichTextBox box;
  box.Text(std::u16string(300, u'a') + u"\nbc");
  fillPalette(box, 255);  // with Black, 256
  box.Select(298, 0);
  box.SelectedText(u"x\n");  // a step to undo, in the colour of the character before
  box.Select(5, 2);
  const Snapshot before(box);

  EXPECT_THROW(box.SelectionColor(shade(999)), std::length_error);
  EXPECT_EQ(Snapshot(box), before);

  box.Select(301, 0);
  box.SelectionColor(shade(1000));
  const Snapshot typing(box);
  EXPECT_THROW(box.SelectedText(u"yz\n"), std::length_error);
  EXPECT_EQ(Snapshot(box), typing);

  box.Undo();  // the history is whole: the step before still undoes
  EXPECT_EQ(box.Text().str(), std::u16string(300, u'a') + u"\nbc");
}

// The control recolours the caret's line after the text changed. Before, its
// colouring could fail half-way: the text changed, the selection left on a
// span, and the next typed text replaced that span.
TEST(EditAtomicity, TheControlRefusesAnEditItCouldNotRecolour) {
  Ondrel::Lumivex box;
  box.Text(std::u16string(300, u'a') + u"\nint x;");
  box.ProcessAllLines();
  fillPalette(box, 253);  // with Black, Blue and Red in use, 256; no DarkCyan
  box.Select(306, 0);
  const Snapshot before(box);

  EXPECT_THROW(box.SelectedText(u"1"), std::length_error);
  EXPECT_EQ(Snapshot(box), before);
  EXPECT_THROW(box.SelectedText(u"2"), std::length_error);
  EXPECT_EQ(Snapshot(box), before);

  // Once colours are free again, typing works and recolours as usual.
  box.Select(0, 300);
  box.SelectionColor(Color::Black);
  box.Select(306, 0);
  box.SelectedText(u"1");
  EXPECT_EQ(box.Text().str(), std::u16string(300, u'a') + u"\nint x1;");
  EXPECT_EQ(box.Model().ColorAt(301), Ondrel::SyntaxSettings::m_colorKeywords);
  EXPECT_EQ(box.SelectionStart(), 307);
  EXPECT_EQ(box.SelectionLength(), 0);
}

TEST(EditAtomicity, UndoAndRedoOfTheControlAreRefusedWhole) {
  Ondrel::Lumivex box;
  box.Text(std::u16string(300, u'a') + u"\n");
  box.Select(301, 0);
  for (char16_t c : std::u16string(u"if(")) box.SelectedText(std::u16string(1, c));
  box.Undo();  // one step to undo ("if"), one to redo ("(")
  ASSERT_TRUE(box.CanUndo());
  ASSERT_TRUE(box.CanRedo());
  fillPalette(box, 254);  // with Black and Blue in use, 256; Red is dropped
  const Snapshot before(box);

  EXPECT_THROW(box.Undo(), std::length_error);
  EXPECT_EQ(Snapshot(box), before);
  EXPECT_THROW(box.Redo(), std::length_error);
  EXPECT_EQ(Snapshot(box), before);
}

}  // namespace
