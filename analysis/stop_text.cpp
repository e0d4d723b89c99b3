// The one table of stop reasons: codes, messages naming what was found, hints.
#include "analysis/stop_text.h"

#include <array>
#include <cstdio>

#include "analysis/utf8_step.h"

namespace Analysis {
namespace {

using Lex::StopReason;

// Turns a stop reason, plus the bytes where the scan stopped, into words for people. A constant
// table gives each reason its code and hint; describeStop looks the reason up there and builds the
// message, handing stray characters to a helper that picks message and hint from the bytes
// themselves. stopSentence then joins the two parts. Nothing here keeps state between calls.
struct Entry {
  StopReason reason;
  std::string_view code;
  std::string_view hint;
};

// The stray-character entry must stay first, because strayCharacter reads its hint by index 0; the
// other entries are found by reason. The views point at string literals, so a code returned by
// stopCode stays valid for the whole run.
constexpr std::array<Entry, 5> kReasons{{
    {StopReason::StrayCharacter, "stray-character",
     "a lexeme begins with a letter (A to Z, a to z), a digit, a double quote, \"/*\" or a delimiter"},
    {StopReason::LoneBang, "lone-bang", "only \"!=\" is a delimiter; \"not\" negates"},
    {StopReason::UnclosedQuote, "unclosed-quote", "close the quoted text with a double quote"},
    {StopReason::UnclosedComment, "unclosed-comment", "close the comment with \"*/\""},
    {StopReason::TooLong, "too-long", "a word, number or quoted text holds at most 80 characters"},
}};

// Null for a reason without an entry, such as None; both callers turn that into empty text.
const Entry* entryOf(StopReason reason) {
  for (const Entry& e : kReasons) {
    if (e.reason == reason) return &e;
  }
  return nullptr;
}

// Pads to at least four hex digits: 0xE9 gives "U+00E9". The longest valid code, "U+10FFFF", fits
// the buffer with its terminator.
std::string codePoint(uint32_t code) {
  std::array<char, 12> text{};
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code));
  return text.data();
}

/// Characters shown by their code alone: invisible ones, and those that act on
/// the terminal or on the direction of the text around them.
constexpr bool showsAsCodeOnly(uint32_t code) {
  return code < 0xA0 || code == 0xAD || code == 0x061C || code == 0x180E || (code >= 0x2000 && code <= 0x206F) ||
         code == 0xFEFF || code >= 0xFFF0;
}

/// The stray character at the start of found, named, and what to do instead.
StopWords strayCharacter(std::string_view found) {
  const std::string_view kHint = kReasons[0].hint;
  if (found.empty()) return {"unexpected character", std::string(kHint)};
  const char c = found[0];
  const auto byte = static_cast<unsigned char>(c);
  switch (c) {
    case '\t': return {"unexpected tab", "only blanks and line ends separate lexemes"};
    case '\r': return {"unexpected carriage return", "a line ends with a line feed or a carriage return and a line feed"};
    case '.': return {"unexpected '.'", "a number begins with a digit"};
    case '_': return {"unexpected '_'", "a name is made of letters and digits only"};
    default: break;
  }
  if (byte > 0x20 && byte < 0x7F) return {std::string("unexpected '") + c + "'", std::string(kHint)};
  const Utf8Step step = utf8StepAt(found, 0);
  // Of the ASCII bytes, only blanks, DEL and control characters without a case above get here, and
  // they are shown in hex: 0x7F gives "unexpected byte 0x7F".
  if (byte < 0x80 || !step.valid) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%02X", byte);
    return {std::string("unexpected byte ") + hex.data(),
            byte < 0x80 ? std::string(kHint) : "the source is read as UTF-8; this byte begins no UTF-8 character"};
  }
  if (step.code == 0xFEFF) {
    return {"unexpected byte-order mark (U+FEFF)", "save the file as UTF-8 without a byte-order mark"};
  }
  std::string shown = codePoint(step.code);
  // The bytes C3 A9 decode to 0xE9 and read "'é' (U+00E9)", while a soft hyphen reads just
  // "U+00AD".
  if (!showsAsCodeOnly(step.code)) shown = "'" + std::string(found.substr(0, step.length)) + "' (" + shown + ")";
  return {"unexpected " + shown, "letters are A to Z and a to z; other characters belong only in comments and quoted texts"};
}

/// The kind of over-long lexeme that begins with first.
std::string_view longLexeme(char first) {
  if (first == '"') return "quoted text";
  if (first >= '0' && first <= '9') return "number";
  return "word";
}

}  // namespace

std::string_view stopCode(StopReason reason) {
  const Entry* e = entryOf(reason);
  return e != nullptr ? e->code : std::string_view();
}

StopWords describeStop(StopReason reason, std::string_view found) {
  const Entry* e = entryOf(reason);
  const std::string hint = e != nullptr ? std::string(e->hint) : std::string();
  switch (reason) {
    case StopReason::StrayCharacter: return strayCharacter(found);
    case StopReason::LoneBang: return {"lone '!'", hint};
    case StopReason::UnclosedQuote: return {"quoted text never closed", hint};
    case StopReason::UnclosedComment: return {"comment never closed", hint};
    case StopReason::TooLong:
      // Empty input falls back to a letter, so the message says "word" and found[0] is never read
      // out of range.
      return {std::string(longLexeme(found.empty() ? 'a' : found[0])) + " longer than 80 characters", hint};
    case StopReason::None: break;
  }
  return {"", ""};
}

std::string stopSentence(const StopWords& words) {
  // Without a hint the message stands alone, avoiding empty parentheses.
  if (words.hint.empty()) return words.message;
  return words.message + " (" + words.hint + ")";
}

}  // namespace Analysis
