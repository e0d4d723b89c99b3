// What people are told about a stop of the scan: one table of reasons, each
// with a stable code, and the words that every front end shows.
#pragma once

#include <string>
#include <string_view>

#include "scanner/lex.h"

namespace Analysis {

/// The stable code of a stop reason ("stray-character", "lone-bang",
/// "unclosed-quote", "unclosed-comment", "too-long"; "" for None).
std::string_view stopCode(Lex::StopReason reason);

/// What a stop is called and what the language allows instead.
struct StopWords {
  std::string message;  ///< names what was found, e.g. "unexpected '@'"
  std::string hint;     ///< what the language allows there
};

/// The words for a stop of `reason` whose lexeme begins with the UTF-8 bytes
/// `found` (the stray character, the "!", the opening quote, "/*" or the
/// over-long word or number; any bytes that follow are ignored).
StopWords describeStop(Lex::StopReason reason, std::string_view found);

/// The message and the hint in one sentence, as a tooltip or a list shows it.
std::string stopSentence(const StopWords& words);

}  // namespace Analysis
