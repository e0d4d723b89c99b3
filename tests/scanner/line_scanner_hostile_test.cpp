// The line scanner on hostile lines: a million characters, surrogates, every
// code unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/lex.h"

namespace {

constexpr std::size_t kMillion = 1000000;

/// Scans line and checks the spans are well formed: within the line, in
/// increasing order, not overlapping.
std::vector<Lex::ints> scanChecked(const std::u16string& line) {
  Lex::LexAnalyser r;
  std::vector<Lex::ints> spans;
  EXPECT_EQ(r.Syntax(line.c_str(), spans), 0);
  int64_t end = 0;
  for (const auto& s : spans) {
    EXPECT_GE(s.length, 1);
    EXPECT_GT(s.start, end);
    end = int64_t{s.start} + s.length - 1;
    EXPECT_LE(end, static_cast<int64_t>(line.size()));
  }
  return spans;
}

std::u16string repeated(std::u16string_view piece, std::size_t total) {
  std::u16string out;
  out.reserve(total + piece.size());
  while (out.size() < total) out.append(piece);
  out.resize(total);
  return out;
}

TEST(LineScannerHostile, MillionCharacterLines) {
  // Statements without line breaks: every lexeme of the line is found.
  EXPECT_EQ(scanChecked(repeated(u"x = y + 1;", kMillion)).size(), kMillion / 10 * 6);

  EXPECT_TRUE(scanChecked(std::u16string(kMillion, u' ')).empty());
  // One word far beyond the lexeme limit: no span, the scan just stops.
  EXPECT_TRUE(scanChecked(u"a " + std::u16string(kMillion, u'b')).size() == 1);
  // Quoted texts side by side, and one longer than a lexeme may be.
  EXPECT_EQ(scanChecked(repeated(u"\"ab\"", kMillion)).size(), kMillion / 4);
  EXPECT_TRUE(scanChecked(u"\"" + std::u16string(kMillion, u' ')).empty());
  // A comment that never closes and one that closes at the very end.
  EXPECT_TRUE(scanChecked(u"/*" + std::u16string(kMillion, u'*')).empty());
  EXPECT_EQ(scanChecked(u"/*" + std::u16string(kMillion, u'x') + u"*/z").size(), 1u);
  // "e" joins numbers to anything after a digit, up to the lexeme limit.
  EXPECT_TRUE(scanChecked(repeated(u"1e", kMillion)).empty());
}

TEST(LineScannerHostile, Surrogates) {
  const std::u16string pair = u"\U0001F600";
  const std::u16string lone{char16_t(0xDC00)};
  // A surrogate of either half stops the scan outside quotes and comments,
  // and is carried whole inside them.
  EXPECT_EQ(scanChecked(u"a " + pair + u" b").size(), 1u);
  EXPECT_EQ(scanChecked(u"a " + lone).size(), 1u);
  const auto inQuote = scanChecked(u"\"" + pair + lone + u"\" z");
  ASSERT_EQ(inQuote.size(), 2u);
  EXPECT_EQ(inQuote[0].length, 5);
  EXPECT_EQ(scanChecked(u"/*" + repeated(pair + lone, kMillion) + u"*/w").size(), 1u);
  EXPECT_TRUE(scanChecked(repeated(pair, kMillion)).empty());
}

}  // namespace
