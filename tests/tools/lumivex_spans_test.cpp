// lumivex-spans as a user runs it: each line's spans, with comments across
// lines or each line on its own, where a line's scan stopped, and the one
// description of that output in --help, the README and the manual page.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/tools/tool_test.h"

namespace {

using ToolTesting::Outcome;
using ToolTesting::readFile;

class Spans : public ToolTesting::ToolTest {
 protected:
  Spans() : ToolTest(LUMIVEX_SPANS_PATH) {}
};

/// text with every run of blanks and line ends made one space.
std::string squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Each line that stopped early says where (its column, from 1) and why, line
// by line and with comments across lines alike.
TEST_F(Spans, EachLineSaysWhereItsScanStopped) {
  struct Case {
    const char* line;
    const char* shown;
    const char* acrossLines = nullptr;  ///< what the default prints, when it differs
  };
  const Case cases[] = {
      {"int x;", "1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ;"},
      {"a ! b", "1: identifier(1,1) a stop(3) lone-bang"},
      {"x = 1\t;", "1: identifier(1,1) x delimiter(1,3) = constant(1,5) 1 stop(6) stray-character"},
      {"y /* open", "1: identifier(1,1) y stop(3) unclosed-comment",
       "1: identifier(1,1) y comment(7,3) /* open stop(3) unclosed-comment"},
      {"write(\"open", "1: keyword(5,1) write delimiter(1,6) ( constant(5,7) \"open stop(7) unclosed-quote"},
      {"n_1", "1: identifier(1,1) n stop(2) stray-character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    write("one.lum", std::string(c.line) + "\n");
    const Outcome r = run("--line-by-line " + q("one.lum"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(c.shown) + "\n");
    EXPECT_EQ(run(q("one.lum")).out, std::string(c.acrossLines ? c.acrossLines : c.shown) + "\n");
  }
  write("long.lum", std::string(81, 'a') + "\n");
  EXPECT_EQ(run(q("long.lum")).out, "1: stop(1) too-long\n");
  EXPECT_EQ(run("--line-by-line " + q("long.lum")).out, "1: stop(1) too-long\n");
}

// The help, the README and the manual page describe the output in the same
// words; they used to give three different accounts of it.
TEST_F(Spans, HelpReadmeAndManualPageDescribeTheOutputAlike) {
  const Outcome help = run("--help");
  ASSERT_EQ(help.status, 0);
  const std::string description = squeezed(help.out.substr(0, help.out.find("Exit status:")));
  ASSERT_NE(description.find("stop(COLUMN) REASON"), std::string::npos) << description;
  EXPECT_NE(squeezed(readFile(LUMIVEX_SOURCE_DIR "/README.md")).find(description), std::string::npos)
      << "the README lacks: " << description;
  // The manual page's text lines, without its requests (".IP", ".nf").
  std::string page;
  std::istringstream lines(readFile(LUMIVEX_SOURCE_DIR "/docs/man/lumivex-spans.1.in"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '.') page += line + "\n";
  }
  for (auto at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) page.erase(at, 1);
  EXPECT_NE(squeezed(page).find(description), std::string::npos) << "the manual page lacks: " << description;
  // The example in the description is what the program prints.
  write("two.lum", "int x;\na ! b\n");
  const Outcome r = run(q("two.lum"));
  EXPECT_NE(description.find(squeezed(r.out)), std::string::npos) << r.out;
}

TEST_F(Spans, CommentsAcrossLinesOrEachLineOnItsOwn) {
  write("c.lum", "int x; /* this comment\nspans lines: x = 1; if (a) */ int b;\n  y = @;\n");
  const ToolTesting::Outcome r = run(q("c.lum"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ; comment(15,8) /* this comment\n"
            "2: comment(29,1) spans lines: x = 1; if (a) */ keyword(3,31) int identifier(1,35) b delimiter(1,36) ;\n"
            "3: identifier(1,3) y delimiter(1,5) = stop(7) stray-character\n");
  EXPECT_EQ(run("--line-by-line " + q("c.lum")).out,
            "1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ; stop(8) unclosed-comment\n"
            "2: identifier(5,1) spans identifier(5,7) lines stop(12) stray-character\n"
            "3: identifier(1,3) y delimiter(1,5) = stop(7) stray-character\n");
}

}  // namespace
