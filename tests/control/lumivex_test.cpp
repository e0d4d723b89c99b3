// The highlighting control: which characters a text change or ProcessAllLines
// recolours, in which colours, and how paints are held back meanwhile.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "control/lumivex.h"
#include "tests/control/box_colours.h"

namespace {

using Forms::Color;
using Forms::EventArgs;
using Forms::Message;
using Ondrel::Lumivex;
using Ondrel::SyntaxSettings;

using ControlTest::colours;
using ControlTest::type;

/// A control that watches its own hooks: paint messages it receives, paints
/// that reach the base during a recolouring, and a surface that can fail.
class Probe : public Lumivex {
 public:
  int paintMessages = 0;       ///< paint messages delivered to this control
  int basePaintsInHook = -1;   ///< paints the base performed during the last text-changed hook
  int messagesInHook = -1;     ///< paint messages delivered during that hook
  bool failInHook = false;     ///< the surface throws on the first paint inside the hook
  bool failPaints = false;     ///< the surface throws on every paint message
  std::function<void()> whilePainting;  ///< run on each paint message inside the hook

 protected:
  void OnTextChanged(const EventArgs& e) override {
    const int basePaints = PaintCount();
    const int messages = paintMessages;
    inHook_ = true;
    failHere_ = failInHook;
    struct Leave {
      Probe& p;
      ~Leave() { p.inHook_ = p.failHere_ = false; }
    } leave{*this};
    Lumivex::OnTextChanged(e);
    basePaintsInHook = PaintCount() - basePaints;
    messagesInHook = paintMessages - messages;
  }

  void WndProc(Message& m) override {
    if (m.Msg == Forms::WM_PAINT) {
      ++paintMessages;
      if (failPaints || failHere_) throw std::runtime_error("surface failed");
      if (inHook_ && whilePainting) whilePainting();
    }
    Lumivex::WndProc(m);
  }

