// Line diagnosis: one Syntax call on a fresh record, and the sentence for each stop reason.
#include "line_diagnosis.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <vector>

#include <utf8.h>

#include "forms/char_classes.h"
#include "forms/line_layout.h"

namespace Editor {
namespace {

/// How a character that begins no lexeme is named: by its look where it has
/// one, by name where it has none, always with its code point.
std::string nameOf(char32_t c) {
  std::array<char, 16> code{};
  std::snprintf(code.data(), code.size(), "U+%04X", static_cast<unsigned>(c));
  switch (c) {
    case U'\t': return std::string("a tab (") + code.data() + ")";
    case U'\r': return std::string("a carriage return (") + code.data() + ")";
    default: break;
  }
  if (Forms::IsControl(c) || (c >= 0xD800 && c <= 0xDFFF)) {
    return std::string("the control character ") + code.data();
  }
  std::string glyph;
  utf8::unchecked::append(c, std::back_inserter(glyph));
  return "\"" + glyph + "\" (" + code.data() + ")";
}

}  // namespace

std::optional<LineDiagnostic> DiagnoseLine(std::u16string_view line) {
  const std::u16string terminated(line);  // Syntax reads up to a zero
  Lex::LexAnalyser record;
  std::vector<Lex::ints> spans;
  record.Syntax(terminated.c_str(), spans);
  if (record.stop.reason == Lex::StopReason::None) return std::nullopt;
  LineDiagnostic out;
  out.reason = record.stop.reason;
  out.index = record.stop.offset;
  const auto i = static_cast<std::size_t>(out.index);
  if (i < line.size()) out.character = Forms::DecodeAt(line, i).code;
  return out;
}

std::string DescribeDiagnostic(const LineDiagnostic& diagnostic) {
  using Lex::StopReason;
  switch (diagnostic.reason) {
    case StopReason::StrayCharacter:
      return nameOf(diagnostic.character) + " begins no lexeme: the line is not scanned past it";
    case StopReason::LoneBang:
      return "\"!\" without \"=\" after it is no delimiter: the line is not scanned past it";
    case StopReason::UnclosedQuote: return "the quoted text is not closed on this line";
    case StopReason::UnclosedComment: return "the comment is not closed on this line";
    case StopReason::TooLong:
      return "a lexeme longer than " + std::to_string(Lex::kLexemeCapacity) +
             " characters: the line is not scanned past its start";
    case StopReason::None: break;
  }
  return {};
}

}  // namespace Editor
