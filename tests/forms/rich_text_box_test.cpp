// The rich-text box: edits, selection, typing colour, notifications and paints.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "forms/rich_text_box.h"

namespace Forms {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in Forms beside Color;
// failed comparisons then show the colour's ARGB value instead of raw bytes.
void PrintTo(Color c, std::ostream* os) {
  if (c.IsEmpty()) {
    *os << "empty";
  } else {
    *os << std::hex << "#" << c.ToArgb();
  }
}
}  // namespace Forms

namespace {

using Forms::Color;
using Forms::EventArgs;
using Forms::Message;
using Forms::RichTextBox;

/// One letter per character: K Black, B Blue, R Red, C DarkCyan, ? other.
std::string colours(const RichTextBox& box) {
  std::string out;
  // A line feed has a colour and gets a letter too, so "ab\ncd" gives five letters.
  for (int32_t i = 0; i < box.TextLength(); ++i) {
    const Color c = box.Model().ColorAt(i);
    out += c == Color::Black ? 'K' : c == Color::Blue ? 'B' : c == Color::Red ? 'R' : c == Color::DarkCyan ? 'C' : '?';
  }
  return out;
}

/// Counts the text-changed hook and remembers the text it saw.
class Box : public RichTextBox {
 public:
  int changes = 0;
  std::u16string seen;
  using RichTextBox::WndProc;

