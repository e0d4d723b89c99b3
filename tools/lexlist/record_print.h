// The scanner record as lexlist --lexemes prints it after a scan.
#pragma once

#include <ostream>

#include "scanner/lex.h"

namespace Lexlist {

/// The recorded lexemes, read back through get (position, type, text), then the
/// identifier and constant tables (position, text), texts quoted and escaped so
/// that every entry stays on one line.
void printRecord(Lex::LexAnalyser& record, std::ostream& out);

}  // namespace Lexlist
