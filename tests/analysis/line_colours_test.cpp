// Colours with comments across lines: the comment carried into a line, then
// the line scanner's own spans; every line that no comment touches is
// coloured exactly as the line scanner colours it alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis/line_colours.h"

namespace {

using Analysis::LineColours;

struct Comment {
  int32_t line, start, length;
  bool operator==(const Comment&) const = default;
};

std::vector<Lex::ints> syntaxOf(std::u16string_view line) {
  const std::u16string text(line);
  Lex::LexAnalyser r;
  std::vector<Lex::ints> spans;
  r.Syntax(text.c_str(), spans);
  return spans;
}

bool sameSpans(const std::vector<Lex::ints>& a, const std::vector<Lex::ints>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Lex::ints& x, const Lex::ints& y) {
    return x.length == y.length && x.start == y.start && x.kind == y.kind;
  });
}

struct Case {
  std::u16string text;
  std::vector<Comment> comments;  ///< every comment, by line
};

TEST(LineColours, CommentsAcrossLinesAgainstTheLineScanner) {
  const Case cases[] = {
      {u"x = 1; /* closed */ y = 2;", {{0, 7, 12}}},
      {u"/* this comment\nspans lines: x = 1; if (a) */ int b;", {{0, 0, 15}, {1, 0, 29}}},
      {u"a;/* one\ntwo\nthree */b;\nint c;", {{0, 2, 6}, {1, 0, 3}, {2, 0, 8}}},
      {u"/*\n*/int x;", {{0, 0, 2}, {1, 0, 2}}},
      {u"/*/ still\n/ open */x", {{0, 0, 9}, {1, 0, 9}}},
      {u"int x; /* never\nclosed\nat all", {{0, 7, 8}, {1, 0, 6}, {2, 0, 6}}},
      {u"s = \"/* not\"; t;\nint u;", {}},
      {u"/* a */ b /* c\nd */ /* e\n*/", {{0, 0, 7}, {0, 10, 4}, {1, 0, 4}, {1, 5, 4}, {2, 0, 2}}},
      // A CR ends a scanned line: CR LF, and a lone CR inside a line.
      {u"/* a\r\nb */ c\rint d;", {{0, 0, 4}, {1, 0, 4}}},
      {u"x /* a\rb */ if", {{0, 2, 4}, {0, 7, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Analysis::StringLines lines(c.text);
    Analysis::Document doc;
    doc.reset(lines.lineCount());
    ASSERT_TRUE(doc.advance(lines, 1000));
    std::vector<Comment> comments;
    LineColours colours;
    for (int32_t i = 0; i < lines.lineCount(); ++i) {
      doc.colours(lines, i, colours);
      for (const auto& k : colours.comments) comments.push_back({i, k.start, k.length});
      const std::u16string_view line = lines.line(i);
      // A line that no comment touches and holds no CR: the line scanner's spans.
      if (colours.comments.empty() && line.find(u'\r') == std::u16string_view::npos) {
        EXPECT_TRUE(sameSpans(colours.spans, syntaxOf(line))) << "line " << i;
      }
      // No span falls inside a comment.
      for (const auto& s : colours.spans) {
        for (const auto& k : colours.comments) {
          EXPECT_TRUE(s.start - 1 + s.length <= k.start || s.start - 1 >= k.start + k.length) << "line " << i;
        }
      }
    }
    EXPECT_EQ(comments, c.comments);
  }
}

TEST(LineColours, TheRestOfALineAfterItsCarriedCommentIsScannedAsALineOfItsOwn) {
  LineColours colours;
  std::u16string scratch;
  EXPECT_FALSE(Analysis::colourLine(true, u"end */ while x", colours, scratch));
  const std::vector<Lex::ints> rest = syntaxOf(u" while x");
  ASSERT_EQ(colours.spans.size(), rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    EXPECT_EQ(colours.spans[i].start, rest[i].start + 6);
    EXPECT_EQ(colours.spans[i].kind, rest[i].kind);
  }
  colours.clear();
  EXPECT_TRUE(Analysis::colourLine(true, u"int x; no close", colours, scratch));
  EXPECT_TRUE(colours.spans.empty());
}

}  // namespace
