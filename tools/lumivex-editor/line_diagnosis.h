// Line diagnosis: where and why the line scanner stops on one line of the text, in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scanner/lex.h"

namespace Editor {

/// A line whose scan ended early.
struct LineDiagnostic {
  Lex::StopReason reason = Lex::StopReason::None;
  int64_t index = 0;        ///< UTF-16 index in the line where the scan stopped
  char32_t character = 0;   ///< the code point there (a surrogate pair joined)
  bool operator==(const LineDiagnostic&) const = default;
};

/// Runs the line scanner over line (which holds no "\n") on a fresh record and
/// reads where it stopped; nothing when it reached the line's end (or a zero
/// character, which ends a line for the scanner).
std::optional<LineDiagnostic> DiagnoseLine(std::u16string_view line);

/// The reason in a sentence for the user (UTF-8), naming the character that
/// stopped the scan where it is one.
std::string DescribeDiagnostic(const LineDiagnostic& diagnostic);

}  // namespace Editor
