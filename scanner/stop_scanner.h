// The stops of the file scanner, one line of the source at a time: where the
// file scanner would stop on the bytes of a source, and where it would stop
// next if it went on after each stop. Lines are scanned in order, each from
// the state the line before left, so a caller may keep the state at each
// line's start and scan again only the lines an edit touched.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scanner/lex.h"

namespace Lex {

/// What the file scanner is inside of at a line's start.
enum class SourceMode : uint8_t {
  Code = 0,   ///< between lexemes
  Comment,    ///< a comment opened on an earlier line
  Quote,      ///< a quoted text opened on an earlier line, quoteLength characters so far
  SkipQuote,  ///< an over-long quoted text, passed over up to its closing quote
  Ended,      ///< the scan ended (a zero byte, or an unclosed quote or comment stopped at one)
};

/// The file scanner's state at a line's start. Two bytes, so that a caller
/// may keep one per line.
struct SourceState {
  SourceMode mode = SourceMode::Code;
  uint8_t quoteLength = 0;  ///< characters of the open quoted text (1 to 80), with mode Quote
  bool operator==(const SourceState&) const = default;
};

/// One stop found on a line. `offset` and `end` count bytes from the line's
/// start; `offset` is -1 when the lexeme that stopped (an over-long or
/// unclosed quoted text, an unclosed comment) opened on an earlier line.
/// `end` is where the stop's lexeme ends, or the line's end (before its line
/// end bytes) where it runs on.
struct LineStop {
  StopReason reason;
  int32_t offset;
  int32_t end;
};

/// What a line's scan leaves for the next line.
struct SourceLineEnd {
  SourceState state;
  /// Byte offset in this line where the quoted text or comment that is still
  /// open at the line's end opened, or -1 when it opened on an earlier line or
  /// nothing is open.
  int32_t openedAt = -1;
};

/// Scans one line of a source as the file scanner would, from `state`, and
/// appends its stops to `stops`. `line` holds the line's bytes followed by its
/// "\n" (a "\r" before it making a CR LF line end); the last line has none,
/// and `last` is set for it: the source ends after it, which closes nothing.
/// After a stop the scan goes on: after a stray character (a whole UTF-8
/// character) or a lone "!" at the next character, after an over-long word or
/// number at the end of its run, after an over-long quoted text past its
/// closing quote; an unclosed quoted text or comment ends the scan. The first
/// stop of a source is the one Analyze records for the same bytes.
SourceLineEnd ScanSourceLine(SourceState state, std::string_view line, bool last, std::vector<LineStop>& stops);

/// A stop in a whole source: `offset` as Analyze records it (in bytes from the
/// source's start), `end` where its lexeme ends or its line does, whichever
/// comes first (before the line end bytes).
struct SourceStop {
  StopReason reason;
  int64_t offset;
  int64_t end;
  bool operator==(const SourceStop&) const = default;
};

/// Every stop of the source's bytes in order, by ScanSourceLine over its lines
/// (ended by "\n"). The first is the stop that Analyze
/// records for the same bytes, and there is none when Analyze records none.
/// A lone "\r" does not end a line here: the file scanner reads it as a stray
/// character, or as a character of a quoted text or a comment.
std::vector<SourceStop> FindStops(std::string_view source);

}  // namespace Lex
