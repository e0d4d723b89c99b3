// The editor's scanning and searching helpers: byte offsets back to text
// places, the file scanner's listing placed in an editor's text, the line
// stops and their words, and search in a text box's characters.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "buffer_bytes.h"
#include "character_column.h"
#include "forms/char_classes.h"
#include "forms/rich_text_box.h"
#include "lexeme_scan.h"
#include "stop_notes.h"
#include "line_option.h"
#include "text_search.h"

namespace {

namespace fs = std::filesystem;
using Editor::TextPlace;
using Lex::StopReason;

// One BufferBytes answers the whole table, so a lookup must not depend on offsets arriving in
// rising order: the last case asks for offset 1 again after 99.
TEST(BufferBytes, EncodesAndMapsEveryOffsetToACharacterBoundary) {
  // a (1 byte), é (2), \n (1), 😀 (4, two units), x (1), a lone surrogate (3), y (1)
  const std::u16string text = u"a\u00e9\n\U0001F600x\xD800y";
  Editor::BufferBytes bytes(text);
  // A lone surrogate has no UTF-8 form, so U+FFFD stands in for it as EF BF BD. It still takes
  // three bytes, which is why y begins at offset 12.
  EXPECT_EQ(bytes.Bytes(), "a\xC3\xA9\n\xF0\x9F\x98\x80x\xEF\xBF\xBDy");
  // Positions count UTF-16 units and columns count characters. The emoji fills units 3 and 4, so x
  // is at position 5 but only in column 1 of its line. Offset 99 lies past the 13 bytes and gives
  // the end of the text.
  const struct {
    int64_t offset;
    TextPlace place;
  } cases[] = {
      {0, {0, 0, 0}},   {1, {1, 0, 1}},   {2, {2, 0, 2}},  // inside "é": the character after it
      {3, {2, 0, 2}},   {4, {3, 1, 0}},   {5, {5, 1, 1}},  // inside the emoji
      {8, {5, 1, 1}},   {9, {6, 1, 2}},   {12, {7, 1, 3}}, {13, {8, 1, 4}},
      {99, {8, 1, 4}},  {1, {1, 0, 1}},   // an earlier offset after a later one
  };
  for (const auto& c : cases) {
    const TextPlace got = bytes.PlaceOf(c.offset);
    EXPECT_EQ(got.position, c.place.position) << c.offset;
    EXPECT_EQ(got.line, c.place.line) << c.offset;
    EXPECT_EQ(got.column, c.place.column) << c.offset;
  }
}

/// A private temporary folder for one test, named in TMPDIR while it lives.
class ScanTextTest : public ::testing::Test {
 protected:
  // The folder's path is worked out before TMPDIR is changed, because temp_directory_path reads
  // that variable itself. The process id keeps test processes that run side by side out of each
  // other's folder.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("editor_scan_test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The old value is copied into a string at once, since the setenv below may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    ::setenv("TMPDIR", dir_.c_str(), 1);
  }
  // An empty saved_ is taken to mean that TMPDIR was not set, so the variable is removed again
  // instead of being left as an empty string.
  void TearDown() override {
    if (saved_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", saved_.c_str(), 1);
    }
    fs::remove_all(dir_);
  }
  // Checked after a scan to show that it left none of its temporary files behind, whether it
  // finished or was called off.
  bool folderEmpty() const { return fs::is_empty(dir_); }

  fs::path dir_;
  std::string saved_;
};

// A listing row reduced to what the tests compare. It owns its strings, start and end form a
// half-open range of UTF-16 units, and line and column count from zero. The defaulted comparison
// lets whole vectors be checked at once.
struct Row {
  std::string label;
  std::string text;
  int64_t start, end, line, column;
  bool operator==(const Row&) const = default;
};

