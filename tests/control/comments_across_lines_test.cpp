// The control with comments across lines turned on: a comment opened on one
// line colours the lines below it, edits that open or close one recolour the
// lines whose state they change, and the result equals a whole recolouring.
#include <gtest/gtest.h>

#include <string>

#include "control/lumivex.h"
#include "tests/control/box_colours.h"

namespace {

using Forms::Color;
using Ondrel::Lumivex;

using ControlTest::colours;
using ControlTest::type;

/// What ProcessAllLines gives the same text with comments across lines.
std::string whole(std::u16string_view text, Color comment = Color::Black) {
  Lumivex box;
  box.CommentsAcrossLines(true);
  box.CommentColor(comment);
  box.Text(text);
  box.ProcessAllLines();
  return colours(box);
}

TEST(CommentsAcrossLines, OffByDefaultAndEachLineOnItsOwn) {
  Lumivex box;
  EXPECT_FALSE(box.CommentsAcrossLines());
  box.Text(u"/* a\nint b; */");
  box.ProcessAllLines();
  EXPECT_EQ(colours(box), "KKKK|BBBKKRKRR");
}

TEST(CommentsAcrossLines, ACommentOverThreeLinesShowsNoKeywordColour) {
  EXPECT_EQ(whole(u"x = 1; /* one\nint two\nwhile */ if y;"), "KKRKCRKKKKKKK|KKKKKKK|KKKKKKKKKBBKKR");
  EXPECT_EQ(whole(u"/* a\nint b; */ int c;", Color::Gray), "GGGG|GGGGGGGGGKBBBKKR");
}

TEST(CommentsAcrossLines, TypedKeyByKeyEqualsAWholeRecolouring) {
  const std::u16string text = u"program p {\n/* a comment\nover int lines */ int x;\nx = \"/*\"; /* open\nreal y;\n";
  Lumivex box;
  box.CommentsAcrossLines(true);
  type(box, text);
  while (!box.ContinueRecolouring(10)) {
  }
  EXPECT_EQ(colours(box), whole(text));
}

TEST(CommentsAcrossLines, OpeningACommentAtTheTopRecoloursNearbyLinesAtOnceAndTheRestInSlices) {
  std::u16string text;
  for (int i = 0; i < 2000; ++i) text += u"int x;\n";
  Lumivex box;
  box.CommentsAcrossLines(true);
  box.Text(text);
  box.ProcessAllLines();
  box.SelectionStart(0);
  type(box, u"/*");
  const std::string now = colours(box);
  EXPECT_EQ(now.substr(0, 7 * 100), whole(u"/*" + text).substr(0, 7 * 100));  // the lines on screen
  EXPECT_TRUE(box.RecolouringPending());
  EXPECT_EQ(now.substr(now.size() - 7), "BBBKKR|");  // far below: not yet
  while (!box.ContinueRecolouring(100)) {
  }
  EXPECT_EQ(colours(box), whole(u"/*" + text));
  // Closing it again brings every line back.
  box.SelectionStart(2);
  type(box, u"*/");
  while (!box.ContinueRecolouring(100)) {
  }
  EXPECT_EQ(colours(box), whole(u"/**/" + text));
}

TEST(CommentsAcrossLines, IdleRecolouringKeepsTheUsersSelection) {
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text += u"int x;\n";
  Lumivex box;
  box.CommentsAcrossLines(true);
  box.Text(text);
  box.SelectionStart(0);
  type(box, u"/*");
  box.SelectionStart(10);
  box.SelectionLength(5);
  while (!box.ContinueRecolouring(50)) {
  }
  EXPECT_EQ(box.SelectionStart(), 10);
  EXPECT_EQ(box.SelectionLength(), 5);
}

}  // namespace

namespace {

// A paste over several lines is recoloured whole, the lines whose state it
// changed by the comment rule and its first line as every edit's: the same
// colours as a whole recolouring, at once and without idle time.
TEST(CommentsAcrossLines, APasteOfSeveralLinesIsColouredAtOnce) {
  Lumivex box;
  box.CommentsAcrossLines(true);
  box.CommentColor(Color::Gray);
  box.Text(u"x;");
  box.ProcessAllLines();
  box.Select(0, 0);
  box.SelectedText(u"int /* a\nb */ int\nwhile ");
  const std::u16string text(box.Text().str());
  EXPECT_EQ(colours(box), whole(text, Color::Gray));
  EXPECT_EQ(colours(box).substr(0, 3), "BBB");  // the first line's keyword, which no state change reaches
}

}  // namespace
