// The character store against a plain string: narrow while every character is
// below 256, widened in place by the first one that is not, the same
// characters read back either way.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "forms/char_store.h"
#include "forms/text_model.h"

namespace {

using Forms::CharStore;

void expectHolds(const CharStore& store, const std::u16string& text) {
  ASSERT_EQ(store.Length(), static_cast<CharStore::Index>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) ASSERT_EQ(store.ValueAt(static_cast<CharStore::Index>(i)), text[i]) << i;
  std::u16string copy(text.size(), u'?');
  store.Copy(0, copy);
  ASSERT_EQ(copy, text);
  if (text.size() > 3) {
    std::u16string pieces;
    store.ForEachPiece(1, static_cast<CharStore::Index>(text.size()) - 2,
                       [&pieces](auto piece) { pieces.append(piece.begin(), piece.end()); });
    ASSERT_EQ(pieces, text.substr(1, text.size() - 2));
  }
}

// Random edits around a moving gap; the first character of 256 or more comes
// at a different step each time (or never), and must leave every character
// where it was, wherever the gap stood.
TEST(CharStore, WidensOnceInPlaceAndReadsTheSameCharacters) {
  const std::u16string narrowPieces[] = {u"a", u"int x;\n", u"\u00e9\u00ff", u" ", u"\x01"};
  const std::u16string widePieces[] = {u"\u0416", u"\u0100", u"\xd800", u"\U0001F600", u"\uffff"};
  for (int firstWide : {-1, 0, 1, 17, 200}) {
    SCOPED_TRACE(firstWide);
    std::mt19937 rng(static_cast<unsigned>(firstWide + 5));
    CharStore store;
    std::u16string text = u"program x;\n";
    store.Assign(text, 4);
    std::size_t point = 0;
    for (int step = 0; step < 300; ++step) {
      point = std::min(text.size(), point + rng() % 5);
      if (rng() % 4 == 0) point = rng() % (text.size() + 1);
      if (step != firstWide && rng() % 3 == 0 && !text.empty()) {
        const std::size_t n = std::min<std::size_t>(text.size() - point, rng() % 4);
        store.Delete(static_cast<CharStore::Index>(point), static_cast<CharStore::Index>(n));
        text.erase(point, n);
      } else {
        const std::u16string& piece =
            step == firstWide ? widePieces[rng() % std::size(widePieces)] : narrowPieces[rng() % std::size(narrowPieces)];
        store.Insert(static_cast<CharStore::Index>(point), piece);
        text.insert(point, piece);
      }
      ASSERT_EQ(store.IsWide(), firstWide >= 0 && step >= firstWide) << step;
      expectHolds(store, text);
    }
  }
}

TEST(CharStore, AssignChoosesTheWidthOfItsText) {
  struct Case {
    std::u16string text;
    bool wide;
  };
  for (const Case& c : {Case{u"", false}, Case{u"x = 1;", false}, Case{u"caf\u00e9 \u00ff", false},
                        Case{u"x = \"\u0416\";", true}, Case{u"\xdc00", true}}) {
    CharStore store;
    store.Insert(0, u"\u0416");  // wide before: an assignment starts afresh
    store.Assign(c.text, 8);
    EXPECT_EQ(store.IsWide(), c.wide);
    expectHolds(store, c.text);
  }
}

// The text model keeps an ASCII text at about two bytes a character with its
// colours, and keeps characters and colours in step across the widening.
TEST(CharStore, TextModelOfAnAsciiTextTakesAByteACharacterForItsText) {
  std::u16string text;
  while (text.size() < 200000) text += u"while (i < 10) do { i = i + 1; }\n";
  Forms::TextModel model;
  model.Assign(text);
  const double narrow = static_cast<double>(model.AllocatedBytes()) / static_cast<double>(text.size());
  EXPECT_LT(narrow, 2.4);
  model.SetColor(0, 5, Forms::Color::Blue);
  model.Insert(3, u"\u0416", Forms::Color::Red);
  const double wide = static_cast<double>(model.AllocatedBytes()) / static_cast<double>(text.size());
  EXPECT_GT(wide, narrow + 0.9);
  text.insert(3, u"\u0416");
  EXPECT_TRUE(model.Text() == text);
  EXPECT_EQ(model.ColorAt(2), Forms::Color::Blue);
  EXPECT_EQ(model.ColorAt(3), Forms::Color::Red);
  EXPECT_EQ(model.ColorAt(5), Forms::Color::Blue);
  EXPECT_EQ(model.ColorAt(6), Forms::Color::Black);
  EXPECT_EQ(model.CharAt(3), u'\u0416');
}

}  // namespace
