// Undo and redo of the rich-text box, and the changes it reports to a view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/rich_text_box.h"

namespace {

using Forms::Color;
using Forms::EventArgs;
using Forms::RichTextBox;
using Forms::TextChange;

/// Counts the text-changed hook and remembers the text it saw.
class Box : public RichTextBox {
 public:
  int changes = 0;
  std::u16string seen;

 protected:
  void OnTextChanged(const EventArgs& e) override {
    ++changes;
    seen = Text().str();
    RichTextBox::OnTextChanged(e);
  }
};

/// Types text one character at a time at the caret, as a keyboard does.
void type(RichTextBox& box, std::u16string_view text) {
  for (char16_t c : text) box.SelectedText(std::u16string_view(&c, 1));
}

/// Undoes until nothing is left, collecting the text after each step.
std::vector<std::u16string> undoAll(RichTextBox& box) {
  std::vector<std::u16string> texts;
  while (box.CanUndo()) {
    box.Undo();
    texts.push_back(box.Text().str());
  }
  return texts;
}

TEST(Undo, TypingOneWordIsOneStep) {
  struct Case {
    const char* name;
    std::u16string typed;
    std::vector<std::u16string> afterEachUndo;
  };
  const Case cases[] = {
      {"a word, a blank and a word", u"while x1", {u"while ", u"while", u""}},
      {"delimiters are steps of their own", u"a(b);", {u"a(b)", u"a(b", u"a(", u"a", u""}},
      {"a line break ends the word", u"ab\ncd", {u"ab\n", u"ab", u""}},
      {"non-ASCII letters belong to the word", u"x\u00e9\u4e2dy z", {u"x\u00e9\u4e2dy ", u"x\u00e9\u4e2dy", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RichTextBox box;
    type(box, c.typed);
    EXPECT_EQ(undoAll(box), c.afterEachUndo);
    while (box.CanRedo()) box.Redo();
    EXPECT_TRUE(box.Text() == c.typed);
    EXPECT_EQ(box.SelectionStart(), static_cast<int32_t>(c.typed.size()));
  }
}

TEST(Undo, StepsSplitWhereTheCaretMovedOrTheHostSaysSo) {
  RichTextBox box;
  type(box, u"abc");
  box.CloseUndoStep();
  type(box, u"de");
  box.Select(1, 0);
  type(box, u"X");  // not behind the open word: a step of its own
  EXPECT_EQ(undoAll(box), (std::vector<std::u16string>{u"abcde", u"abc", u""}));
}

TEST(Undo, RevertsReplacementsAndDeletionsWithTheCaretAfterTheText) {
  Box box;
  box.Text(u"if (x) y;");
  EXPECT_FALSE(box.CanUndo());  // a new text starts a new history
  box.Select(4, 1);
  type(box, u"count");  // typed over the selection: one step with it
  box.Select(0, 3);
  box.SelectedText(u"");  // a deletion
  ASSERT_TRUE(box.Text() == u"(count) y;");
  box.changes = 0;

  box.Undo();
  EXPECT_TRUE(box.Text() == u"if (count) y;");
  EXPECT_EQ(box.SelectionStart(), 3);
  EXPECT_EQ(box.SelectionLength(), 0);
  box.Undo();
  EXPECT_TRUE(box.Text() == u"if (x) y;");
  EXPECT_EQ(box.SelectionStart(), 5);
  EXPECT_FALSE(box.CanUndo());
  EXPECT_EQ(box.changes, 2);  // each step through the text-changed hook, after the change
  EXPECT_EQ(box.seen, u"if (x) y;");

  box.Redo();
  EXPECT_TRUE(box.Text() == u"if (count) y;");
  EXPECT_EQ(box.SelectionStart(), 9);
  type(box, u"!");  // a new edit drops what could be redone
  EXPECT_FALSE(box.CanRedo());
  EXPECT_EQ(undoAll(box), (std::vector<std::u16string>{u"if (count) y;", u"if (x) y;"}));
}

TEST(Undo, ColouringIsNoStepAndRestoredTextTakesTheColourOfItsPlace) {
  RichTextBox box;
  type(box, u"ab cd");
  box.Select(0, 5);
  box.SelectionColor(Color::Blue);
  box.Select(3, 2);
  box.SelectedText(u"");  // removes the Blue "cd"
  box.Select(0, 1);
  box.SelectionColor(Color::Red);
  box.Undo();  // the deletion, not a colouring
  EXPECT_TRUE(box.Text() == u"ab cd");
  EXPECT_EQ(box.Model().ColorAt(0), Color::Red);  // colours are not undone
  EXPECT_EQ(box.Model().ColorAt(3), Color::Blue);  // the blank before it was Blue
  EXPECT_EQ(undoAll(box), (std::vector<std::u16string>{u"ab ", u"ab", u""}));
}

TEST(Undo, ChangesAreReportedBeforeTheAreaBecomesInvalid) {
  RichTextBox box;
  std::vector<TextChange> seen;
  std::vector<bool> invalidBefore;
  box.Changed += [&](const TextChange& c) {
    seen.push_back(c);
    invalidBefore.push_back(box.IsInvalid());
  };
  box.Text(u"ab\ncd");
  box.Update();
  box.Select(1, 3);
  box.SelectedText(u"X\nY\nZ");
  box.Select(0, 2);
  box.SelectionColor(Color::Red);
  box.Select(0, 0);
  box.SelectionColor(Color::Blue);  // only the typing colour: nothing to repaint
  box.Undo();

  using K = TextChange::Kind;
  ASSERT_EQ(seen.size(), 4u);
  const TextChange expected[] = {
      {K::WholeText, 0, 0, 5, 0, 1},
      {K::Text, 1, 3, 5, 1, 2},
      {K::Color, 0, 0, 2, 0, 0},
      {K::Text, 1, 5, 3, 2, 1},
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].kind, expected[i].kind);
    EXPECT_EQ(seen[i].start, expected[i].start);
    EXPECT_EQ(seen[i].removed, expected[i].removed);
    EXPECT_EQ(seen[i].inserted, expected[i].inserted);
    EXPECT_EQ(seen[i].removedBreaks, expected[i].removedBreaks);
    EXPECT_EQ(seen[i].insertedBreaks, expected[i].insertedBreaks);
  }
  EXPECT_FALSE(invalidBefore[1]);
  EXPECT_TRUE(box.Text() == u"ab\ncd");
}

// Select all, cut, paste: each cycle keeps the whole text twice in the
// history. Bounded in bytes, the history forgets its oldest steps instead of
// growing with every cycle, and what it keeps still undoes correctly.
TEST(Undo, TheHistoryIsBoundedInBytes) {
  EXPECT_EQ(RichTextBox().UndoByteLimit(), std::size_t{64} << 20);

  const std::u16string text(500'000, u'x');  // a million bytes
  RichTextBox box;
  box.UndoByteLimit(std::size_t{5} << 20);
  box.Text(text);
  for (int cycle = 0; cycle < 20; ++cycle) {
    box.Select(0, box.TextLength());
    box.SelectedText(u"");
    box.SelectedText(cycle % 2 == 0 ? text + u"y" : text);  // the paste
    ASSERT_LE(box.UndoByteSize(), box.UndoByteLimit()) << cycle;
  }
  EXPECT_GE(box.UndoByteSize(), std::size_t{3} << 20);  // the newest steps are kept, not all dropped
  const std::vector<std::u16string> texts = undoAll(box);
  EXPECT_GE(texts.size(), 4u);
  for (std::size_t i = 0; i < texts.size(); ++i) {  // cut and paste alternate back through the cycles
    const std::u16string pasted = (texts.size() - i) % 4 == 1 || (texts.size() - i) % 4 == 2 ? text : text + u"y";
    EXPECT_TRUE(texts[i] == (i % 2 == 0 ? std::u16string() : pasted)) << i;
  }

  // A bound lowered below what is kept forgets the oldest steps at once; a
  // step bigger than the bound is not kept at all.
  RichTextBox small;
  small.Text(u"");
  small.SelectedText(u"a b");
  small.SelectedText(u" c");
  small.Undo();  // " c" can be redone
  small.UndoByteLimit(1);
  EXPECT_EQ(small.UndoByteSize(), 0u);
  EXPECT_FALSE(small.CanUndo());
  EXPECT_FALSE(small.CanRedo());
  small.SelectedText(u"d");
  EXPECT_FALSE(small.CanUndo());
  EXPECT_TRUE(small.Text() == u"a bd");
}

// Lowering the bound drops the oldest steps; the steps left, redo steps
// included, still fit the text.
TEST(Undo, ABoundThatDropsOldStepsKeepsTheRestInStep) {
  RichTextBox box;
  for (const char16_t* piece : {u"alpha ", u"beta ", u"gamma ", u"delta "}) box.SelectedText(piece);
  box.Undo();
  const std::size_t perStep = box.UndoByteSize() / 4;
  box.UndoByteLimit(box.UndoByteSize() - perStep / 2);  // room for three of the four steps
  EXPECT_TRUE(box.CanRedo());
  std::vector<std::u16string> texts = undoAll(box);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"alpha beta ", u"alpha "}));
  box.Redo();
  box.Redo();
  box.Redo();
  EXPECT_TRUE(box.Text() == u"alpha beta gamma delta ");
  EXPECT_FALSE(box.CanRedo());
}

// Past the step bound the oldest steps go one by one, and what is kept still
// undoes and redoes in order, however often the history wrapped around.
TEST(Undo, TheOldestStepsBeyondTheStepBoundAreForgotten) {
  RichTextBox box;
  const std::size_t extra = 37;
  for (std::size_t i = 0; i < Forms::UndoHistory::kMaxSteps + extra; ++i) box.SelectedText(u";");
  std::size_t undone = 0;
  while (box.CanUndo()) {
    box.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, Forms::UndoHistory::kMaxSteps);
  EXPECT_EQ(box.Text().str(), std::u16string(extra, u';'));
  for (std::size_t i = 0; i < 5; ++i) box.Redo();
  EXPECT_EQ(box.Text().str(), std::u16string(extra + 5, u';'));
  box.SelectedText(u"x");  // drops the redo steps, keeps the undo ones
  EXPECT_FALSE(box.CanRedo());
  box.Undo();
  box.Undo();
  EXPECT_EQ(box.Text().str(), std::u16string(extra + 4, u';'));
}

}  // namespace
