// The line scanner: a table of lines and the spans each must yield.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/lex.h"

namespace {

using Lex::ints;
using Lex::LT_CONSTANT;
using Lex::LT_DELIMITER;
using Lex::LT_IDENT;
using Lex::LT_KEYWORD;

constexpr int32_t K = LT_KEYWORD, D = LT_DELIMITER, C = LT_CONSTANT, I = LT_IDENT;

// Renders spans as text so that a failed comparison prints both lists readably; {9,9,9} followed
// by {-1,-2,-3} gives "(9,9,9)(-1,-2,-3)". An empty list becomes "none", which no span can
// produce.
std::string show(const std::vector<ints>& spans) {
  std::string out;
  for (const auto& s : spans) {
    out += "(" + std::to_string(s.length) + "," + std::to_string(s.start) + "," +
           std::to_string(s.kind) + ")";
  }
  return out.empty() ? "none" : out;
}

// Uses a new record for each call, so no case depends on an earlier one. The line is passed as a
// zero-terminated pointer, so text after an embedded zero is not scanned. Syntax must return 0
// even when the scan stops early, which shows only as missing spans.
std::vector<ints> scan(const std::u16string& line) {
  Lex::LexAnalyser r;
  std::vector<ints> spans;
  EXPECT_EQ(r.Syntax(line.c_str(), spans), 0);
  return spans;
}

// Starts count from 1 and lengths are in UTF-16 code units: in "x = 12;" the number is {2, 5, C},
// and a surrogate pair counts as two.
struct LineCase {
  const char* name;
  std::u16string line;
  std::vector<ints> spans;  // (length, start, kind)
};

// GoogleTest finds this by argument type and prints the case name instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineScanner : public testing::TestWithParam<LineCase> {};

TEST_P(LineScanner, YieldsSpans) {
  const auto& c = GetParam();
  EXPECT_EQ(show(scan(c.line)), show(c.spans));
}

std::u16string repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// A quoted span includes its quotes, but the limit of 80 counts only the text inside, so 80
// characters give length 82. An unclosed quote runs to the end of the line, linefeeds included.
// Comments yield no span. A lowercase e right after a number joins it, with an optional sign:
// "3.5e-2" is one constant of 6, and "2else" splits into "2e" and "lse". An overlong lexeme or a
// character outside the alphabet ends the scan, keeping the spans found before it.
const LineCase kLines[] = {
    {"empty", u"", {}},
    {"blanks", u"    ", {}},
    {"relational", u"a<=b", {{1, 1, I}, {2, 2, D}, {1, 4, I}}},
    {"assignment", u"x = 12;", {{1, 1, I}, {1, 3, D}, {2, 5, C}, {1, 7, D}}},
    {"exponent", u"real r = 3.5e-2;", {{4, 1, K}, {1, 6, I}, {1, 8, D}, {6, 10, C}, {1, 16, D}}},
    {"points", u"1.2.3", {{5, 1, C}}},
    {"capital_e", u"1E5", {{1, 1, C}, {2, 2, I}}},
    {"e_then_word", u"2else", {{2, 1, C}, {3, 3, I}}},
    {"number_then_word", u"12abc", {{2, 1, C}, {3, 3, I}}},
    {"sign_only_after_e", u"1e+2-3", {{4, 1, C}, {1, 5, D}, {1, 6, C}}},
    {"minus_number", u"-5", {{1, 1, D}, {1, 2, C}}},
    {"delim_at_end", u"a=", {{1, 1, I}, {1, 2, D}}},
    {"keyword_line", u"int x;", {{3, 1, K}, {1, 5, I}, {1, 6, D}}},
    {"word_with_digits", u"abc123", {{6, 1, I}}},
    {"keyword_prefix", u"int2", {{4, 1, I}}},
    {"case_sensitive", u"If", {{2, 1, I}}},
    {"every_keyword",
     u"and not program int real if while do read write break or else",
     {{3, 1, K}, {3, 5, K}, {7, 9, K}, {3, 17, K}, {4, 21, K}, {2, 26, K}, {5, 29, K},
      {2, 35, K}, {4, 38, K}, {5, 43, K}, {5, 49, K}, {2, 55, K}, {4, 58, K}}},
    {"every_delimiter", u"{}();+-<=>=!===*/><=,",
     {{1, 1, D}, {1, 2, D}, {1, 3, D}, {1, 4, D}, {1, 5, D}, {1, 6, D}, {1, 7, D},
      {2, 8, D}, {2, 10, D}, {2, 12, D}, {2, 14, D}, {1, 16, D}, {1, 17, D}, {1, 18, D},
      {2, 19, D}, {1, 21, D}}},
    {"reversed_relational", u"=<", {{1, 1, D}, {1, 2, D}}},
    {"quoted", u"a \"hello\" b", {{1, 1, I}, {7, 3, C}, {1, 11, I}}},
    {"empty_quote", u"\"\"", {{2, 1, C}}},
    {"backslash_no_escape", u"\"a\\\"b", {{4, 1, C}, {1, 5, I}}},
    {"unclosed_quote", u"x = \"abc", {{1, 1, I}, {1, 3, D}, {4, 5, C}}},
    {"lone_quote", u"\"", {{1, 1, C}}},
    {"quote_then_linefeed", u"a \"\nb c", {{1, 1, I}, {5, 3, C}}},
    {"quote_ends_at_linefeed", u"\"ab\ncd", {{6, 1, C}}},
    {"comment", u"/* c */ x", {{1, 9, I}}},
    {"empty_comment", u"/**/y", {{1, 5, I}}},
    {"unclosed_comment", u"x /* open", {{1, 1, I}}},
    {"opening_star_never_closes", u"/*/", {}},
    {"comment_then_more", u"a/*x*/+1", {{1, 1, I}, {1, 7, D}, {1, 8, C}}},
    {"slash", u"a / b", {{1, 1, I}, {1, 3, D}, {1, 5, I}}},
    {"double_slash", u"a//b", {{1, 1, I}, {1, 2, D}, {1, 3, D}, {1, 4, I}}},
    {"lone_bang", u"a !x", {{1, 1, I}}},
    {"bang_at_end", u"a !", {{1, 1, I}}},
    {"not_equal", u"a != b", {{1, 1, I}, {2, 3, D}, {1, 6, I}}},
    {"tab_stops", u"a\tb", {{1, 1, I}}},
    {"cr_stops", u"a\rb", {{1, 1, I}}},
    {"point_stops", u"a.b", {{1, 1, I}}},
    {"leading_point", u".5", {}},
    {"underscore_stops", u"a_b", {{1, 1, I}}},
    {"accented_letter_stops", u"ab\u00e9c d", {{2, 1, I}}},
    {"cyrillic_stops", u"x \u0436", {{1, 1, I}}},
    {"surrogate_pair_stops", u"x \U0001F600 y", {{1, 1, I}}},
    {"lone_surrogate_stops", std::u16string{u'a', u' ', char16_t(0xD800), u'b'}, {{1, 1, I}}},
    {"high_code_in_quote", u"\"\u00e9\U0001F600\"", {{5, 1, C}}},
    {"high_code_in_comment", u"/*\uffff*/k", {{1, 6, I}}},
    {"linefeed_separates", u"x\ny", {{1, 1, I}, {1, 3, I}}},
    {"zero_ends_line", std::u16string{u'a', 0, u'b'}, {{1, 1, I}}},
    {"ident_80", repeat(u'a', 80), {{80, 1, I}}},
    {"ident_81", u"x " + repeat(u'a', 81) + u" y", {{1, 1, I}}},
    {"number_81", u"x " + repeat(u'7', 81), {{1, 1, I}}},
    {"quote_80", u"\"" + repeat(u'q', 80) + u"\" z", {{82, 1, C}, {1, 84, I}}},
    {"quote_81", u"x \"" + repeat(u'q', 81) + u"\"", {{1, 1, I}}},
};

// The case name becomes part of the test name, so names in the table must be unique.
INSTANTIATE_TEST_SUITE_P(Table, LineScanner, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Syntax appends to the caller's list without clearing it. The two entries already there hold
// values no scan would give, so any change to them would show.
TEST(LineScannerList, EarlierRecordsStayAndNewSpansFollow) {
  Lex::LexAnalyser r;
  std::vector<ints> spans{{9, 9, 9}, {-1, -2, -3}};
  r.Syntax(u"if x", spans);
  EXPECT_EQ(show(spans), show({{9, 9, 9}, {-1, -2, -3}, {2, 1, K}, {1, 4, I}}));
}

// A record scanned before starts afresh: pos, the buffer and the state are reset.
TEST(LineScannerList, ReusedRecordStartsAfresh) {
  Lex::LexAnalyser r;
  std::vector<ints> first;
  // This scan breaks off on the 81st letter, leaving 80 characters collected. Without a reset, the
  // "b" below would itself be the 81st and yield no span.
  r.Syntax((u"x " + repeat(u'a', 81)).c_str(), first);
  std::vector<ints> second;
  r.Syntax(u"b", second);
  EXPECT_EQ(show(second), show({{1, 1, I}}));
}

// The counter is 32 bits wide because a 16-bit one would wrap to 0 after 0xFFFF and never end the
// loop. It starts at 1 since a zero would end the line.
TEST(LineScannerList, EveryCodeUnitIsHandled) {
  // Each code unit between two identifiers: the scan never fails, and a span
  // never reaches past the line.
  for (char32_t u = 1; u <= 0xFFFF; ++u) {
    const std::u16string line{u'a', static_cast<char16_t>(u), u'b'};
    for (const auto& s : scan(line)) {
      ASSERT_GE(s.length, 1);
      ASSERT_GE(s.start, 1);
      // The last unit of a span is start + length - 1. With a quote in the middle, the span {2, 2,
      // C} ends at 2 + 2 - 1 = 3, exactly the line's length. ASSERT ends the test at the first bad
      // span, so one fault does not repeat for thousands of code units.
      ASSERT_LE(s.start + s.length - 1, 3) << static_cast<uint32_t>(u);
    }
  }
}

}  // namespace