// An unplaced row fails the test but is still copied, so the comparison that follows shows the
// whole listing.
std::vector<Row> rowsOf(const Editor::LexemeListing& listing) {
  std::vector<Row> out;
  for (const auto& r : listing.rows) {
    EXPECT_TRUE(r.placed) << r.label;
    out.push_back({std::string(r.label), r.text, r.start, r.end, r.line, r.column});
  }
  return out;
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Row. Without it a failed comparison would not print rows in this readable form.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.label << " '" << r.text << "' [" << r.start << "," << r.end << ") " << r.line << ":" << r.column;
}

TEST_F(ScanTextTest, ListsLexemesCommentsAndTheStrayCharacterWhereTheyStandInTheText) {
  // A comment, a quoted text over a line break with a two-byte letter in it,
  // and a stray letter outside the language that ends the scan.
  const std::u16string text = u"int x1;\n/* note */ x1 = \"h\u00e9\nllo\";\n\u00e9 y";
  const Editor::LexemeListing listing = Editor::ScanText(text);
  EXPECT_FALSE(listing.cancelled);
  const std::vector<Row> expected = {
      {"Slugebnoye slovo", "int", 0, 3, 0, 0},
      {"Identeficator", "x1", 4, 6, 0, 4},
      {"Razdelitel", ";", 6, 7, 0, 6},
      {"Kommentariy", "", 8, 18, 1, 0},
      {"Identeficator", "x1", 19, 21, 1, 11},
      {"Razdelitel", "=", 22, 23, 1, 14},
      {"Constanta", "h\xC3\xA9\nllo", 24, 32, 1, 16},
      {"Razdelitel", ";", 32, 33, 2, 4},
      {"Oshibka", "", 34, 35, 3, 0},
  };
  EXPECT_EQ(rowsOf(listing), expected);
  EXPECT_EQ(listing.stop.reason, StopReason::StrayCharacter);
  EXPECT_TRUE(listing.messages.empty());
  EXPECT_TRUE(folderEmpty());  // the source and the listing are gone
}

TEST_F(ScanTextTest, CarriageReturnsInTheTextCountAsTheScannerReadsThem) {
  // "\r\n" is one line end for the scanner but two characters of the text;
  // a lone "\r" is a stray byte.
  const Editor::LexemeListing listing = Editor::ScanText(u"a\r\nb\rc");
  const std::vector<Row> expected = {
      {"Identeficator", "a", 0, 1, 0, 0},
      {"Identeficator", "b", 3, 4, 1, 0},
      {"Oshibka", "", 4, 5, 1, 1},
  };
  EXPECT_EQ(rowsOf(listing), expected);
}

