// UTF-16 text written as UTF-8 the way a text is saved: ASCII runs of every
// length and alignment around other characters, pairs and lone surrogates.
#include <gtest/gtest.h>

#include <string>

#include "analysis/utf8_step.h"

namespace {

TEST(AppendUtf8, WritesEachCharacterAsTheTextIsSaved) {
  struct Case {
    std::u16string chars;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"a", "a"},
      {u"abcd", "abcd"},
      {u"abcdefghi", "abcdefghi"},
      {u"\u00e9", "\xC3\xA9"},
      {u"abc\u00e9defgh", "abc\xC3\xA9" "defgh"},
      {u"abcd\u65e5efghijk", "abcd\xE6\x97\xA5" "efghijk"},
      {u"\U0001F600xyzw", "\xF0\x9F\x98\x80xyzw"},
      {u"ab\x7F\x80", "ab\x7F\xC2\x80"},
      {std::u16string(u"a\xD800" u"bcde"), "a\xEF\xBF\xBD" "bcde"},   // a lone high surrogate
      {std::u16string(u"abcd\xDC00"), "abcd\xEF\xBF\xBD"},             // a lone low surrogate
      {std::u16string(u"\xD83D"), "\xEF\xBF\xBD"},                     // a high surrogate at the end
      {u"\uFFFF\u0800\u07FF", "\xEF\xBF\xBF\xE0\xA0\x80\xDF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out = "kept";
    Analysis::appendUtf8(c.chars, out);
    EXPECT_EQ(out, "kept" + c.bytes);
  }
}

}  // namespace