 protected:
  // The base hook calls the TextChanged listeners, so an override that left out the call at the
  // end would silence them.
  void OnTextChanged(const EventArgs& e) override {
    ++changes;
    // str() makes a string of its own, so later edits of the box leave seen as it was at this
    // call.
    seen = Text().str();
    RichTextBox::OnTextChanged(e);
  }
};

struct EditCase {
  const char* name;
  std::function<void(RichTextBox&)> edit;  ///< applied to "ab\ncd" selected nowhere
  std::u16string text;
  int32_t start;
  int32_t length;
  std::string colours;
  Color selectionColor;  ///< SelectionColor() afterwards: the typing colour if nothing is selected
  int changes;  ///< text-changed calls caused by the edit
};

TEST(RichTextBox, EditsTable) {
  const EditCase cases[] = {
      {"type at caret takes the typing colour",
       [](RichTextBox& b) { b.Select(1, 0); b.SelectionColor(Color::Red); b.SelectedText(u"xy"); },
       u"axyb\ncd", 3, 0, "KRRKKKK", Color::Red, 1},
      {"typing over a selection replaces it",
       [](RichTextBox& b) { b.Select(1, 3); b.SelectedText(u"Z"); }, u"aZd", 2, 0, "KKK", Color::Black, 1},
      {"empty text deletes a selection",
       [](RichTextBox& b) { b.Select(1, 3); b.SelectedText(u""); }, u"ad", 1, 0, "KK", Color::Black, 1},
      {"empty text at an empty selection changes nothing",
       [](RichTextBox& b) { b.Select(2, 0); b.SelectedText(u""); }, u"ab\ncd", 2, 0, "KKKKK", Color::Black, 0},
      {"colouring a selection is no change of the text",
       [](RichTextBox& b) { b.Select(3, 2); b.SelectionColor(Color::Blue); }, u"ab\ncd", 3, 2, "KKKBB", Color::Blue, 0},
      {"a selection write resets the typing colour to the colour before the start",
       [](RichTextBox& b) {
         // Characters 0 and 1 become Blue, then the empty selection at 0 takes Red as its typing
         // colour. Writing the start as 2 drops Red and reads the colour of character 1, so Blue
         // comes back.
         b.Select(0, 2);
         b.SelectionColor(Color::Blue);
         b.SelectionLength(0);
         b.SelectionColor(Color::Red);
         b.SelectionStart(2);
       },
       u"ab\ncd", 2, 0, "BBKKK", Color::Blue, 0},
      {"typing colour at offset 0 is Black",
       [](RichTextBox& b) { b.Select(0, 5); b.SelectionColor(Color::Red); b.SelectionStart(0); b.SelectionLength(0); },
       u"ab\ncd", 0, 0, "RRRRR", Color::Black, 0},
      {"offsets and lengths are clamped",
       [](RichTextBox& b) { b.SelectionStart(99); b.SelectionLength(4); }, u"ab\ncd", 5, 0, "KKKKK", Color::Black, 0},
      {"a negative length is an empty selection",
       [](RichTextBox& b) { b.Select(-3, -1); }, u"ab\ncd", 0, 0, "KKKKK", Color::Black, 0},
      {"writing the start keeps the length where it fits",
       [](RichTextBox& b) { b.Select(0, 3); b.SelectionStart(3); }, u"ab\ncd", 3, 2, "KKKKK", Color::Black, 0},
      {"Text() replaces all, black, caret at 0",
       [](RichTextBox& b) { b.Select(0, 5); b.SelectionColor(Color::Red); b.Text(u"xyz"); },
       u"xyz", 0, 0, "KKK", Color::Black, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Box box;
    box.Text(u"ab\ncd");
    // Text() above has already called the hook once; clearing the count leaves the calls of the
    // edit alone.
    box.changes = 0;
    c.edit(box);
    EXPECT_TRUE(box.Text() == c.text);
    EXPECT_EQ(box.SelectionStart(), c.start);
    EXPECT_EQ(box.SelectionLength(), c.length);
    EXPECT_EQ(colours(box), c.colours);
    EXPECT_EQ(box.SelectionColor(), c.selectionColor);
    EXPECT_EQ(box.changes, c.changes);
    if (c.changes > 0) {
      EXPECT_EQ(box.seen, c.text);  // the hook runs after the change
    }
  }
}

TEST(RichTextBox, SelectionColorReadsTheCommonColourOrEmpty) {
  RichTextBox box;
  box.Text(u"abcd");
  box.Select(0, 2);
  box.SelectionColor(Color::Blue);
  EXPECT_EQ(box.SelectionColor(), Color::Blue);
  // Characters 1 and 2 are Blue and Black, so they share no colour.
  box.Select(1, 2);
  EXPECT_TRUE(box.SelectionColor().IsEmpty());
  EXPECT_EQ(box.SelectedText(), u"bc");
}

// A text with n line feeds gives n + 1 lines, so the empty text is one empty line and a final feed
// adds an empty one. A carriage return stays in its line.
TEST(RichTextBox, LinesCutAtEveryLineFeed) {
  RichTextBox box;
  const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
      {u"", {u""}},
      {u"ab", {u"ab"}},
      {u"ab\n", {u"ab", u""}},
      {u"\n\nx\r\ny", {u"", u"", u"x\r", u"y"}},
  };
  for (const auto& [text, lines] : cases) {
    box.Text(text);
    EXPECT_EQ(box.Lines(), lines);
  }
}

TEST(RichTextBox, ListenersAreCalledByTheBaseHook) {
  RichTextBox box;
  int calls = 0;
  box.TextChanged += [&calls](const EventArgs&) { ++calls; };
  box.Text(u"abc");
  box.Select(3, 0);
  box.SelectedText(u"d");
  // With nothing selected this sets the typing colour, and the later call recolours a character;
  // neither changes the text, so the count stays at the two calls from Text and SelectedText.
  box.SelectionColor(Color::Red);
  box.Select(0, 1);
  box.SelectionColor(Color::Red);
  EXPECT_EQ(calls, 2);
}

TEST(RichTextBox, PaintMessagesAndInvalidation) {
  Box box;
  int rendered = 0;
  box.Paint += [&rendered](const RichTextBox&) { ++rendered; };
  EXPECT_FALSE(box.IsInvalid());
  box.Text(u"abc");
  EXPECT_TRUE(box.IsInvalid());
  // Text only marks the box invalid; Update does the paint, which calls the Paint listener once
  // and clears the mark.
  box.Update();
  EXPECT_FALSE(box.IsInvalid());
  EXPECT_EQ(box.PaintCount(), 1);
  EXPECT_EQ(rendered, 1);
  box.Update();  // nothing invalid: no paint
  EXPECT_EQ(box.PaintCount(), 1);

  box.Select(0, 1);
  EXPECT_FALSE(box.IsInvalid());  // moving the selection changes neither text nor colour
  box.SelectionColor(Color::Red);
  EXPECT_TRUE(box.IsInvalid());

  Message other;
  other.Msg = 0x0100;
  // A Result of 5 beforehand shows that the 0 was written by SendMessage. The box is still invalid
  // from the recolouring, yet this message paints nothing.
  other.Result = 5;
  box.SendMessage(other);
  EXPECT_EQ(other.Result, 0);
  EXPECT_EQ(box.PaintCount(), 1);

  box.PaintsImmediately(true);
  // The pending recolouring and this edit end in a single paint, made before SelectedText returns
  // and without Update: the count goes from 1 to 2.
  box.SelectedText(u"z");
  EXPECT_EQ(box.PaintCount(), 2);
  EXPECT_FALSE(box.IsInvalid());
}

}  // namespace