TEST_F(ScanTextTest, TheScansMessagesArePlacedWhereItStoppedAndNeverReachStandardError) {
  // One letter more than the 80 a word may hold.
  const std::u16string tooLong = u"x = " + std::u16string(81, u'a');
  const struct {
    const char* name;
    std::u16string text;
    std::string message;
    int64_t position, line, column;
  } cases[] = {
      {"unclosed comment", u"x;\n  /* open", "Ne zakritiy kommentariy", 5, 1, 2},
      {"unclosed quote", u"write(\"abc", "Ne zakritiye kavichki", 6, 0, 6},
      {"over-long word", tooLong, "Too long Identificator or Constant", 4, 0, 4},
  };
  for (const auto& c : cases) {
    // The capture encloses nothing but the scan, and it is closed before the first assertion that
    // can leave the test.
    testing::internal::CaptureStderr();
    const Editor::LexemeListing listing = Editor::ScanText(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    ASSERT_EQ(listing.messages.size(), 1u) << c.name;
    const Editor::ScanMessage& m = listing.messages[0];
    EXPECT_EQ(m.text, c.message) << c.name;
    EXPECT_TRUE(m.placed) << c.name;
    EXPECT_EQ(m.position, c.position) << c.name;
    EXPECT_EQ(m.line, c.line) << c.name;
    EXPECT_EQ(m.column, c.column) << c.name;
  }
  EXPECT_TRUE(folderEmpty());
}

/// UTF-8 of a stretch of UTF-16 text (no lone surrogates in it).
std::string utf8Of(std::u16string_view text) { return Editor::BufferBytes(text).Bytes(); }

// The property checked for each row: its range, cut out of the original text, must give back what
// the scanner recorded. Rows must also be non-empty, in order and free of overlap.
TEST_F(ScanTextTest, EveryPlacedRowCoversWhatTheScannerRecordedForIt) {
  // Texts put together from pieces of every kind, stray characters now and then.
  const std::u16string pieces[] = {u"int",   u"while", u"x1",     u"12.5", u" ",      u"\n",        u"\r\n",
                                   u";",     u"!=",    u"<=",     u"(",    u"\"a b\"", u"\"l1\r\nl2\"", u"\"\u00e9\"",
                                   u"/* c */", u"/*\n*/", u"/**/", u"\"\U0001F600\""};
  const std::u16string strays[] = {u"\u00e9", u".", u"\t", u"!", u"\"open", u"/* open", u"\U0001F600"};
  // The fixed seed makes every run build the same texts, so a round number in a failure can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    std::u16string text;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      // A stray can end the scan, so one comes up only about once in 30 pieces. More frequent
      // strays would leave much of the longer texts unread.
      text += random() % 30 == 0 ? strays[random() % std::size(strays)] : pieces[random() % std::size(pieces)];
      if (random() % 2 == 0) text += u' ';  // pieces that would join into one lexeme stay apart
    }
    const Editor::LexemeListing listing = Editor::ScanText(text);
    ASSERT_FALSE(listing.cancelled);
    int64_t previousEnd = 0;
    for (const auto& row : listing.rows) {
      ASSERT_TRUE(row.placed) << row.label;
      // These range checks are fatal because the view built below would otherwise reach outside
      // the text.
      ASSERT_LE(previousEnd, row.start) << row.label;
      ASSERT_LT(row.start, row.end) << row.label;
      ASSERT_LE(row.end, static_cast<int64_t>(text.size()));
      const std::u16string_view covered(text.data() + row.start, static_cast<std::size_t>(row.end - row.start));
      if (row.label == "Kommentariy") {
        EXPECT_TRUE(covered.starts_with(u"/*") && (covered.size() == 2 || covered.ends_with(u"*/"))) << round;
      } else if (row.label == "Oshibka") {
        // An error row covers exactly one character: one unit, or two when it is a surrogate pair
        // such as the emoji's.
        EXPECT_TRUE(covered.size() == 1 || (covered.size() == 2 && covered[0] >= 0xD800)) << round;
      } else if (covered.front() == u'"') {
        // If the row were a single quote, size() - 2 would wrap to a huge count. substr cuts that
        // back to the end and yields an empty string, so the size check below can still report the
        // failure.
        std::string inside = utf8Of(covered.substr(1, covered.size() - 2));
        // The scanner records "\r\n" as one "\n", so the carriage return is dropped before
        // comparing: "l1\r\nl2" becomes "l1\nl2". Each pass removes one, so the loop ends.
        for (std::size_t at; (at = inside.find("\r\n")) != std::string::npos;) inside.erase(at, 1);
        EXPECT_TRUE(covered.size() >= 2 && covered.back() == u'"') << round;
        EXPECT_EQ(inside, row.text) << round;
      } else {
        EXPECT_EQ(utf8Of(covered), row.text) << round;
      }
      previousEnd = row.end;
    }
  }
  EXPECT_TRUE(folderEmpty());
}

TEST_F(ScanTextTest, AByteOrderMarkStopsTheScanAtTheStartAndACalledOffScanEndsMarked) {
  const Editor::LexemeListing marked = Editor::ScanText(u"int x;", true);
  ASSERT_EQ(marked.rows.size(), 1u);
  EXPECT_EQ(marked.rows[0].label, "Oshibka");
  EXPECT_EQ(marked.rows[0].reason, "unexpected byte-order mark (U+FEFF)");
  EXPECT_EQ(marked.rows[0].line, 0);
  EXPECT_EQ(marked.rows[0].column, 0);
  EXPECT_EQ(marked.stop.offset, 0);

  std::u16string many;
  for (int i = 0; i < 20000; ++i) many += u"x = 1;\n";
  // The flag is already set when the scan begins, so the outcome does not hang on timing. A
  // cancelled scan hands back no rows at all rather than a partial listing.
  const std::atomic<bool> off{true};
  const Editor::LexemeListing cancelled = Editor::ScanText(many, false, &off);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.rows.empty());
  EXPECT_TRUE(folderEmpty());
}

