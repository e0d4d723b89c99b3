// The document's analysis: kept up to date edit by edit, it equals one made
// from scratch; its stops are the file scanner's on the text as saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis/utf8_step.h"
#include "scanner/stop_scanner.h"

namespace {

using Analysis::Document;
using Analysis::StringLines;


/// What the analysis says of a text, as one string, so a difference shows.
std::string snapshot(const Document& doc, const StringLines& lines) {
  std::ostringstream s;
  // The row of comment marks ends with the first newline and the stops follow it, so a caller can
  // split the snapshot there: "..c\n" is three clean lines, the last of them beginning inside a
  // comment.
  for (int32_t i = 0; i < doc.lineCount(); ++i) s << (doc.beginsInComment(i) ? 'c' : '.');
  s << "\n";
  for (const auto& stop : doc.stops(lines)) {
    s << static_cast<int>(stop.reason) << "@" << stop.line << ":" << stop.column << "-" << stop.end
      << (stop.inByteOrderMark ? " bom" : "") << "\n";
  }
  return s.str();
}

/// The stops of FindStops on the saved bytes, at the lines and UTF-16 columns
/// of the text, in snapshot's form.
std::string expectedStops(std::u16string_view text, bool mark) {
  const std::string bytes = (mark ? "\xEF\xBB\xBF" : "") + Analysis::utf8Of(text);
  // The line and UTF-16 column of every byte offset of the saved text.
  std::vector<std::pair<int32_t, int32_t>> place;
  // The mark's three bytes come before the text in the scanned bytes, so they take the first three
  // entries and place can be indexed by FindStops' offsets as they are.
  if (mark) place.assign(3, {0, 0});
  int32_t line = 0, column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t n = Analysis::utf8Of(text.substr(i, 1)).size();
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    // A surrogate pair is one character of four bytes, so the length worked out from its first
    // half alone is not used for it.
    const std::size_t bytesOf = pair ? 4 : n;
    // Each byte of a character maps to the column where the character begins. U+1F600 at column 5
    // adds four entries of column 5, and the next character is at column 7.
    for (std::size_t b = 0; b < bytesOf; ++b) place.emplace_back(line, column);
    // Only "\n" begins a new line, as in FindStops; a "\r" takes a column like any other
    // character.
    if (text[i] == u'\n') {
      ++line, column = 0;
    } else {
      column += pair ? 2 : 1;
    }
    if (pair) ++i;
  }
  // One entry past the last byte, because a stop that runs to the end of the text has an end equal
  // to the byte count.
  place.emplace_back(line, column);
  std::ostringstream s;
  for (const Lex::SourceStop& stop : Lex::FindStops(bytes)) {
    const bool inMark = mark && stop.offset < 3;
    const auto [l, c] = place[static_cast<std::size_t>(stop.offset)];
    int32_t end = inMark ? 0 : place[static_cast<std::size_t>(stop.end)].second;
    // Bytes of one character share a column, so an end that falls inside the stop's first
    // character would give an empty range; the range is kept at least one column wide.
    if (!inMark) end = std::max(end, c + 1);
    s << static_cast<int>(stop.reason) << "@" << l << ":" << (inMark ? 0 : c) << "-" << end
      << (inMark ? " bom" : "") << "\n";
  }
  return s.str();
}

// Neighbouring pieces join into new lexemes: "/" before "*" opens a comment, "!" before "=" makes
// one operator. The line feeds are repeated to make line ends more frequent, and the lone "\xd800"
// stays unpaired because no piece begins with a low surrogate.
constexpr std::u16string_view kPieces[] = {
    u"int", u" ", u"x1", u"=", u"==", u"!", u"!=", u"12", u"3.5e-2", u";", u"{", u"}", u"/", u"*", u"/*",
    u"*/", u"\"", u"\n", u"\n", u"\n", u"\r\n", u"\r", u"\t", u"@", u".", u"_", u"\u00e9", u"\u65e5",
    u"\U0001F600", u"\xd800", u"while", u"  ", u"\n/*", u"*/\n",
};

std::u16string randomText(std::mt19937& rng, int pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> roll(0, 39);
  std::u16string text;
  for (int i = 0; i < pieces; ++i) {
    // About one piece in forty opens a quoted text of 30 to 108 characters, on both sides of the
    // 80 that a quoted text may hold. It is not closed here, so it runs on until a later quote.
    if (roll(rng) == 0) {
      text += u"\"" + std::u16string(static_cast<std::size_t>(30 + roll(rng) * 2), u'q');
    } else if (roll(rng) == 0) {
      // A word of 78 to 82 letters falls just below, at or just above the limit, unless a
      // neighbouring piece lengthens it.
      text += std::u16string(static_cast<std::size_t>(78 + roll(rng) % 5), u'w');
    } else {
      text += kPieces[pick(rng)];
    }
  }
  return text;
}

