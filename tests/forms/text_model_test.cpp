// The text model against a naive copy: characters, colours and lines in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "forms/color_run.h"
#include "forms/text_model.h"

namespace {

using Forms::Color;
using Forms::TextModel;

/// The model's state worked out the slow way.
struct Naive {
  std::u16string text;
  std::vector<Color> colors;

  std::vector<int32_t> lineStarts() const {
    std::vector<int32_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n') starts.push_back(static_cast<int32_t>(i + 1));
    }
    return starts;
  }
};

void expectSame(const TextModel& model, const Naive& naive) {
  ASSERT_EQ(model.Length(), static_cast<int32_t>(naive.text.size()));
  ASSERT_TRUE(model.Text() == naive.text);
  for (int32_t i = 0; i < model.Length(); ++i) {
    ASSERT_EQ(model.ColorAt(i), naive.colors[static_cast<std::size_t>(i)]) << "at " << i;
  }
  const auto starts = naive.lineStarts();
  ASSERT_EQ(model.LineCount(), static_cast<int32_t>(starts.size()));
  for (int32_t line = 0; line < model.LineCount(); ++line) {
    const auto start = starts[static_cast<std::size_t>(line)];
    const auto end = line + 1 < model.LineCount() ? starts[static_cast<std::size_t>(line) + 1] - 1
                                                  : static_cast<int32_t>(naive.text.size());
    ASSERT_EQ(model.LineStart(line), start) << "line " << line;
    ASSERT_EQ(model.LineEnd(line), end) << "line " << line;
    for (int32_t pos = start; pos <= end; ++pos) ASSERT_EQ(model.LineFromPosition(pos), line) << "pos " << pos;
  }
}

// Edits cluster around a moving point, as typing does, with jumps now and then,
// so the index's pending shift is applied forwards, backwards and from afar.
TEST(TextModel, StaysInStepWithNaiveCopyUnderEdits) {
  const Color palette[] = {Color::Black, Color::Blue, Color::Red, Color::DarkCyan};
  const std::u16string pieces[] = {u"a", u"\n", u"int x;\n", u"\n\n", u"word", u"x\ny\nz", u"  "};
  TextModel model;
  Naive naive;
  std::mt19937 rng(11);
  int32_t point = 0;
  for (int step = 0; step < 2500; ++step) {
    const auto length = static_cast<int32_t>(naive.text.size());
    if (rng() % 10 == 0) point = std::uniform_int_distribution<int32_t>(0, length)(rng);
    point = std::clamp(point + static_cast<int32_t>(rng() % 7) - 3, 0, length);
    const Color color = palette[rng() % 4];
    switch (rng() % 3) {
      case 0: {
        const auto& piece = pieces[rng() % std::size(pieces)];
        model.Insert(point, piece, color);
        naive.text.insert(static_cast<std::size_t>(point), piece);
        naive.colors.insert(naive.colors.begin() + point, piece.size(), color);
        break;
      }
      case 1: {
        const int32_t n = std::min<int32_t>(length - point, static_cast<int32_t>(rng() % 6));
        model.Delete(point, n);
        naive.text.erase(static_cast<std::size_t>(point), static_cast<std::size_t>(n));
        naive.colors.erase(naive.colors.begin() + point, naive.colors.begin() + point + n);
        break;
      }
      default: {
        const int32_t n = std::min<int32_t>(length - point, static_cast<int32_t>(rng() % 9));
        model.SetColor(point, n, color);
        std::fill(naive.colors.begin() + point, naive.colors.begin() + point + n, color);
        break;
      }
    }
    if (step % 50 == 0) expectSame(model, naive);
  }
  expectSame(model, naive);
}

TEST(TextModel, AssignMakesEveryCharacterBlackAndIndexesLines) {
  TextModel model;
  model.Insert(0, u"old", Color::Red);
  model.Assign(u"ab\n\ncd\n");
  Naive naive{u"ab\n\ncd\n", std::vector<Color>(7, Color::Black)};
  expectSame(model, naive);
  EXPECT_EQ(model.LineCount(), 4);
  EXPECT_EQ(model.LineFromPosition(99), 3);  // clamped to the end
  model.Assign(u"");
  EXPECT_EQ(model.LineCount(), 1);
  EXPECT_EQ(model.LineEnd(0), 0);
}

TEST(TextModel, CommonColorOfARange) {
  TextModel model;
  model.Assign(u"abcdef");
  model.SetColor(1, 2, Color::Blue);
  EXPECT_EQ(model.CommonColor(1, 2), Color::Blue);
  EXPECT_TRUE(model.CommonColor(0, 3).IsEmpty());
  EXPECT_TRUE(model.CommonColor(2, 0).IsEmpty());
  EXPECT_EQ(model.CommonColor(3, 3), Color::Black);
}

TEST(TextModel, EmptyColourCountsAsBlack) {
  TextModel model;
  model.Insert(0, u"ab", Color());
  model.SetColor(0, 1, Color());
  EXPECT_EQ(model.ColorAt(0), Color::Black);
  EXPECT_EQ(model.ColorAt(1), Color::Black);
}

