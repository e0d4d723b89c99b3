// Every stop of a source: the first where the file scanner stops, and the
// later ones where a scan that goes on after each stop finds them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scanner/stop_scanner.h"

namespace Lex {
void PrintTo(const SourceStop& s, std::ostream* os) {
  *os << "{" << static_cast<int>(s.reason) << " @" << s.offset << ".." << s.end << "}";
}
}  // namespace Lex

namespace {

using Lex::SourceStop;
using Lex::StopReason;
using namespace std::string_literals;

constexpr StopReason kStray = StopReason::StrayCharacter, kBang = StopReason::LoneBang,
                     kQuote = StopReason::UnclosedQuote, kComment = StopReason::UnclosedComment,
                     kLong = StopReason::TooLong;

struct Case {
  std::string source;
  std::vector<SourceStop> stops;
};

TEST(FindStops, GoesOnAfterEachStopByItsRule) {
  const std::string w81(81, 'w'), d81(81, '7'), q81(81, 'q');
  const Case cases[] = {
      {"int x; x = 1;", {}},
      {"a @ b # c", {{kStray, 2, 3}, {kStray, 6, 7}}},
      {"x = !y; z = !", {{kBang, 4, 5}, {kBang, 12, 13}}},
      {"x != y", {}},
      // A whole UTF-8 character is one stop; a byte that begins none is one each.
      {"\xEF\xBB\xBFint x;", {{kStray, 0, 3}}},
      {"a\xC3\xA9 b", {{kStray, 1, 3}}},
      {"\xFF\xFE;", {{kStray, 0, 1}, {kStray, 1, 2}}},
      {"\t;_.", {{kStray, 0, 1}, {kStray, 2, 3}, {kStray, 3, 4}}},
      // A lone CR is a stray character; CR LF is a line end.
      {"a\rb", {{kStray, 1, 2}}},
      {"a\r\nb", {}},
      // Over-long words and numbers: the scan goes on at the end of the run.
      {w81 + "9 @", {{kLong, 0, 82}, {kStray, 83, 84}}},
      {d81 + ".5x @", {{kLong, 0, 83}, {kStray, 85, 86}}},
      // An over-long quoted text: past its closing quote, on its line or later.
      {"\"" + q81 + "\" @", {{kLong, 0, 83}, {kStray, 84, 85}}},
      {"s = \"" + std::string(50, 'q') + "\n" + std::string(40, 'q') + "\" @", {{kLong, 4, 55}, {kStray, 98, 99}}},
      {"\"" + q81 + " never closed", {{kLong, 0, 95}}},
      // Comments over lines close where the file scanner closes them.
      {"x /* a\nb */ @", {{kStray, 12, 13}}},
      {"/*/ @ */ @", {{kStray, 9, 10}}},
      {"/* never\nclosed", {{kComment, 0, 8}}},
      {"x;\n/* open\n", {{kComment, 3, 10}}},
      // An unclosed quoted text runs to the end: nothing after it is a stop.
      {"a\n\"open\n@", {{kQuote, 2, 7}}},
      {"\"", {}},
      // A zero byte ends the scan, as it ends the file scanner's.
      {"a\0@"s, {}},
      {"@\0@"s, {{kStray, 0, 1}}},
      {"\"ab\0\" @"s, {{kQuote, 0, 7}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lex::FindStops(c.source), c.stops) << "source \"" << c.source << "\"";
  }
}

}  // namespace