TEST_F(ScanTextTest, AnEmptyTextListsNothing) {
  const Editor::LexemeListing listing = Editor::ScanText(u"");
  EXPECT_FALSE(listing.cancelled);
  EXPECT_TRUE(listing.rows.empty());
  EXPECT_TRUE(listing.messages.empty());
}

/// The notes of a text's stops, as the editor shows them.
std::vector<Editor::StopNote> notesOf(std::u16string_view text, bool byteOrderMark = false) {
  // The document is given its line count and carried over the lines before it is asked for its
  // stops.
  Analysis::StringLines lines(text);
  Analysis::Document document;
  document.reset(lines.lineCount());
  document.advance(lines, INT32_MAX);
  return Editor::DescribeStops(document.stops(lines), lines, byteOrderMark);
}

// Text() prints line and character column from one, while from and to count UTF-16 units from
// zero. In the first case '@' is unit 14, but the emoji before it takes two units, so it is
// character 13 and prints as 14. Without an emoji, '!' at unit 6 prints as 7.
TEST(StopNotes, EveryStopInTheWordsOfTheOneTableAtItsCharacterColumn) {
  const std::u16string tooLong = u"int " + std::u16string(81, u'v') + u" x";
  const struct {
    const char* name;
    std::u16string text;
    std::vector<std::string> notes;  // Text() of each
    std::vector<std::pair<int32_t, int32_t>> underlined;  // from, to of each
  } cases[] = {
      {"two strays on a line, after an emoji", u"s = \"\U0001F600\"; t = @ + _;",
       {"1:14: unexpected '@' (a lexeme begins with a letter (A to Z, a to z), a digit, a double quote, \"/*\" or a "
        "delimiter) [stray-character]",
        "1:18: unexpected '_' (a name is made of letters and digits only) [stray-character]"},
       {{14, 15}, {18, 19}}},
      {"lone bang, then an unclosed quote", u"if (a ! b)\nwrite(\"hi",
       {"1:7: lone '!' (only \"!=\" is a delimiter; \"not\" negates) [lone-bang]",
        "2:7: quoted text never closed (close the quoted text with a double quote) [unclosed-quote]"},
       {{6, 7}, {6, 9}}},
      {"over-long word", tooLong,
       {"1:5: word longer than 80 characters (a word, number or quoted text holds at most 80 characters) [too-long]"},
       {{4, 85}}},
      {"a comment over three lines is no stop", u"/* a\nb if\n*/ x", {}, {}},
      {"an unclosed comment is placed where it opens", u"x;\n  /* open\nstill",
       {"2:3: comment never closed (close the comment with \"*/\") [unclosed-comment]"}, {{2, 9}}},
  };
  for (const auto& c : cases) {
    const std::vector<Editor::StopNote> notes = notesOf(c.text);
    std::vector<std::string> texts;
    std::vector<std::pair<int32_t, int32_t>> underlined;
    for (const Editor::StopNote& n : notes) {
      texts.push_back(n.Text());
      underlined.emplace_back(n.from, n.to);
    }
    EXPECT_EQ(texts, c.notes) << c.name;
    EXPECT_EQ(underlined, c.underlined) << c.name;
  }
}

