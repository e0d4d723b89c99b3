// Whole semantic tokens written in parts by several workers equal those
// written in one pass, in every encoding, and so do the deltas after them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/lumivex-lsp/semantic_tokens.h"

namespace {

/// Lines of the language with comments that run across many lines (and so
/// across the parts), quoted texts, lone returns, CR LF and characters that
/// count differently in each encoding.
std::u16string varied(std::mt19937& random, int lines) {
  static const char16_t* const kLines[] = {
      u"int x1 = 12; real y = 3.5e-2;", u"while (x1 < 10) { x1 = x1 + 1; }", u"/* opens", u"still comment",
      u"closes */ y = @ 2;", u"s = \"text \u00e9\";\r", u"a = 1;\rb = 2;", u"z = \"\U0001F600\" /* c */ + 1;",
      u"\t\u65e5 = 3;", u"", u"x = \"open", u"/* a */ /* b", u"*/"};
  std::u16string text;
  for (int i = 0; i < lines; ++i) {
    text += kLines[random() % std::size(kLines)];
    text += u'\n';
  }
  return text;
}

std::string joined(const Lsp::RawJson& raw) {
  std::string out;
  for (const std::string& piece : raw.pieces) out += piece;
  return out;
}

std::string deltaText(const Lsp::Result& result) { return joined(std::get<Lsp::RawJson>(result)); }

TEST(SemanticTokens, PartsWrittenByWorkersEqualOnePass) {
  std::mt19937 random(17);
  for (const Lsp::Encoding encoding : {Lsp::Encoding::Utf16, Lsp::Encoding::Utf8, Lsp::Encoding::Utf32}) {
    const std::u16string text = varied(random, 3000);
    Lsp::OpenDocument alone("file:///a.lum", 1, text), shared("file:///b.lum", 1, text);
    alone.settle();
    shared.settle();
    const std::string expected = joined(Lsp::semanticTokensFull(alone, encoding, {1, 1}));
    ASSERT_EQ(joined(Lsp::semanticTokensFull(shared, encoding, {7, 50})), expected);
    // A delta after an edit near a part's border starts from the same counts.
    for (Lsp::OpenDocument* document : {&alone, &shared}) {
      document->replace(document->text().lineStart(1000), document->text().lineStart(1000), u"/* x\n");
      document->settle();
    }
    EXPECT_EQ(deltaText(Lsp::semanticTokensDelta(shared, encoding, "1")),
              deltaText(Lsp::semanticTokensDelta(alone, encoding, "1")));
  }
}

}  // namespace

namespace {

// The five numbers of each token as the protocol relates them, for numbers of
// one, two, three and four digits.
TEST(SemanticTokens, NumbersOfEveryWidthAreWrittenRelativeToTheTokenBefore) {
  std::u16string text = u"x" + std::u16string(120, u' ') + u"int" + std::u16string(1100, u' ') + u"abcdefghijkl";
  text += std::u16string(151, u'\n') + u"y;";
  Lsp::OpenDocument document("file:///w.lum", 1, text);
  document.settle();
  const auto full = nlohmann::json::parse(joined(Lsp::semanticTokensFull(document, Lsp::Encoding::Utf16, {1, 1})));
  const std::vector<int64_t> expected = {0, 0, 1, 4, 0,   0, 121, 3, 0, 0, 0, 1103, 12, 4, 0,
                                         151, 0, 1, 4, 0, 0, 1, 1, 1, 0};
  EXPECT_EQ(full["data"].get<std::vector<int64_t>>(), expected);
}

}  // namespace
