// The lexicon lookups, the lexeme buffers' limit and the two character fetchers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scanner/lex.h"
#include "scanner/lexicon.h"

namespace {

using Lex::LexAnalyser;

// Fills a record's narrow buffer and another record's 16-bit buffer with text
// through the records' own operations (one counter serves both buffers).
struct Filled {
  // Two records are needed because add and add2 advance the same len; in a single record, each
  // 16-bit character would land one place too far along.
  LexAnalyser narrow;
  LexAnalyser wide;
  explicit Filled(const std::string& text) {
    for (char c : text) {
      narrow.ch = c;
      narrow.add();
      wide.ch2 = static_cast<char16_t>(Lex::codeOf(c));
      wide.add2();
    }
  }
};

// Holds the index expected from the keyword lookup and from the delimiter lookup, with -1 for no
// match.
struct LookupCase {
  std::string text;
  int32_t keyword;
  int32_t delimiter;
};

TEST(Lexicon, LookupsAgreeInBothWidths) {
  // A match needs the whole text in the same case: "els" and "elsewhere" both miss "else" at 12,
  // and "=<" misses although "=" is at 15. The empty text matches nothing.
  const LookupCase cases[] = {
      {"program", 2, -1}, {"else", 12, -1}, {"and", 0, -1}, {"Program", -1, -1},
      {"els", -1, -1},    {"elsewhere", -1, -1}, {"", -1, -1}, {"<=", -1, 7},
      {"=", -1, 15},      {"!", -1, 16},    {",", -1, 17},  {"=<", -1, -1},
      {":", -1, -1},      {"{", -1, 0},     {"while", 6, -1},
  };
  for (const auto& c : cases) {
    const Filled f(c.text);
    EXPECT_EQ(f.narrow.isCC(), c.keyword) << c.text;
    EXPECT_EQ(f.wide.isCC2(), c.keyword) << c.text;
    EXPECT_EQ(f.narrow.isDC(), c.delimiter) << c.text;
    EXPECT_EQ(f.wide.isDC2(), c.delimiter) << c.text;
  }
}

// Besides checking the round trip, this rules out duplicate entries, since a repeated text could
// return only one of its two indices.
TEST(Lexicon, EveryEntryFindsItsOwnIndex) {
  for (int32_t i = 0; i < Lex::kKeywordCount; ++i) {
    const Filled f(Lex::CC[static_cast<std::size_t>(i)]);
    EXPECT_EQ(f.narrow.isCC(), i);
    EXPECT_EQ(f.wide.isCC2(), i);
  }
  for (int32_t i = 0; i < Lex::kDelimiterCount; ++i) {
    const Filled f(Lex::DC[static_cast<std::size_t>(i)]);
    EXPECT_EQ(f.narrow.isDC(), i);
    EXPECT_EQ(f.wide.isDC2(), i);
  }
}

TEST(Record, NewRecordIsEmpty) {
  LexAnalyser r;
  EXPECT_EQ(r.len, 0);
  EXPECT_EQ(r.ch, 0);
  for (int i = 0; i < Lex::kLexemeCapacity; ++i) {
    EXPECT_EQ(r.buf[i], 0);
    EXPECT_EQ(r.buf2[i], 0);
  }
  EXPECT_TRUE(r.lexemes.empty());
  EXPECT_TRUE(r.consts.empty());
  EXPECT_TRUE(r.idents.empty());
}

// The 81st character throws the integer 10 and changes nothing; a full buffer
// has no terminator and is still looked up by its length alone.
TEST(Record, BufferHoldsEightyCharacters) {
  LexAnalyser r;
  r.clear();
  r.ch = 'a';
  for (int i = 0; i < 80; ++i) r.add();
  EXPECT_EQ(r.len, 80);
  r.ch = 'b';
  // EXPECT_THROW checks only the type, so the value 10 needs a hand-written catch.
  try {
    r.add();
    FAIL() << "81st add did not throw";
  } catch (int e) {
    EXPECT_EQ(e, 10);
  }
  EXPECT_EQ(r.len, 80);
  // The length is passed explicitly because a full buffer has no zero to stop at.
  EXPECT_EQ(std::string(r.buf, 80), std::string(80, 'a'));
  EXPECT_EQ(r.isCC(), -1);
  EXPECT_EQ(r.isDC(), -1);
  r.clear();
  EXPECT_EQ(r.len, 0);
  // The last place must be zeroed too, not just the first.
  EXPECT_EQ(r.buf[79], 0);

  r.clear2();
  r.ch2 = u'x';
  for (int i = 0; i < 80; ++i) r.add2();
  r.ch2 = u'y';
  EXPECT_THROW(r.add2(), int);
  EXPECT_EQ(r.len, 80);
  EXPECT_EQ(r.buf2[79], u'x');
  EXPECT_EQ(r.isCC2(), -1);
  EXPECT_EQ(r.isDC2(), -1);
}

TEST(Record, ClearTouchesOnlyItsOwnBuffer) {
  LexAnalyser r;
  r.ch = 'q';
  r.add();
  r.ch2 = u'w';
  r.add2();
  r.clear2();
  EXPECT_EQ(r.buf[0], 'q');
  EXPECT_EQ(r.buf2[0], 0);
  r.clear();
  EXPECT_EQ(r.buf[0], 0);
}

TEST(Record, Gc2StopsAtTheEndOfTheLine) {
  LexAnalyser r;
  r.pos = 0;
  const char16_t two[] = u"ab";
  r.gc2(two);
  EXPECT_EQ(r.ch2, u'a');
  EXPECT_EQ(r.pos, 1);
  r.gc2(two);
  EXPECT_EQ(r.ch2, u'b');
  EXPECT_EQ(r.pos, 2);
  // At the end, gc2 keeps giving 0 and leaves pos at 2, so repeated fetches cannot walk past the
  // terminator.
  for (int i = 0; i < 3; ++i) {
    r.gc2(two);
    EXPECT_EQ(r.ch2, 0);
    EXPECT_EQ(r.pos, 2);
  }

  r.pos = 0;
  // A stale non-zero value shows that gc2 itself stores the 0.
  r.ch2 = u'z';
  r.gc2(u"");
  EXPECT_EQ(r.ch2, 0);
  EXPECT_EQ(r.pos, 0);

  const char16_t withZero[] = {u'x', 0, u'y', 0};
  r.pos = 1;
  r.gc2(withZero);  // the line ends at its first zero
  EXPECT_EQ(r.ch2, 0);
  EXPECT_EQ(r.pos, 1);
}

TEST(Record, GcReadsBytesAndJoinsCrLf) {
  LexAnalyser r;
  std::istringstream empty("");
  // Reading again at the end must still give 0.
  EXPECT_EQ(r.gc(empty), 0);
  EXPECT_EQ(r.gc(empty), 0);
  EXPECT_EQ(r.ch, 0);

  std::istringstream in(std::string("a \r\nb\r\xff", 7));
  // Seven bytes become six: the \r before \n is dropped, while the \r before \xff stays. Byte \xff
  // must not pass for the end of input, which is 0 here.
  std::string seen;
  while (r.gc(in) != 0) seen.push_back(r.ch);
  EXPECT_EQ(seen, std::string("a \nb\r\xff", 6));
  EXPECT_EQ(r.ch, 0);
}

}  // namespace