// A text saved after a byte-order mark: the file scanner stops at the mark
// first, then finds what it finds without one.
TEST(StopNotes, AByteOrderMarkIsTheFirstStopAndTheRestAreTheFileScannersOwn) {
  const std::u16string text = u"x = 1;\ny = @ . z;\n";
  const std::vector<Editor::StopNote> notes = notesOf(text, true);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].Text(), "1:1: unexpected byte-order mark (U+FEFF) (save the file as UTF-8 without a "
                             "byte-order mark) [stray-character]");
  EXPECT_TRUE(notes[0].inByteOrderMark);
  const std::vector<Lex::SourceStop> found = Lex::FindStops("\xEF\xBB\xBF" + utf8Of(text));
  ASSERT_EQ(found.size(), notes.size());
  Lex::LexAnalyser record;
  std::ostringstream listing, messages;
  record.Analyze("\xEF\xBB\xBF" + utf8Of(text), listing, messages);
  // FindStops goes on past the first stop, while the analyser records just the one it halted at.
  // The two must agree on that one.
  EXPECT_EQ(found[0].offset, record.stop.offset);
  const int64_t lineTwo = 3 + 7;  // the mark and "x = 1;\n"
  for (std::size_t i = 1; i < notes.size(); ++i) {
    EXPECT_EQ(found[i].reason, notes[i].reason) << i;
    EXPECT_EQ(found[i].offset, lineTwo + notes[i].from) << i;
    EXPECT_EQ(notes[i].line, 1) << i;
  }
}

/// The starts of the matches of pattern in text.
std::vector<int64_t> startsOf(const QString& text, const Editor::SearchPattern& pattern) {
  std::vector<int64_t> out;
  for (const Editor::Match& m : Editor::TextMatcher(pattern).FindAll(text).matches) out.push_back(m.start);
  return out;
}

