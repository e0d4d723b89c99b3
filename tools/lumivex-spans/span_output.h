// SpanOutput: what lumivex-spans prints, described once for --help, the
// manual page and the README, and the end of a line whose scan stopped early.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/lex.h"

namespace Spans {

/// The one description of the output (README and manual page say the same).
inline constexpr const char* kOutputDescription =
    "Prints one line for each line of SOURCE: its number and a colon, then each span the line\n"
    "scanner found, as KIND(LENGTH,START) TEXT: KIND is keyword, delimiter, constant or identifier,\n"
    "or comment for a comment that runs across lines (a comment opened on one line is a comment on\n"
    "each line it runs over, and the rest of such a line is scanned as a line of its own;\n"
    "--line-by-line scans each line on its own, without comment entries); LENGTH and START count\n"
    "UTF-16 characters, START from 1. A line whose scan stopped early ends with stop(COLUMN) REASON:\n"
    "the column, from 1, of the character where it stopped, and one of stray-character, lone-bang,\n"
    "unclosed-quote, unclosed-comment or too-long. For \"int x;\" and \"a ! b\":\n"
    "  1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ;\n"
    "  2: identifier(1,1) a stop(3) lone-bang\n";

/// " stop(COLUMN) REASON" for a scan that stopped early at the 0-based
/// column, or nothing for StopReason::None.
std::string StopText(Lex::StopReason reason, int64_t column);

}  // namespace Spans
