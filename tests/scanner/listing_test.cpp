// The lexeme listing: the listing text, the constant and identifier tables and
// their text copies, and the read-back of recorded lexemes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "scanner/lex.h"

namespace {

using Lex::LexAnalyser;
using Lex::Lexeme;

/// Puts text into r's narrow buffer through the record's own operations.
void fill(LexAnalyser& r, const std::string& text) {
  r.clear();
  for (const char c : text) {
    r.ch = c;
    r.add();
  }
}

std::string listed(const Lexeme& t) {
  std::ostringstream s;
  s << t;
  return s.str();
}

/// The payload of the exception get throws for num, or "none".
std::string getError(LexAnalyser& r, int32_t num) {
  try {
    r.get(num);
  } catch (const char* e) {
    return e;
  }
  return "none";
}

TEST(Listing, TextOfALexeme) {
  EXPECT_EQ(listed(Lexeme(Lex::LT_DELIMITER, "<=", 0, 0)), " <= type 2");
  EXPECT_EQ(listed(Lexeme(Lex::LT_IDENT, "x1", 0, 0)), " x1 type 4");
  EXPECT_EQ(listed(Lexeme(Lex::LT_CONSTANT, "", 0, 0)), "  type 3");
  // Appends to what the stream holds and leaves it usable.
  std::ostringstream s;
  s << "Constanta" << Lexeme(Lex::LT_CONSTANT, "3.14", 7, 9) << '|';
  EXPECT_EQ(s.str(), "Constanta 3.14 type 3|");
}

TEST(Listing, ConstantsGetAnEntryEach) {
  LexAnalyser r;
  fill(r, "42");
  EXPECT_EQ(r.AddConstant(), 1);
  EXPECT_EQ(r.AddConstant(), 2);
  fill(r, "");
  EXPECT_EQ(r.AddConstant(), 3);
  ASSERT_EQ(r.consts.size(), 3u);
  EXPECT_STREQ(r.consts[0], "42");
  EXPECT_STREQ(r.consts[1], "42");
  EXPECT_NE(r.consts[0], r.consts[1]);  // a copy of its own
  EXPECT_STREQ(r.consts[2], "");
  EXPECT_EQ(r.len, 0);  // the buffer is left as it was
}

TEST(Listing, IdentifiersAreFoundOrAdded) {
  LexAnalyser r;
  const std::pair<std::string, int32_t> steps[] = {
      {"alpha", 0}, {"beta", 1}, {"alpha", 0}, {"Alpha", 2}, {"alph", 3}, {"alphas", 4},
      {"beta", 1},  {"Alpha", 2}};
  for (const auto& [text, entry] : steps) {
    fill(r, text);
    EXPECT_EQ(r.AddIdent(), entry) << text;
    EXPECT_EQ(std::string(r.buf, static_cast<std::size_t>(r.len)), text);  // unchanged
  }
  ASSERT_EQ(r.idents.size(), 5u);
  const char* expected[] = {"alpha", "beta", "Alpha", "alph", "alphas"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_STREQ(r.idents[i], expected[i]) << i;
  fill(r, "other");  // a later buffer text does not reach the copies
  EXPECT_STREQ(r.idents[0], "alpha");
}

// A full buffer holds no terminator: the copy takes exactly len characters even
// when the bytes behind the buffer are not zero.
TEST(Listing, FullBufferIsCopiedWhole) {
  LexAnalyser r;
  std::fill(std::begin(r.buf2), std::end(r.buf2), u'\x4141');
  const std::string text(80, 'w');
  fill(r, text);
  ASSERT_EQ(r.len, 80);
  r.AddIdent();
  r.AddConstant();
  EXPECT_EQ(std::strlen(r.idents[0]), 80u);
  EXPECT_EQ(r.idents[0], text);
  EXPECT_EQ(std::strlen(r.consts[0]), 80u);
  EXPECT_EQ(r.consts[0], text);
  fill(r, text);  // found again, not added
  EXPECT_EQ(r.AddIdent(), 0);
}

// Appending never moves an earlier text, however many entries follow.
TEST(Listing, TextsNeverMove) {
  LexAnalyser r;
  std::vector<const char*> first;
  for (int i = 0; i < 5000; ++i) {
    fill(r, "v" + std::to_string(i));
    r.AddIdent();
    r.AddConstant();
    if (i < 3) {
      first.push_back(r.idents.back());
      first.push_back(r.consts.back());
    }
  }
  ASSERT_EQ(r.idents.size(), 5000u);
  ASSERT_EQ(r.consts.size(), 5000u);
  for (int i = 0; i < 3; ++i) {
    const std::string text = "v" + std::to_string(i);
    EXPECT_EQ(r.idents[static_cast<std::size_t>(i)], first[2 * i]);
    EXPECT_EQ(r.consts[static_cast<std::size_t>(i)], first[2 * i + 1]);
    EXPECT_EQ(r.idents[static_cast<std::size_t>(i)], text);
    EXPECT_EQ(r.consts[static_cast<std::size_t>(i)], text);
  }
  EXPECT_STREQ(r.idents[4999], "v4999");
}

TEST(Listing, GetReadsBackWithinTheList) {
  LexAnalyser r;
  for (const int32_t num : {0, 1, -1}) EXPECT_EQ(getError(r, num), "error") << num;

  r.lexemes.emplace_back(Lex::LT_KEYWORD, "program", 0, 0);
  r.lexemes.emplace_back(Lex::LT_IDENT, "x", 0, 0);
  EXPECT_EQ(r.get(0).get_type(), Lex::LT_KEYWORD);
  EXPECT_STREQ(r.get(0).get_value(), "program");
  EXPECT_STREQ(r.get(1).get_value(), "x");
  for (const int32_t num : {2, -1, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(getError(r, num), "error") << num;
  }
  EXPECT_EQ(r.lexemes.size(), 2u);
}

}  // namespace
