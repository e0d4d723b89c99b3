// The scan of a source file into a listing file, both named on the command
// line: the file scanner is handed the two names.
#pragma once

#include <string>

#include "scanner/lex.h"

namespace Lexlist {

/// Scans the file source into the file listing with record, after the checks
/// that keep both files safe (the source is a regular file, a listing that is
/// not lexlist's own is kept unless force, the same file twice is refused).
/// Returns 0 when the listing was written, a scan that stopped early
/// included; otherwise 1, after the reason on standard error.
int scanNamedFiles(Lex::LexAnalyser& record, const std::string& source, const std::string& listing, bool force);

}  // namespace Lexlist