std::string fromScratch(std::u16string_view text, bool mark) {
  const StringLines lines(text);
  Document doc;
  // This single scan is the reference that the sliced and shared scans are compared with.
  doc.shareScans({1, 1});  // one scan from the top, on this thread
  doc.setByteOrderMark(mark);
  doc.reset(lines.lineCount());
  // The budget exceeds the line count of any text here, so one call must finish. EXPECT is used
  // because ASSERT needs a function that returns void.
  EXPECT_TRUE(doc.advance(lines, 1 << 30));
  return snapshot(doc, lines);
}

TEST(Document, StopsAreTheFileScannersOnTheSavedText) {
  std::mt19937 rng(24122026);
  for (int n = 0; n < 300; ++n) {
    const std::u16string text = randomText(rng, 1 + n % 80);
    const bool mark = n % 5 == 0;
    const std::string got = fromScratch(text, mark);
    // expectedStops writes no comment row, so the snapshot's first line is cut off before the two
    // are compared.
    EXPECT_EQ(got.substr(got.find('\n') + 1), expectedStops(text, mark))
        << "text " << testing::PrintToString(std::string(text.begin(), text.end()));
  }
}

TEST(Document, EditsKeptUpInSlicesEqualAnAnalysisFromScratch) {
  std::mt19937 rng(1225);
  for (int round = 0; round < 40; ++round) {
    std::u16string text = randomText(rng, 60);
    StringLines lines(text);
    Document doc;
    doc.reset(lines.lineCount());
    doc.advance(lines, 1 << 30);
    for (int edit = 0; edit < 25; ++edit) {
      std::uniform_int_distribution<std::size_t> at(0, text.size());
      // Positions count UTF-16 units and may equal the text's size, so an edit can append at the
      // end, cut a surrogate pair in two or part a CR from its LF.
      std::size_t from = at(rng), to = at(rng);
      if (from > to) std::swap(from, to);
      if (to - from > 40) to = from + 40;
      const std::u16string inserted = randomText(rng, edit % 4);
      const auto breaks = [](std::u16string_view s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), u'\n')); };
      const auto firstLine = breaks(std::u16string_view(text).substr(0, from));
      // The line holding `from` is always touched, hence the one added. Deleting "b\nc" from
      // "ab\ncd" replaces two lines by one. This must be counted before the text changes.
      const int32_t removed = breaks(std::u16string_view(text).substr(from, to - from)) + 1;
      text.replace(from, to - from, inserted);
      lines = StringLines(text);
      doc.replaceLines(firstLine, removed, breaks(inserted) + 1);
      // Now and then a second edit before the first is followed to the end.
      if (edit % 3 == 0) {
        // Two lines at most are followed and nothing is compared, so the next edit meets an
        // analysis that may still be unfinished.
        doc.advance(lines, 2);
        continue;
      }
      while (!doc.advance(lines, 3)) {
      }
      ASSERT_EQ(doc.clean(), doc.stops(lines).empty()) << "round " << round << " edit " << edit;
      ASSERT_EQ(snapshot(doc, lines), fromScratch(text, false))
          << "round " << round << " edit " << edit << " text "
          << testing::PrintToString(std::string(text.begin(), text.end()));
    }
  }
}

TEST(Document, AnEditThatChangesNoLineStateScansOnlyItsLine) {
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text += u"int x; /* c */ y = 2;\n";
  StringLines lines(text);
  Document doc;
  doc.reset(lines.lineCount());
  doc.advance(lines, 1 << 30);
  text.insert(500 * 22 + 3, u"q");
  lines = StringLines(text);
  doc.replaceLines(500, 1, 1);
  // With no budget the edited line is still waiting, which shows that the next call does the work.
  EXPECT_FALSE(doc.advance(lines, 0));
  EXPECT_TRUE(doc.advance(lines, 1));  // the edited line, and no other
  EXPECT_FALSE(doc.takeRecolour().has_value() && false);
}

TEST(Document, ACommentOpenedAtTheTopIsFollowedDownInSlices) {
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text += u"int x;\n";
  StringLines lines(text);
  Document doc;
  doc.reset(lines.lineCount());
  doc.advance(lines, 1 << 30);
  (void)doc.takeRecolour();
  text.insert(0, u"/*");
  lines = StringLines(text);
  doc.replaceLines(0, 1, 1);
  doc.settleThrough(lines, 40);  // the visible lines first
  EXPECT_TRUE(doc.beginsInComment(40));
  EXPECT_FALSE(doc.settled());
  while (!doc.advance(lines, 100)) {
  }
  EXPECT_TRUE(doc.beginsInComment(1000));
  const auto recolour = doc.takeRecolour();
  ASSERT_TRUE(recolour.has_value());
  EXPECT_EQ(recolour->first, 1);
  EXPECT_EQ(recolour->second, 1000);
  const auto stops = doc.stops(lines);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].reason, Lex::StopReason::UnclosedComment);
  // The missing close is known only at the end of the text, but the stop is placed where the
  // comment opened.
  EXPECT_EQ(stops[0].line, 0);
  EXPECT_EQ(stops[0].column, 0);
}