// A recolouring leaves colours behind that no character holds any more; the
// palette frees them when it fills up. 256 colours held at once is the limit.
TEST(TextModel, PaletteReclaimsUnusedColoursAndRefusesThe257th) {
  TextModel model;
  model.Assign(std::u16string(300, u'x'));
  for (uint32_t i = 1; i <= 1000; ++i) model.SetColor(0, 1, Color::FromArgb(0xFF000000u | i));
  EXPECT_EQ(model.ColorAt(0), Color::FromArgb(0xFF000000u | 1000u));
  EXPECT_EQ(model.ColorAt(1), Color::Black);

  for (int32_t i = 0; i < 255; ++i) model.SetColor(i, 1, Color::FromArgb(0xFF100000u + static_cast<uint32_t>(i)));
  EXPECT_THROW(model.SetColor(299, 1, Color::FromArgb(0xFF200000u)), std::length_error);
  EXPECT_EQ(model.ColorAt(299), Color::Black);  // unchanged by the refused colouring
  EXPECT_EQ(model.ColorAt(254), Color::FromArgb(0xFF100000u + 254u));
}

TEST(TextModel, TextViewReadsAcrossTheGap) {
  TextModel model;
  model.Assign(u"hello world");
  model.Insert(5, u",", Color::Black);  // the gap now stands after the comma
  const auto text = model.Text();
  EXPECT_TRUE(text == std::u16string_view(u"hello, world"));
  EXPECT_EQ(text.size(), 12u);
  EXPECT_EQ(text[5], u',');
  EXPECT_EQ(text[7], u'w');
  EXPECT_EQ(text.substr(4, 4), u"o, w");
  EXPECT_EQ(text.substr(10), u"ld");
  EXPECT_EQ(text.substr(10, 99), u"ld");
  EXPECT_EQ(text.substr(12), u"");
  EXPECT_EQ(std::u16string(text.begin(), text.end()), u"hello, world");
  EXPECT_EQ(std::count(text.begin(), text.end(), u'o'), 2);
  EXPECT_EQ(model.Substr(6, 6), u" world");
}

TEST(TextModel, RejectsRangesOutsideTheText) {
  TextModel model;
  model.Assign(u"abc");
  EXPECT_THROW(model.Insert(4, u"x", Color::Black), std::out_of_range);
  EXPECT_THROW(model.Delete(1, 3), std::out_of_range);
  EXPECT_THROW(model.SetColor(-1, 1, Color::Red), std::out_of_range);
  EXPECT_TRUE(model.Text() == std::u16string_view(u"abc"));
}

// SetColorRuns gives what SetColor on each run in turn gives, told or not what
// the stretch holds between the runs, wherever the gap of the model's buffers
// stands and whether or not the palette holds the runs' colours yet, and
// leaves every character outside the runs as it was.
TEST(TextModel, ColorRunsGiveWhatSetColorOnEachRunGives) {
  Color red = Color::Red;
  Color blue = Color::Blue;
  Color cyan = Color::DarkCyan;
  Color empty;  // counts as Black
  struct Case {
    int32_t pos;
    std::vector<Forms::ColorRun> runs;
  };
  const std::vector<Case> cases = {
      {0, {{0, 1, &red}}},
      {7, {{1, 3, &red}, {4, 1, &blue}, {6, 2, &cyan}, {9, 0, &red}, {10, 5, &empty}}},
      {3, {{2, 17, &blue}, {19, 1, &red}, {21, 40, &cyan}, {61, 16, &red}}},  // longer than one store
      {250, {{30, 15, &red}, {45, 5, &blue}}},                               // up to the text's end
      {0, {{5, 2, &red}, {1, 2, &blue}}},                                    // out of order
      {0, {{3, 1, &red}, {3, 2, &blue}}},                                    // overlapping
      {2, {{0, 1, &red}, {200, 3, &blue}, {290, 5, &cyan}}},                 // longer than one pass
  };
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"int x = 1;";
  text[100] = u'\n';
  const auto length = static_cast<int32_t>(text.size());
  for (const bool told : {false, true}) {
    for (const bool known : {false, true}) {
      for (const int32_t gap : {0, 1, 10, 21, 150, length - 1, length}) {
        for (const Case& c : cases) {
          int32_t lo = length;
          int32_t hi = 0;
          for (const Forms::ColorRun& run : c.runs) {
            lo = std::min(lo, c.pos + run.start);
            hi = std::max(hi, c.pos + run.start + run.length);
          }
          TextModel byRuns;
          TextModel byEach;
          for (TextModel* m : {&byRuns, &byEach}) {
            m->Assign(text);
            m->Insert(gap, u"x", Color::Black);  // leaves the gap at `gap`
            m->Delete(gap, 1);
            for (int32_t i = 0; i < length; i += 2) m->SetColor(i, 1, Color::Gray);
            m->SetColor(lo, hi - lo, Color::DarkRed);
            if (known) {
              for (const Color colour : {red, blue, cyan}) m->ReserveColor(colour);
            }
          }
          byRuns.SetColorRuns(c.pos, told ? &Color::DarkRed : nullptr, c.runs);
          for (const Forms::ColorRun& run : c.runs) byEach.SetColor(c.pos + run.start, run.length, *run.color);
          for (int32_t i = 0; i < length; ++i) {
            ASSERT_EQ(byRuns.ColorAt(i), byEach.ColorAt(i))
                << "told " << told << ", known " << known << ", gap " << gap << ", at " << i;
          }
        }
      }
    }
  }
}

