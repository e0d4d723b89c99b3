// The editing core without any widget: key sequences on a text with its caret
// and selection, and how the core follows edits that are not its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "forms/editing_core.h"
#include "forms/rich_text_box.h"

namespace {

using Forms::EditingCore;
using Forms::RichTextBox;

/// A text with its selection marked: "|" the caret, "^" the anchor (where
/// there is no "^", nothing is selected). ASCII only, so that one char is one
/// code unit.
struct Marked {
  std::u16string text;
  int32_t anchor = 0;
  int32_t caret = 0;
};

Marked parse(std::string_view marked) {
  Marked m;
  bool anchored = false;
  for (const char c : marked) {
    if (c == '|') {
      m.caret = static_cast<int32_t>(m.text.size());
    } else if (c == '^') {
      m.anchor = static_cast<int32_t>(m.text.size());
      anchored = true;
    } else {
      m.text += static_cast<char16_t>(c);
    }
  }
  if (!anchored) m.anchor = m.caret;
  // A "^" before the "|" counts the "|" it did not see yet.
  return m;
}

/// The box's text with the core's selection marked as parse reads it.
std::string show(const RichTextBox& box, const EditingCore& core) {
  std::string out;
  const auto text = box.Text();
  for (int32_t i = 0; i <= static_cast<int32_t>(text.size()); ++i) {
    if (core.HasSelection() && i == core.Anchor()) out += '^';
    if (i == core.Caret()) out += '|';
    if (i < static_cast<int32_t>(text.size())) out += static_cast<char>(text[static_cast<std::size_t>(i)]);
  }
  return out;
}

/// Runs one key of a sequence: "Tab", "S-Tab", "Enter", "Home", "S-Home",
/// "End", "Left", "S-Right", "C-Left", "C-S-Right", "Up", "Down", "BS",
/// "C-BS", "Del", "C-Del", "Ins", "C-A", "C-Z", "C-Y", or "'x" to type x.
void press(EditingCore& core, const std::string& key) {
  if (key.size() > 1 && key[0] == '\'') {
    std::u16string text(key.begin() + 1, key.end());
    core.Type(text);
    return;
  }
  std::string name = key;
  bool ctrl = false;
  bool shift = false;
  while (name.size() > 2 && name[1] == '-') {
    ctrl = ctrl || name[0] == 'C';
    shift = shift || name[0] == 'S';
    name = name.substr(2);
  }
  if (name == "Tab") {
    if (shift) {
      core.Unindent();
    } else {
      core.Tab();
    }
  } else if (name == "Enter") {
    core.Newline();
  } else if (name == "Home") {
    if (ctrl) {
      core.MoveToStart(shift);
    } else {
      core.MoveHome(shift);
    }
  } else if (name == "End") {
    if (ctrl) {
      core.MoveToEnd(shift);
    } else {
      core.MoveEnd(shift);
    }
  } else if (name == "Left" || name == "Right") {
    if (ctrl) {
      core.MoveWord(name == "Right", shift);
    } else {
      core.MoveCharacter(name == "Right", shift);
    }
  } else if (name == "Up" || name == "Down") {
    core.MoveLines(name == "Up" ? -1 : 1, shift);
  } else if (name == "BS" || name == "Del") {
    if (ctrl) {
      core.DeleteWord(name == "Del");
    } else {
      core.DeleteCharacter(name == "Del");
    }
  } else if (name == "Ins") {
    core.SetOverwrite(!core.Overwrite());
  } else if (name == "A" && ctrl) {
    core.SelectAll();
  } else if (name == "Z" && ctrl) {
    core.Undo();
  } else if (name == "Y" && ctrl) {
    core.Redo();
  } else {
    FAIL() << "no key " << key;
  }
}

struct KeyCase {
  const char* before;
  const char* keys;  ///< blank-separated
  const char* after;
};

void run(const KeyCase& c, int indentWidth = 4) {
  SCOPED_TRACE(std::string(c.before) + " [" + c.keys + "]");
  RichTextBox box;
  const Marked m = parse(c.before);
  box.Text(m.text);
  EditingCore core(box);
  core.SetIndentWidth(indentWidth);
  core.SetSelection(m.anchor, m.caret);
  std::istringstream keys(c.keys);
  for (std::string key; keys >> key;) press(core, key);
  EXPECT_EQ(show(box, core), c.after);
  // The box holds the core's selection, first end first.
  EXPECT_EQ(box.SelectionStart(), core.SelectionFirst());
  EXPECT_EQ(box.SelectionLength(), core.SelectionLast() - core.SelectionFirst());
}

TEST(EditingCore, TabAndShiftTabIndentAndUnindentTheSelectedLines) {
  const KeyCase cases[] = {
      {"^a\nb\nc|", "Tab", "^    a\n    b\n    c|"},
      {"^a\nb\nc|", "Tab Tab S-Tab", "^    a\n    b\n    c|"},
      {"^a\nb\nc|", "Tab S-Tab", "^a\nb\nc|"},
      {"^a\nb\n|c", "Tab", "^    a\n    b\n|c"},           // a selection ending at a line's start leaves that line
      {"a|\n\nb", "C-A Tab", "^    a\n\n    b|"},           // Ctrl+A, Tab: the text stays, an empty line stays empty
      {"x^yz\n|w", "Tab", "    x^yz\n|w"},
      {"      ab|c", "S-Tab", "  ab|c"},
      {"\tab|", "S-Tab", "ab|"},
      {"  a|\n  b", "S-Tab", "a|\n  b"},                    // no selection: the caret's line
      {"ab|", "Tab", "ab  |"},                              // no selection: spaces to the next stop
      {"^    a\n    b|", "Tab C-Z", "    a\n    b|"},        // one step
  };
  for (const KeyCase& c : cases) run(c);
  run({"a|", "Tab", "a |"}, 2);
}

TEST(EditingCore, EnterKeepsTheIndentationAndABraceMovesIt) {
  const KeyCase cases[] = {
      {"    x;|", "Enter", "    x;\n    |"},
      {"  if (a) {|", "Enter", "  if (a) {\n      |"},
      {"  if (a) {  |", "Enter", "  if (a) {  \n      |"},
      {"{|", "Enter 'x Enter '}", "{\n    x\n}|"},
      {"        |", "'}", "    }|"},
      {"  x|", "'}", "  x}|"},                           // not at a line's start: just typed
      {"  ab|cd", "Enter", "  ab\n  |cd"},
      {"^abc|", "Enter", "\n|"},                          // over a selection
  };
  for (const KeyCase& c : cases) run(c);
}

TEST(EditingCore, MovesByCharacterWordLineAndHome) {
  const KeyCase cases[] = {
      {"  ab|c", "Home", "  |abc"},
      {"  ab|c", "Home Home", "|  abc"},
      {"  ab|c", "Home Home Home", "  |abc"},
      {"  ab|c", "S-Home", "  |ab^c"},
      {"|int a = b;", "C-Right", "int| a = b;"},
      {"|int a = b;", "C-Right C-Right C-Right", "int a =| b;"},
      {"int a =| b;", "C-S-Left", "int a |=^ b;"},
      {"int a|\nb", "C-Right C-Right", "int a\nb|"},      // a line break is a step of its own
      {"abcdef|\nab\nabcdef", "Down Down", "abcdef\nab\nabcdef|"},
      {"abcdef|\nab\nabcdef", "Down", "abcdef\nab|\nabcdef"},
      {"a^bc|d", "Left", "a|bcd"},
      {"a^bc|d", "Right", "abc|d"},
      {"ab|", "C-S-Home", "|ab^"},
      {"ab\n|cd", "Up Up", "|ab\ncd"},
  };
  for (const KeyCase& c : cases) run(c);
}

TEST(EditingCore, TypingDeletingAndOverwriting) {
  const KeyCase cases[] = {
      {"^abc| d", "'x", "x| d"},
      {"a|bc", "Ins 'x", "ax|c"},
      {"ab|\nc", "Ins 'x", "abx|\nc"},                     // overwrite never takes the line break
      {"a|bc", "Ins Ins 'x", "ax|bc"},
      {"int count|", "C-BS", "int |"},
      {"|int count", "C-Del", "| count"},
      {"ab|c", "BS", "a|c"},
      {"ab|c", "Del", "ab|"},
      {"a^b|c", "BS", "a|c"},
      {"abc|", "'d 'e C-Z", "abc|"},                       // a typed word is one step
      {"abc|", "'d C-Z C-Y", "abcd|"},
  };
  for (const KeyCase& c : cases) run(c);
}

// A surrogate pair is one character for every move and deletion.
TEST(EditingCore, ASurrogatePairIsOneCharacter) {
  RichTextBox box;
  box.Text(u"a\U0001F600b");
  EditingCore core(box);
  core.SetSelection(3, 3);
  core.MoveCharacter(false, false);
  EXPECT_EQ(core.Caret(), 1);
  core.SetSelection(2, 2);  // between the halves: placed before the pair
  EXPECT_EQ(core.Caret(), 1);
  core.SetSelection(3, 3);
  core.DeleteCharacter(false);
  EXPECT_TRUE(box.Text() == std::u16string_view(u"ab"));
  EXPECT_EQ(core.Caret(), 1);
}

// Edits that are not the core's (a host's replace, a new text) carry the
// selection along, or leave the caret after a replaced selection.
TEST(EditingCore, FollowsAHostsEdit) {
  RichTextBox box;
  box.Text(u"one two three");
  EditingCore core(box);
  int told = 0;
  core.SelectionChanged += [&told] { ++told; };
  core.SetSelection(4, 7);  // "two"
  told = 0;
  box.Select(0, 3);
  box.SelectedText(u"1");  // before the selection: it moves along
  EXPECT_EQ(core.Anchor(), 2);
  EXPECT_EQ(core.Caret(), 5);
  EXPECT_EQ(told, 1);
  box.Select(2, 3);
  box.SelectedText(u"2!");  // the selection itself: the caret after the new text
  EXPECT_EQ(core.Anchor(), 4);
  EXPECT_EQ(core.Caret(), 4);
  box.Text(u"new");
  EXPECT_EQ(core.Caret(), 0);
  EXPECT_EQ(core.Anchor(), 0);
}

TEST(EditingCore, SelectsByWordAndLineAndDragsByThem) {
  RichTextBox box;
  box.Text(u"int alpha = beta;\nwrite(x);\n");
  EditingCore core(box);
  core.SelectWord(6);
  EXPECT_EQ(core.SelectedText(), u"alpha");
  core.DragTo(13);  // into "beta": whole words
  EXPECT_EQ(core.SelectedText(), u"alpha = beta");
  core.SelectLine(20);
  EXPECT_EQ(core.SelectedText(), u"write(x);\n");
  core.DragTo(2);  // up into the first line: both lines
  EXPECT_EQ(core.SelectedText(), u"int alpha = beta;\nwrite(x);\n");
  EXPECT_EQ(core.Caret(), 0);
}

TEST(EditingCore, TogglesCommentsAndConvertsTabs) {
  RichTextBox box;
  box.Text(u"  a = 1;\n\n  b = 2;");
  EditingCore core(box);
  core.SelectAll();
  ASSERT_TRUE(core.ToggleComment(u"/* ", u" */"));
  EXPECT_TRUE(box.Text() == std::u16string_view(u"  /* a = 1; */\n\n  /* b = 2; */"));
  ASSERT_TRUE(core.ToggleComment(u"/* ", u" */"));
  EXPECT_TRUE(box.Text() == std::u16string_view(u"  a = 1;\n\n  b = 2;"));

  box.Text(u"a\tb\n\tc");
  core.SetSelection(7, 7);  // after "c"
  ASSERT_TRUE(core.ConvertTabsToSpaces());
  EXPECT_TRUE(box.Text() == std::u16string_view(u"a       b\n        c"));
  EXPECT_EQ(core.CaretLine(), 1);
  EXPECT_EQ(core.CaretColumn(), 9);
  EXPECT_FALSE(core.ConvertTabsToSpaces());
  core.Undo();
  EXPECT_TRUE(box.Text() == std::u16string_view(u"a\tb\n\tc"));
}

TEST(EditingCore, ReportsTheLinesItsEditsChanged) {
  RichTextBox box;
  box.Text(u"a\nb\nc\nd");
  EditingCore core(box);
  core.SetSelection(2, 5);  // "b\nc"
  core.Tab();
  EXPECT_TRUE(core.LastEdit().any);
  EXPECT_EQ(core.LastEdit().first, 1);
  EXPECT_EQ(core.LastEdit().last, 2);
  core.SetSelection(0, 0);
  core.Newline();
  EXPECT_TRUE(core.LastEdit().severalLines);
  EXPECT_EQ(core.LastEdit().first, 0);
  EXPECT_EQ(core.LastEdit().last, 1);
  core.MoveCharacter(true, false);  // a move changes nothing
  EXPECT_FALSE(core.LastEdit().any);
  core.Type(u"");
  EXPECT_FALSE(core.LastEdit().any);
}

}  // namespace
