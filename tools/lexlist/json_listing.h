// The scan as JSON lines: one object per recorded lexeme, then one for the end.
#pragma once

#include <ostream>
#include <string_view>

#include <vector>

#include "analysis/position_index.h"
#include "scanner/lex.h"
#include "scanner/stop_scanner.h"

namespace Lexlist {

/// Writes one JSON object per line for each lexeme of record (code, label,
/// text, offset, length, line, column), then one object for the end of the
/// scan (state, state name, number of lexemes, the error where the scan
/// stopped, or null, and `errors`: every stop, the first being that error).
/// record.extents must hold one entry per lexeme; bytes are the source's.
/// Linear in the size of the source: each place is looked up in the index.
void writeJsonListing(const Lex::LexAnalyser& record, std::string_view bytes, const Analysis::PositionIndex& positions,
                      const std::vector<Lex::SourceStop>& stops, std::ostream& out);

}  // namespace Lexlist
