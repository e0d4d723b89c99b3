// SpanOutput: the reasons by name, as lexlist --json names them.
#include "span_output.h"

namespace Spans {
namespace {

// Turns a stop reason and its 0-based column into the text that closes an output line, empty when
// the scan did not stop early.
constexpr const char* reasonName(Lex::StopReason reason) {
  switch (reason) {
    case Lex::StopReason::StrayCharacter: return "stray-character";
    case Lex::StopReason::LoneBang: return "lone-bang";
    case Lex::StopReason::UnclosedQuote: return "unclosed-quote";
    case Lex::StopReason::UnclosedComment: return "unclosed-comment";
    case Lex::StopReason::TooLong: return "too-long";
    case Lex::StopReason::None: break;
  }
  return "none";
}

}  // namespace

std::string StopText(Lex::StopReason reason, int64_t column) {
  if (reason == Lex::StopReason::None) return {};
  // For "a ! b" the stop is at column 2, giving " stop(3) lone-bang"; the leading space parts it
  // from the spans.
  return " stop(" + std::to_string(column + 1) + ") " + reasonName(reason);
}

}  // namespace Spans