// What one colouring by runs found out about a colour is not trusted once the
// indices have been renumbered: by the palette freeing unused colours, or by a
// new text.
TEST(TextModel, ColorRunsFollowRenumberedColours) {
  Color setting = Color::FromArgb(0xFF123456u);
  const std::vector<Forms::ColorRun> runs = {{1, 2, &setting}};
  const auto distinct = [](uint32_t base, int32_t i) { return Color::FromArgb(base + static_cast<uint32_t>(i)); };

  TextModel model;
  model.Assign(std::u16string(300, u'x'));
  for (int32_t i = 0; i < 254; ++i) model.SetColor(10 + i, 1, distinct(0xFF100000u, i));
  model.ReserveColor(setting);  // the palette's last free index
  model.SetColorRuns(0, &Color::Black, runs);
  model.SetColor(10, 254, Color::Black);
  model.SetColor(5, 1, Color::Red);  // the palette is full: unused colours go, the rest renumbered
  for (int32_t i = 0; i < 253; ++i) model.SetColor(10 + i, 1, distinct(0xFF200000u, i));
  model.SetColorRuns(0, &Color::Black, runs);
  EXPECT_EQ(model.ColorAt(1), setting);
  EXPECT_EQ(model.ColorAt(2), setting);
  EXPECT_EQ(model.ColorAt(5), Color::Red);
  EXPECT_EQ(model.ColorAt(262), distinct(0xFF200000u, 252));

  model.Assign(u"abcd");
  model.SetColor(0, 1, Color::Blue);
  model.SetColor(3, 1, Color::Gray);
  model.SetColorRuns(0, &Color::Black, runs);
  EXPECT_EQ(model.ColorAt(0), Color::Blue);
  EXPECT_EQ(model.ColorAt(1), setting);
  EXPECT_EQ(model.ColorAt(2), setting);
  EXPECT_EQ(model.ColorAt(3), Color::Gray);
}

// A run outside the text is refused before any run is coloured, wherever it
// stands among the others.
TEST(TextModel, ColorRunsWithOneOutsideTheTextColourNothing) {
  Color red = Color::Red;
  Color fresh = Color::FromArgb(0xFF654321u);  // not in the palette yet
  const std::vector<std::vector<Forms::ColorRun>> cases = {
      {{0, 1, &red}, {-5, 1, &red}, {3, 1, &red}},
      {{0, 1, &red}, {2, -1, &red}, {3, 1, &red}},
      {{0, 1, &fresh}, {-5, 1, &red}, {3, 1, &red}},
      {{0, 1, &red}, {6, 5, &red}, {6, 1, &red}},
      {{0, 1, &red}, {2, 1, &red}, {7, 1, &red}},
  };
  for (const auto& runs : cases) {
    TextModel model;
    model.Assign(u"abcdefg");
    model.ReserveColor(red);
    EXPECT_THROW(model.SetColorRuns(0, &Color::Black, runs), std::out_of_range);
    for (int32_t i = 0; i < model.Length(); ++i) EXPECT_EQ(model.ColorAt(i), Color::Black) << "at " << i;
  }
}

// Starts and lengths near the ends of int32_t: a sum that wrapped around
// used to land inside the text (INT32_MIN + INT32_MIN + 2 is 2 in 32 bits).
TEST(TextModel, ColorRunsNearTheLimitsOfIntAreOutsideTheText) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  Color red = Color::Red;
  struct Case {
    int32_t pos;
    std::vector<Forms::ColorRun> runs;
  };
  const Case cases[] = {
      {kMin, {{kMin + 2, 1, &red}}},
      {kMin, {{kMin + 2, 1, &red}, {kMin + 4, 1, &red}}},
      {kMax, {{2, 1, &red}}},
      {0, {{0, 1, &red}, {1, kMax, &red}}},
      {3, {{0, 1, &red}, {kMax - 2, 1, &red}}},
      {-kMax, {{kMax, 1, &red}, {kMax - 1, 1, &red}}},
  };
  for (const Case& c : cases) {
    for (const bool told : {false, true}) {
      SCOPED_TRACE(testing::Message() << "pos " << c.pos << (told ? ", told the colour between" : ""));
      TextModel model;
      model.Assign(u"abcdefg");
      model.ReserveColor(red);
      EXPECT_THROW(model.SetColorRuns(c.pos, told ? &Color::Black : nullptr, c.runs), std::out_of_range);
      for (int32_t i = 0; i < model.Length(); ++i) EXPECT_EQ(model.ColorAt(i), Color::Black) << "at " << i;
    }
  }
}

}  // namespace
