// The words for each stop: a stable code, a message naming what was found.
#include <gtest/gtest.h>

#include "analysis/stop_text.h"

namespace {

using Lex::StopReason;

TEST(StopText, CodesAndMessagesNameWhatWasFound) {
  struct Case {
    StopReason reason;
    // May hold more than the message quotes: ".5" yields only '.', and C3 A9 followed by x yields
    // only the character U+00E9. For TooLong the two-character samples show that the wording
    // follows the content, as "12" gives "number" and "ww" gives "word", not a measured length.
    std::string_view found;
    std::string_view code;
    std::string_view message;
  };
  const Case cases[] = {
      {StopReason::StrayCharacter, "@", "stray-character", "unexpected '@'"},
      {StopReason::StrayCharacter, "\t", "stray-character", "unexpected tab"},
      {StopReason::StrayCharacter, ".5", "stray-character", "unexpected '.'"},
      {StopReason::StrayCharacter, "\xC3\xA9x", "stray-character", "unexpected '\xC3\xA9' (U+00E9)"},
      {StopReason::StrayCharacter, "\xEF\xBB\xBF", "stray-character", "unexpected byte-order mark (U+FEFF)"},
      {StopReason::StrayCharacter, "\xFF", "stray-character", "unexpected byte 0xFF"},
      {StopReason::LoneBang, "!", "lone-bang", "lone '!'"},
      {StopReason::UnclosedQuote, "\"", "unclosed-quote", "quoted text never closed"},
      {StopReason::UnclosedComment, "/*", "unclosed-comment", "comment never closed"},
      {StopReason::TooLong, "ww", "too-long", "word longer than 80 characters"},
      {StopReason::TooLong, "12", "too-long", "number longer than 80 characters"},
      {StopReason::TooLong, "\"q", "too-long", "quoted text longer than 80 characters"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Analysis::stopCode(c.reason), c.code);
    const Analysis::StopWords words = Analysis::describeStop(c.reason, c.found);
    EXPECT_EQ(words.message, c.message);
    // The hint only has to exist, so rewording it keeps this test passing, while codes and
    // messages must match exactly. The message identifies the failing row, since several rows
    // share a code.
    EXPECT_FALSE(words.hint.empty()) << c.message;
  }
  // Kept out of the table because the loop demands a hint for each row; here only the empty code
  // is checked.
  EXPECT_EQ(Analysis::stopCode(StopReason::None), "");
}

}  // namespace
