// The scan of a source held in memory, for the names that stand for the
// standard streams and for --check: no file is written but a named listing.
#pragma once

#include <string>

#include "scanner/lex.h"

namespace Lexlist {

/// Reads source whole into bytes (standard input for "-" and its kin, see
/// NamesStandardInput; otherwise the regular file) and scans them with record
/// into listing: nowhere when listing is empty (--check), standard output for
/// "-" and its kin (NamesStandardOutput), otherwise the named file, created or
/// emptied after the same checks as for a named scan (a listing that is not
/// lexlist's own is kept unless force). The scan's messages go to standard
/// error. Returns 0 when the listing was written, a scan that stopped early
/// included; otherwise 1, after the reason on standard error, in the same
/// words as a named scan.
int scanInMemory(Lex::LexAnalyser& record, const std::string& source, const std::string& listing, bool force,
                 std::string& bytes);

}  // namespace Lexlist
