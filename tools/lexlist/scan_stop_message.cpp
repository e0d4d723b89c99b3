// What the user is told about a scan that stopped before the end of its source.
#include "scan_stop_message.h"

#include <array>
#include <cstdio>

#include "analysis/utf8_step.h"

namespace Lexlist {
namespace {

using Lex::StopReason;

std::string hexByte(unsigned char byte) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "0x%02X", byte);
  return text.data();
}

std::string codePoint(uint32_t code) {
  std::array<char, 12> text{};
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code));
  return text.data();
}

/// Characters that are shown by their code alone: they are invisible, or act
/// on the terminal or on the direction of the text around them.
constexpr bool showsAsCodeOnly(uint32_t code) {
  return code < 0xA0 || code == 0xAD || code == 0x061C || code == 0x180E || (code >= 0x2000 && code <= 0x206F) ||
         code == 0xFEFF || code >= 0xFFF0;
}

/// A character that begins no lexeme, and why it does not.
std::string strayCharacter(std::string_view bytes, std::size_t at) {
  const char c = bytes[at];
  const auto byte = static_cast<unsigned char>(c);
  if (c == '\t') return "a tab (only blanks and line ends separate lexemes)";
  if (c == '\r') return "a carriage return that no line feed follows";
  if (c == '.') return "'.' (a number begins with a digit)";
  if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "', a character outside the language";
  const Analysis::Utf8Step step = Analysis::utf8StepAt(bytes, at);
  if (byte < 0x80 || !step.valid) return "byte " + hexByte(byte) + ", a character outside the language";
  std::string shown = codePoint(step.code);
  if (!showsAsCodeOnly(step.code)) shown = "'" + std::string(bytes.substr(at, step.length)) + "' (" + shown + ")";
  return shown + ", a character outside the language (letters are A to Z and a to z)";
}

/// The kind of the over-long lexeme that begins with first.
const char* longLexeme(char first) {
  if (first == '"') return "a quoted text";
  if (first >= '0' && first <= '9') return "a number";
  return "a word";
}

}  // namespace

std::string describeStop(const Lex::ScanStop& stop, std::string_view bytes) {
  const bool inside = stop.offset >= 0 && static_cast<std::size_t>(stop.offset) < bytes.size();
  const auto at = static_cast<std::size_t>(stop.offset);
  switch (stop.reason) {
    case StopReason::LoneBang: return "the scan stopped at '!' (only \"!=\" is a delimiter)";
    case StopReason::StrayCharacter:
      return "the scan stopped at " + (inside ? strayCharacter(bytes, at) : "a character outside the language");
    case StopReason::UnclosedQuote: return "the scan stopped at a quoted text that is never closed";
    case StopReason::UnclosedComment: return "the scan stopped at a comment that is never closed (no \"*/\" follows)";
    case StopReason::TooLong:
      return std::string("the scan stopped at ") + longLexeme(inside ? bytes[at] : 'a') +
             " longer than 80 characters";
    case StopReason::None: break;
  }
  return "the scan stopped";
}

}  // namespace Lexlist