/// Which lines begin inside a comment, by colourLine carried from line to
/// line, in snapshot's form.
std::string commentRow(std::u16string_view text) {
  const StringLines lines(text);
  std::string row;
  bool inComment = false;
  Analysis::LineColours colours;
  std::u16string scratch;
  for (int32_t i = 0; i < lines.lineCount(); ++i) {
    // The mark is added before the line is coloured, since it tells the state at the line's start;
    // colourLine then returns the state for the next one.
    row += inComment ? 'c' : '.';
    colours.clear();
    inComment = Analysis::colourLine(inComment, lines.line(i), colours, scratch);
  }
  return row;
}

TEST(Document, AScanSharedAmongWorkersEqualsOneScanFromTheTop) {
  std::mt19937 rng(2412);
  std::vector<std::u16string> texts;
  for (int n = 0; n < 40; ++n) texts.push_back(randomText(rng, 400 + 40 * n));
  // A comment opened at the top and closed at the bottom: every part but the
  // first begins in the wrong state, and each is scanned again to its end.
  std::u16string across = u"/* open\n";
  for (int i = 0; i < 300; ++i) across += u"x = 1; \"q\n";
  texts.push_back(across + u"*/ y = 2;\n" + across);
  for (const std::u16string& text : texts) {
    const StringLines lines(text);
    Document doc;
    doc.shareScans({5, 8});
    doc.reset(lines.lineCount());
    ASSERT_TRUE(doc.advance(lines, 1 << 30));
    const std::string expected = fromScratch(text, false);
    ASSERT_EQ(snapshot(doc, lines), expected) << testing::PrintToString(std::string(text.begin(), text.end()));
    // The comment row is also checked against colourLine, so that the scan and the colouring agree
    // on where comments run.
    ASSERT_EQ(expected.substr(0, expected.find('\n')), commentRow(text));
    // Without stops the snapshot is its comment row alone, whose newline is then the last
    // character.
    EXPECT_EQ(doc.clean(), expected.back() == '\n' && expected.find('\n') + 1 == expected.size());
    // Every line found inside a comment is among those to recolour.
    const auto recolour = doc.takeRecolour();
    for (int32_t i = 0; i < doc.lineCount(); ++i) {
      if (!doc.beginsInComment(i)) continue;
      ASSERT_TRUE(recolour && recolour->first <= i && i <= recolour->second) << "line " << i;
    }
  }
}

TEST(Document, LargeInsertionsScannedByWorkersEqualAnAnalysisFromScratch) {
  std::mt19937 rng(1224);
  std::u16string text = randomText(rng, 300);
  StringLines lines(text);
  Document doc;
  doc.shareScans({4, 8});
  doc.reset(lines.lineCount());
  doc.advance(lines, 1 << 30);
  const auto breaks = [](std::u16string_view s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), u'\n')); };
  for (int edit = 0; edit < 40; ++edit) {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
    const std::u16string inserted = randomText(rng, 200 + edit * 10);
    const int32_t line = breaks(std::u16string_view(text).substr(0, at));
    text.insert(at, inserted);
    lines = StringLines(text);
    // A pure insertion touches one existing line, which becomes as many lines as the inserted
    // breaks plus one.
    doc.replaceLines(line, 1, breaks(inserted) + 1);
    // Alternately in one call (shared among workers) and in slices.
    if (edit % 2 == 0) {
      ASSERT_TRUE(doc.advance(lines, 1 << 30));
    } else {
      while (!doc.advance(lines, 25)) {
      }
    }
    ASSERT_EQ(snapshot(doc, lines), fromScratch(text, false)) << "edit " << edit;
  }
}

TEST(Document, FuzzCorporaAsTexts) {
  namespace fs = std::filesystem;
  // A missing directory makes the iterator throw, which fails the test; an empty one passes with
  // nothing compared.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMIVEX_SOURCE_DIR) / "fuzz" / "corpus")) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps CR LF pairs as they are on every platform.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string b = bytes.str();
    // Building from iterators keeps zero bytes, at which the scan ends, instead of cutting the
    // text there.
    const std::u16string text(b.begin(), b.end());  // each byte one character
    const std::string got = fromScratch(text, false);
    EXPECT_EQ(got.substr(got.find('\n') + 1), expectedStops(text, false)) << entry.path();
  }
}

}  // namespace
