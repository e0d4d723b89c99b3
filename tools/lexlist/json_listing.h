// The scan as JSON lines: one object per recorded lexeme, then one for the end.
#pragma once

#include <ostream>
#include <string_view>

#include "scanner/lex.h"
#include "source_positions.h"

namespace Lexlist {

/// Writes one JSON object per line for each lexeme of record (code, label,
/// text, offset, length, line, column), then one object for the end of the
/// scan (state, state name, number of lexemes, and the error, or null).
/// record.extents must hold one entry per lexeme; bytes are the source's.
void writeJsonListing(const Lex::LexAnalyser& record, std::string_view bytes, const SourcePositions& positions,
                      std::ostream& out);

}  // namespace Lexlist