 private:
  bool inHook_ = false;
  bool failHere_ = false;
};

// The line of the colour example: keywords blue, delimiters red, the number
// dark cyan, identifiers and blanks black.
TEST(Lumivex, ColoursTheExampleLineByKind) {
  Lumivex control;
  control.Text(u"if ( count >= 10 ) write count ;");
  EXPECT_EQ(colours(control), "BBKRKKKKKKKRRKCCKRKBBBBBKKKKKKKR");  // the hook recoloured the caret's line
  control.ProcessAllLines();
  EXPECT_EQ(colours(control), "BBKRKKKKKKKRRKCCKRKBBBBBKKKKKKKR");
}

TEST(Lumivex, IdentifiersFollowTheirColourButUncoveredTextStaysBlack) {
  Lumivex control;
  control.Text(u"a = b /* c */\td");
  SyntaxSettings::m_colorIdent = Color::Gray;
  control.ProcessAllLines();
  // The comment and everything from the tab on (where the scan stops) are black.
  EXPECT_EQ(colours(control), "GKRKGKKKKKKKKKK");
}

TEST(Lumivex, TypingRecoloursOnlyTheCaretsLine) {
  Lumivex control;
  control.Text(u"int a;\nint b;\nint c;");
  control.ProcessAllLines();
  SyntaxSettings::m_colorKeywords = Color::Gray;  // shows which lines get recoloured
  EXPECT_EQ(colours(control), "BBBKKR|BBBKKR|BBBKKR");
  control.Select(12, 0);  // between "b" and ";" of the middle line
  type(control, u"x");
  EXPECT_TRUE(control.Text() == std::u16string_view(u"int a;\nint bx;\nint c;"));
  EXPECT_EQ(colours(control), "BBBKKR|GGGKKKR|BBBKKR");
  EXPECT_EQ(control.SelectionStart(), 13);
  EXPECT_EQ(control.SelectionLength(), 0);
  EXPECT_EQ(control.SelectionColor(), Color::Black);

  control.ProcessAllLines();  // now every keyword takes the stored colour
  EXPECT_EQ(colours(control), "GGGKKR|GGGKKKR|GGGKKR");
}

TEST(Lumivex, ALineBreakMakesThePartAfterItTheCurrentLine) {
  Lumivex control;
  control.RecolourEditedLines(false);  // the text-changed hook alone
  control.Text(u"int if");
  control.ProcessAllLines();
  SyntaxSettings::m_colorKeywords = Color::Gray;
  control.Select(3, 0);
  type(control, u"\n");
  EXPECT_EQ(colours(control), "BBB|KGG");  // "int" kept its colour, " if" was recoloured
}

// The lines an edit touched beyond the caret's are recoloured after the hook
// unless a host turns it off: the line above a line break, every line of a
// paste, undo or redo; a single-line edit and a whole new text recolour no more.
TEST(Lumivex, AnEditRecoloursEveryLineItsNewTextCovers) {
  struct Case {
    const char* name;
    std::u16string text;
    int32_t start, length;
    std::u16string typed;
    std::string colours;
  };
  const Case cases[] = {
      {"Enter inside a keyword", u"int x;", 2, 0, u"\n", "KK|KKKR"},
      {"paste of three lines", u"a;", 0, 0, u"int\nif\nwhile", "BBB|BB|KKKKKKR"},
      {"replace across lines", u"int\nint\nint", 1, 7, u"f\nif ", "BB|BBKBBB"},
      {"typing on one line", u"a;\nint", 0, 0, u"b", "KKR|BBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lumivex control;
    control.Text(c.text);
    control.ProcessAllLines();
    control.Select(c.start, c.length);
    control.SelectedText(c.typed);
    EXPECT_EQ(colours(control), c.colours);
    EXPECT_EQ(control.SelectionLength(), 0);
    EXPECT_EQ(control.SelectionStart(), c.start + static_cast<int32_t>(c.typed.size()));
  }

  Lumivex control;
  control.Text(u"int\nwhile");
  control.ProcessAllLines();
  control.Select(0, 9);
  control.SelectedText(u"x");  // both lines go
  EXPECT_EQ(colours(control), "K");
  control.Undo();  // both come back, each coloured
  EXPECT_EQ(colours(control), "BBB|BBBBB");
  control.Redo();
  control.Undo();
  EXPECT_EQ(colours(control), "BBB|BBBBB");

  control.RecolourEditedLines(false);
  control.Select(0, 9);
  control.SelectedText(u"");
  control.SelectedText(u"if\nfi");  // the hook alone: the line above stays black
  EXPECT_EQ(colours(control), "KK|KK");
}

struct CaretCase {
  const char* name;
  std::u16string text;
  int32_t start;  ///< the selection the edit replaces
  int32_t length;
  std::u16string typed;
  std::string colours;
};

// Which line the hook finds for the caret: only "\n" ends one.
TEST(Lumivex, FindsTheCaretsLine) {
  const CaretCase cases[] = {
      {"caret at offset 0", u"xif\nif", 0, 1, u"", "BB|KK"},
      {"caret at the end without a final line feed", u"if\nif", 5, 0, u" ", "KK|BBK"},
      {"caret just after a line feed", u"if\nif", 3, 0, u"(", "KK|RBB"},
      {"a carriage return is part of the line", u"if\rif", 5, 0, u";", "BBKKKK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lumivex control;
    control.Text(c.text);  // the hook colours the first line, which the caret is on
    control.Select(0, static_cast<int32_t>(c.text.size()));
    control.SelectionColor(Color::Black);
    control.Select(c.start, c.length);
    control.SelectedText(c.typed);
    EXPECT_EQ(colours(control), c.colours);
  }
}

TEST(Lumivex, EmptyTextColoursNothingAndLeavesTheCaretAtZero) {
  Lumivex control;
  control.Text(u"");
  control.ProcessAllLines();
  EXPECT_EQ(control.TextLength(), 0);
  EXPECT_EQ(control.SelectionStart(), 0);
  EXPECT_EQ(control.SelectionColor(), Color::Black);
  type(control, u"if");  // painting was switched back on: typing recolours
  EXPECT_EQ(colours(control), "BB");
}

TEST(Lumivex, ARecolouringReducesTheSelectionToItsStart) {
  Lumivex control;
  control.Text(u"int x;\nwhile");
  control.Select(2, 7);
  control.SelectionColor(Color::Red);
  control.ProcessAllLines();
  EXPECT_EQ(control.SelectionStart(), 2);
  EXPECT_EQ(control.SelectionLength(), 0);
  EXPECT_EQ(control.SelectionColor(), Color::Black);  // the typing colour
  EXPECT_EQ(colours(control), "BBBKKR|BBBBB");
}

// Each line is scanned alone: a comment or quoted text does not go on over a
// line break, and ProcessAllLines puts every line at its own offset.
TEST(Lumivex, ProcessAllLinesColoursEveryLineOnItsOwn) {
  Lumivex control;
  control.Text(u"/* a\nint b */\n\"q\nx\"\nab\ncd");
  control.Select(0, control.TextLength());
  control.SelectionColor(Color::Red);
  control.ProcessAllLines();
  EXPECT_EQ(colours(control),
            "KKKK|"      // comment opened, unclosed on its line
            "BBBKKKRR|"  // then "int b */" is code
            "CC|"        // an unclosed quote runs to its line's end
            "KC|"        // x, then the unclosed quote
            "KK|KK");    // identifiers
}

// A range of lines gets what ProcessAllLines gives those lines; the others
// keep their colours; a range is clamped to the text, and paints are held back
// meanwhile and let through after it.
TEST(Lumivex, ProcessLinesRecoloursOnlyItsRange) {
  Lumivex control;
  control.Text(u"int a;\nif (a) b;\nwhile\nx = 1;");
  control.Select(0, control.TextLength());
  control.SelectionColor(Color::Gray);
  control.Select(3, 0);
  control.ProcessLines(1, 2);
  EXPECT_EQ(colours(control), "GGGGGG|BBKRKRKKR|BBBBB|GGGGGG");
  EXPECT_EQ(control.SelectionStart(), 3);
  EXPECT_EQ(control.SelectionLength(), 0);

  const struct {
    int32_t first, last;
    const char* expected;
  } ranges[] = {
      {3, 99, "GGGGGG|BBKRKRKKR|BBBBB|KKRKCR"},   // past the last line: up to it
      {-5, 0, "BBBKKR|BBKRKRKKR|BBBBB|KKRKCR"},  // before the first: from it
      {2, 1, "BBBKKR|BBKRKRKKR|BBBBB|KKRKCR"},   // an empty range: nothing
  };
  for (const auto& r : ranges) {
    control.ProcessLines(r.first, r.last);
    EXPECT_EQ(colours(control), r.expected) << r.first << ".." << r.last;
  }

  control.Select(0, control.TextLength());
  control.SelectionColor(Color::Gray);
  control.PaintsImmediately(true);
  int paintsSeen = 0;
  control.Paint += [&paintsSeen](const Forms::RichTextBox&) { ++paintsSeen; };
  const int before = control.PaintCount();
  control.ProcessLines(0, 0);
  EXPECT_EQ(control.PaintCount(), before);  // held back while it ran
  EXPECT_TRUE(control.IsInvalid());
  control.Update();
  EXPECT_EQ(control.PaintCount(), before + 1);
  EXPECT_EQ(paintsSeen, 1);
}

TEST(Lumivex, StoredColoursTakeEffectAtTheNextRecolouringOnly) {
  Lumivex control;
  control.Text(u"if x\nelse y");
  control.ProcessAllLines();
  SyntaxSettings::m_colorKeywords = Color::DarkRed;
  EXPECT_EQ(colours(control), "BBKK|BBBBKK");
  control.ProcessAllLines();
  EXPECT_EQ(colours(control), "DDKK|DDDDKK");
}

TEST(Lumivex, SwitchCommentAndStringColoursAndKeywordListChangeNothing) {
  Lumivex control;
  control.Text(u"if \"s\" /* c */ begin");
  control.ProcessAllLines();
  const std::string before = colours(control);
  SyntaxSettings::m_bSyntaxHighLighting = false;
  SyntaxSettings::m_colorComment = Color::Red;
  SyntaxSettings::m_colorString = Color::Red;
  control.Settings().m_Keywords.AddKeyword(u"begin");
  control.ProcessAllLines();
  EXPECT_EQ(colours(control), before);
  EXPECT_EQ(before, "BBKCCCKKKKKKKKKKKKKK");
  EXPECT_EQ(&control.Settings(), &control.Settings());
  SyntaxSettings::m_bSyntaxHighLighting = true;
}

TEST(Lumivex, ListenersAreNeverCalled) {
  Lumivex control;
  int calls = 0;
  control.TextChanged += [&calls](const EventArgs&) { ++calls; };
  control.Text(u"int x");
  type(control, u";");
  control.ProcessAllLines();
  EXPECT_EQ(calls, 0);
}

// No paint reaches the base during a recolouring; the area stays invalid and
// the next Update() paints it once with the final colours.
TEST(Lumivex, HoldsBackPaintsWhileRecolouring) {
  Probe control;
  control.Text(u"while (a >= 1) a = a - 1;");
  control.PaintsImmediately(true);
  std::string painted;
  control.Paint += [&painted](const Forms::RichTextBox& box) { painted = colours(box); };
  control.Select(5, 0);
  type(control, u" ");
  EXPECT_GT(control.messagesInHook, 0);  // every colouring sent a paint message ...
  EXPECT_EQ(control.basePaintsInHook, 0);  // ... and none reached the base
  EXPECT_TRUE(control.IsInvalid());
  const int paints = control.PaintCount();
  control.Update();
  EXPECT_EQ(control.PaintCount(), paints + 1);
  EXPECT_FALSE(control.IsInvalid());
  EXPECT_EQ(painted, colours(control));
  EXPECT_EQ(painted, "BBBBBKKRKKRRKCRKKKRKKKRKCR");

  Message other;
  other.Msg = 0x0201;
  other.Result = 7;
  control.SendMessage(other);  // any other message reaches the base
  EXPECT_EQ(other.Result, 0);
}

// The flag is class-wide: while one control recolours, another ignores its
// text changes and holds back its paints too.
TEST(Lumivex, HoldingBackCoversEveryInstance) {
  Probe first;
  Probe second;
  second.Text(u"x");
  first.PaintsImmediately(true);
  int secondPaints = -1;
  Message secondResult;
  bool done = false;
  first.whilePainting = [&] {
    if (done) return;
    done = true;
    const int before = second.PaintCount();
    secondResult.Msg = Forms::WM_PAINT;
    secondResult.Result = 9;
    second.SendMessage(secondResult);
    secondPaints = second.PaintCount() - before;
    second.Text(u"if");  // its hook sees the flag down and does nothing
  };
  first.Text(u"int y;");
  EXPECT_EQ(secondPaints, 0);
  EXPECT_EQ(secondResult.Result, 0);
  EXPECT_EQ(colours(second), "KK");
  second.Select(2, 0);
  type(second, u" ");
  EXPECT_EQ(colours(second), "BBK");
}

// A recolouring that fails part-way lets the failure through but switches
// painting back on, so controls do not stay frozen.
TEST(Lumivex, AFailedRecolouringRestoresPainting) {
  Probe control;
  control.Text(u"int x;");
  control.PaintsImmediately(true);
  control.failInHook = true;
  control.Select(6, 0);
  EXPECT_THROW(type(control, u"\nif"), std::runtime_error);
  control.failInHook = false;
  EXPECT_TRUE(control.Text() == std::u16string_view(u"int x;\ni"));  // the edit itself stands

  control.failPaints = true;
  EXPECT_THROW(control.ProcessAllLines(), std::runtime_error);
  control.failPaints = false;

  const int paints = control.PaintCount();
  control.Select(7, 1);
  type(control, u"if");
  EXPECT_GT(control.PaintCount(), paints);  // paints reach the base again
  EXPECT_EQ(colours(control), "KKKKKK|BB");  // line 0 was blackened when the failure struck
  control.ProcessAllLines();
  EXPECT_EQ(colours(control), "BBBKKR|BB");
}

// Typing a text key by key colours it as ProcessAllLines does, since each line
// is scanned alone and its last keystroke scanned all of it.
TEST(Lumivex, TypedKeyByKeyEqualsProcessAllLines) {
  std::ifstream in(LUMIVEX_SOURCE_DIR "/examples/demo.lum", std::ios::binary);
  ASSERT_TRUE(in) << "examples/demo.lum";
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string ascii = bytes.str();
  const std::u16string text(ascii.begin(), ascii.end());  // the example is ASCII

  Lumivex typed;
  type(typed, text);
  Lumivex whole;
  whole.Text(text);
  whole.ProcessAllLines();
  ASSERT_TRUE(typed.Text() == text);
  EXPECT_EQ(colours(typed), colours(whole));
  EXPECT_NE(colours(whole).find('C'), std::string::npos);
}

}  // namespace