TEST(TextSearch, FindsPlainTextWordsAndExpressionsWithOrWithoutCase) {
  const QString text = QStringLiteral("program a; Int int INT\nint a_b = a1 + a;\n\u00c9cole \u00e9cole");
  using P = Editor::SearchPattern;
  const struct {
    const char* name;
    P pattern;
    std::vector<int64_t> starts;
  } cases[] = {
      {"case folded", P{"int", false, false, false}, {11, 15, 19, 23}},
      {"case kept", P{"int", true, false, false}, {15, 23}},
      {"a anywhere", P{"a", true, false, false}, {5, 8, 27, 33, 38}},
      {"a as a word: not in program, a_b or a1", P{"a", true, true, false}, {8, 38}},
      {"folded beyond ASCII", P{"\u00e9cole", false, false, false}, {41, 47}},
      {"an expression", P{"a[0-9_]", true, false, true}, {27, 33}},
      {"an expression, whole words", P{"[a-z]+", true, true, true}, {0, 8, 15, 23, 38}},
      {"an expression over a line break", P{"INT\\nint", true, false, true}, {19}},
      {"empty matches are none", P{"x*", true, false, true}, {}},
      {"dot is no special in plain text", P{"a.", true, false, false}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(startsOf(text, c.pattern), c.starts) << c.name;
}

TEST(TextSearch, ABadExpressionSaysWhyAndTheLimitIsKept) {
  const Editor::TextMatcher bad(Editor::SearchPattern{"(a", true, false, true});
  EXPECT_FALSE(bad.Error().isEmpty());
  // The searched text contains "(a" literally, so the empty result shows that a bad expression is
  // not quietly searched for as plain text.
  EXPECT_TRUE(bad.FindAll(QStringLiteral("(a")).matches.empty());
  // Four matches are possible and three allowed; truncated tells the caller that the list is not
  // complete.
  const Editor::MatchList some = Editor::TextMatcher({"a", true, false, false}).FindAll(QStringLiteral("aaaa"), 3);
  EXPECT_EQ(some.matches.size(), 3u);
  EXPECT_TRUE(some.truncated);
}

TEST(TextSearch, AReplacementOfAnExpressionTakesItsGroups) {
  const QString text = QStringLiteral("x = max(a, b);");
  const Editor::TextMatcher matcher({"max\\((\\w+), (\\w+)\\)", true, false, true});
  const auto found = matcher.FindAll(text).matches;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(matcher.Replacement(text, found[0], QStringLiteral("max(\\2, \\1) \\\\ \\0")),
            QStringLiteral("max(b, a) \\ max(a, b)"));
  // With a plain pattern the replacement is taken literally, so "\1" stays as typed.
  const Editor::TextMatcher plain({"max(", true, false, false});
  EXPECT_EQ(plain.Replacement(text, plain.FindAll(text).matches.at(0), QStringLiteral("\\1")), QStringLiteral("\\1"));
}

// The caret's column kept from move to move and edit to edit is always the
// one counted from the line's start: random moves and edits over a text of
// emoji, CJK and line breaks.
TEST(CharacterColumns, FollowMovesAndEditsAsACountFromTheLineStartWould) {
  Forms::RichTextBox box;
  box.Text(u"ab\U0001F600c\n\u4E2D\U0001F601\U0001F602 x\n\nlast \U0001F603 line");
  Editor::CharacterColumns columns(box.Model());
  // The kept column is only right if every edit is reported to it. The subscription follows the
  // initial Text call, so columns starts from the finished text and hears just the edits made
  // below.
  box.Changed += [&columns](const Forms::TextChange& change) { columns.Changed(change); };
  const std::u16string pieces[] = {u"q", u"\U0001F604", u"\n", u"zz", u"\u00e9"};
  std::mt19937 random(11);
  // A position outside every surrogate pair, as a caret stands.
  const auto somewhere = [&] {
    // The added one lets the end of the text be chosen too. No character stands there, which is
    // why the length is tested before CharAt.
    int32_t pos = static_cast<int32_t>(random() % static_cast<unsigned>(box.TextLength() + 1));
    if (pos > 0 && pos < box.TextLength() && Forms::IsLowSurrogate(box.Model().CharAt(pos))) --pos;
    return pos;
  };
  for (int step = 0; step < 2000; ++step) {
    // About a third of the steps edit, half of them inserting and half deleting; the others only
    // move. Inserted or deleted line breaks also shift later text to another line.
    if (random() % 3 == 0) {
      const int32_t at = somewhere();
      if (random() % 2 == 0) {
        box.Select(at, 0);
        box.SelectedText(pieces[random() % std::size(pieces)]);
      } else if (at < box.TextLength()) {
        // An emoji is deleted as a whole pair. Together with the whole characters in pieces, this
        // keeps lone surrogates out of the text.
        const int32_t length = Forms::IsHighSurrogate(box.Model().CharAt(at)) ? 2 : 1;
        box.Select(at, length);
        box.SelectedText(u"");
      }
    }
    // Picked after the edit, since a deletion may have shortened the text below an earlier
    // position.
    const int32_t pos = somewhere();
    ASSERT_EQ(columns.Before(pos), Editor::CharactersBefore(box.Model(), pos)) << step;
  }
}

TEST(LinePosition, IsALineAndAnOptionalColumnFromOne) {
  using Editor::LinePosition;
  // A missing column means 1, but a colon must be followed by one. Zero, signs, spaces and
  // anything left over make the whole input invalid. Eighteen nines still fit a signed 64-bit
  // number, whose largest value is 9223372036854775807; nineteen do not.
  const struct {
    const char* text;
    std::optional<LinePosition> position;
  } cases[] = {
      {"12", LinePosition{12, 1}},
      {"3:7", LinePosition{3, 7}},
      {"999999999999999999", LinePosition{999999999999999999, 1}},
      {"0", std::nullopt},
      {"1:0", std::nullopt},
      {"", std::nullopt},
      {":4", std::nullopt},
      {"4:", std::nullopt},
      {"-1", std::nullopt},
      {"+2", std::nullopt},
      {"1:2:3", std::nullopt},
      {"1 ", std::nullopt},
      {"9999999999999999999", std::nullopt},  // would overflow
  };
  for (const auto& c : cases) EXPECT_EQ(Editor::ParseLinePosition(c.text), c.position) << c.text;
}

}  // namespace
