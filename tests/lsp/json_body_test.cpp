// parseBody against nlohmann's own parse of the same body: large bodies whose
// long strings hold every escape, non-ASCII text and every way of being
// invalid, placed as values, as keys and in arrays.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/lumivex-lsp/json_body.h"

namespace {

using Json = nlohmann::json;

/// A string literal's contents of at least `bytes` bytes: program text with
/// escaped line ends and tabs, quotes, backslashes and non-ASCII characters.
std::string longContents(std::size_t bytes, std::mt19937& random) {
  static const char* const kPieces[] = {"program p; ", "x := 1.5e3;", "\\n", "\\r\\n", "\\t", "\\\"quoted\\\"",
                                        "\\\\", "\\/", "\\b\\f", "\\u00e9", "\\u65E5", "\\ud83d\\ude00",
                                        "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "/* c */", "\\u0000"};
  std::string out;
  while (out.size() < bytes) out += kPieces[random() % std::size(kPieces)];
  return out;
}

void expectSameAsParser(const std::string& body) {
  const Json ours = Lsp::parseBody(body);
  const Json theirs = Json::parse(body, nullptr, false);
  ASSERT_EQ(ours.is_discarded(), theirs.is_discarded()) << body.substr(0, 200);
  if (!theirs.is_discarded()) {
    EXPECT_EQ(ours, theirs);
  }
}

TEST(ParseBody, GivesTheParsersValueForLargeBodies) {
  std::mt19937 random(3);
  const std::string text = longContents(200000, random);
  const std::vector<std::string> bodies = {
      R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.lum","version":1,"text":")" +
          text + R"("}}})",
      // Several long values in an array, short ones between them, spaces
      // before the colons and commas.
      R"({"contentChanges" : [ {"text" : ")" + text + R"(" } , {"text":"x"}, {"text":")" + longContents(5000, random) +
          R"("}], "v":[")" + longContents(70000, random) + R"(", "", 1, null]})",
      // A long key is left to the parser, values after it are still lifted.
      R"({")" + longContents(5000, random) + R"(":")" + text + R"("})",
      // A long string as the whole body.
      "\"" + text + "\"",
  };
  for (const std::string& body : bodies) expectSameAsParser(body);
}

TEST(ParseBody, RefusesExactlyWhatTheParserRefuses) {
  std::mt19937 random(5);
  const std::string text = longContents(100000, random);
  const std::vector<std::string> faults = {
      "\xff",               // not UTF-8
      "\xc0\xaf",           // overlong
      "\xed\xa0\x80",       // a surrogate in UTF-8
      "\x01",               // a raw control character
      "\n",                 // a raw line end
      "\\x",                // an unknown escape
      "\\u12g4",            // a bad hex digit
      "\\udc00",            // a lone low surrogate
      "\\ud800x",           // a high surrogate without its pair
      "\\ud800\\u0041",     // a high surrogate before a non-surrogate
  };
  for (const std::string& fault : faults) {
    for (const std::size_t at : {std::size_t{0}, text.size() / 2, text.size()}) {
      std::string contents = text;
      contents.insert(at, fault);
      expectSameAsParser(R"({"params":{"text":")" + contents + R"("}})");
    }
  }
  // Unclosed strings and broken structure around a well-formed long string.
  expectSameAsParser(R"({"text":")" + text);
  expectSameAsParser(R"({"text":")" + text + R"(" "x":1})");
  expectSameAsParser(R"({"text":")" + text + R"("]})");
  expectSameAsParser(R"([")" + text + R"(",])");
}

}  // namespace
