// Every stop of a scan as compilers report errors: a located line with the
// message and its code, the source line, a caret under the column, a note.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "analysis/position_index.h"
#include "scanner/stop_scanner.h"

namespace Lexlist {

/// The stops of a source: the one the scan recorded first, then the later
/// ones that a scan going on after each stop finds in `bytes`.
std::vector<Lex::SourceStop> stopsOf(const Lex::ScanStop& recorded, std::string_view bytes);

/// Writes each stop as "NAME:LINE:COLUMN: error: MESSAGE [CODE]", then the
/// source line around it (controls shown as "?"), a caret under the column,
/// and "NAME:LINE:COLUMN: note: HINT". Lines and columns count from 1,
/// columns in characters; `name` is shown as it is given.
void writeStops(std::ostream& out, std::string_view name, std::string_view bytes, const Analysis::PositionIndex& index,
                const std::vector<Lex::SourceStop>& stops);

}  // namespace Lexlist
