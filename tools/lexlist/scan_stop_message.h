// What the user is told about a scan that stopped before the end of its source.
#pragma once

#include <string>
#include <string_view>

#include "scanner/lex.h"

namespace Lexlist {

/// Why the scan stopped, as a compiler would say it after "error: ", for
/// example "the scan stopped at '!' (only \"!=\" is a delimiter)". bytes are
/// the source file's bytes, at which stop.offset points. stop.reason is not None.
std::string describeStop(const Lex::ScanStop& stop, std::string_view bytes);

}  // namespace Lexlist
