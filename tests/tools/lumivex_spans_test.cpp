// lumivex-spans as a user runs it: each line's spans, with comments across
// lines, or each line on its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_test.h"

namespace {

class Spans : public ToolTesting::ToolTest {
 protected:
  Spans() : ToolTest(LUMIVEX_SPANS_PATH) {}
};

TEST_F(Spans, CommentsAcrossLinesOrEachLineOnItsOwn) {
  write("c.lum", "int x; /* this comment\nspans lines: x = 1; if (a) */ int b;\n  y = @;\n");
  const ToolTesting::Outcome r = run(q("c.lum"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ; comment(15,8) /* this comment\n"
            "2: comment(29,1) spans lines: x = 1; if (a) */ keyword(3,31) int identifier(1,35) b delimiter(1,36) ;\n"
            "3: identifier(1,3) y delimiter(1,5) =\n");
  EXPECT_EQ(run("--line-by-line " + q("c.lum")).out,
            "1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ;\n"
            "2: identifier(5,1) spans identifier(5,7) lines\n"
            "3: identifier(1,3) y delimiter(1,5) =\n");
}

}  // namespace
