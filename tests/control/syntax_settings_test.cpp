// Colour values, the class-wide settings and the keyword list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/lumivex.h"
#include "forms/color.h"

namespace {

using Forms::Color;
using Ondrel::SyntaxList;
using Ondrel::SyntaxSettings;

TEST(Color, NamedColoursHaveTheirCssValuesAndDifferFromEmpty) {
  const std::pair<Color, uint32_t> named[] = {
      {Color::Black, 0xFF000000u},   {Color::Blue, 0xFF0000FFu},     {Color::Gray, 0xFF808080u},
      {Color::DarkRed, 0xFF8B0000u}, {Color::DarkCyan, 0xFF008B8Bu}, {Color::Red, 0xFFFF0000u},
  };
  for (const auto& [color, argb] : named) {
    EXPECT_EQ(color.ToArgb(), argb);
    EXPECT_FALSE(color.IsEmpty());
    // The empty colour must differ even from Black, so equality cannot treat "no colour" as a
    // default black.
    EXPECT_NE(color, Color());
  }
  EXPECT_TRUE(Color().IsEmpty());
  EXPECT_NE(Color::FromArgb(0), Color());  // transparent black is a colour, the empty colour is none
  // FromRgb takes no alpha and yields an opaque colour: 0, 0x8B, 0x8B packs to 0xFF008B8B.
  EXPECT_EQ(Color::FromRgb(0, 0x8B, 0x8B), Color::DarkCyan);
}

TEST(SyntaxSettings, EveryConstructionResetsTheColoursButNotTheSwitch) {
  SyntaxSettings first;
  // Written after the construction above, which would otherwise overwrite it. Red is neither the
  // keywords' default (Blue) nor the comments' (Gray), so the reset by the second object shows.
  SyntaxSettings::m_colorKeywords = Color::Red;
  SyntaxSettings::m_colorComment = Color::Red;
  SyntaxSettings::m_bSyntaxHighLighting = false;
  EXPECT_EQ(SyntaxSettings::m_colorKeywords, Color::Red);  // one set for all objects

  SyntaxSettings second;
  EXPECT_EQ(SyntaxSettings::m_colorKeywords, Color::Blue);
  EXPECT_EQ(SyntaxSettings::m_colorComment, Color::Gray);
  EXPECT_EQ(SyntaxSettings::m_colorString, Color::DarkRed);
  EXPECT_EQ(SyntaxSettings::m_colorDecimal, Color::DarkCyan);
  EXPECT_EQ(SyntaxSettings::m_colorIdent, Color::Black);
  EXPECT_EQ(SyntaxSettings::m_colorDelimiter, Color::Red);
  EXPECT_FALSE(SyntaxSettings::m_bSyntaxHighLighting);

  SyntaxSettings::m_colorDecimal = Color::Gray;
  Ondrel::Lumivex control;  // a new control constructs settings too
  EXPECT_EQ(SyntaxSettings::m_colorDecimal, Color::DarkCyan);
  // No construction restores the static switch, so leaving it false would carry over into later
  // tests of the same process.
  SyntaxSettings::m_bSyntaxHighLighting = true;
}

TEST(SyntaxSettings, EachObjectHasItsOwnKeywordList) {
  SyntaxSettings a;
  SyntaxSettings b;
  a.m_Keywords.AddKeyword(u"begin");
  EXPECT_EQ(a.m_Keywords.KeywordList().size(), 1u);
  EXPECT_TRUE(b.m_Keywords.KeywordList().empty());
}

TEST(SyntaxList, KeepsEverythingInOrderAndHandsOutTheListItself) {
  SyntaxList list;
  // Taken before the first keyword is added: the reference is to the vector itself, so it stays
  // valid when adding reallocates the elements.
  auto& handed = list.KeywordList();
  list.AddKeyword(u"end");
  list.AddKeyword(u"");
  list.AddKeyword(u"end");
  EXPECT_EQ(handed, (std::vector<std::u16string>{u"end", u"", u"end"}));
  EXPECT_EQ(&list.KeywordList(), &handed);
  // Of "end", "" and "end" the first goes, leaving two; a list handed out as a copy would still
  // leave three in the object.
  handed.erase(handed.begin());  // a change through the list is a change of the object
  EXPECT_EQ(list.KeywordList().size(), 2u);
}

TEST(SyntaxList, DisposeFreesTheListOnceAndLeavesItUsable) {
  SyntaxSettings settings;
  settings.m_Keywords.AddKeyword(u"x");
  // Set after the settings are constructed, because construction puts Black back.
  SyntaxSettings::m_colorIdent = Color::Red;
  settings.Dispose();
  EXPECT_TRUE(settings.m_Keywords.KeywordList().empty());
  // Zero capacity shows that the storage itself went; clearing a vector empties it but keeps its
  // capacity.
  EXPECT_EQ(settings.m_Keywords.KeywordList().capacity(), 0u);
  EXPECT_EQ(SyntaxSettings::m_colorIdent, Color::Red);  // the colours are not the object's
  settings.Dispose();  // nothing left to release; nor at destruction
  settings.m_Keywords.AddKeyword(u"y");
  EXPECT_EQ(settings.m_Keywords.KeywordList().size(), 1u);
}

}  // namespace
