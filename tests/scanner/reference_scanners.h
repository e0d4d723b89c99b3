// The straightforward scanners, step by step through the record's character
// operations: the reference that the fast scanners of the core must match.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner/lex.h"

namespace Reference {

/// The line scanner one state step at a time, fetching through the record's
/// fields as gc2 does; leaves r and lexemmes as LexAnalyser::Syntax must.
int32_t Syntax(Lex::LexAnalyser& r, const char16_t* stroka, std::vector<Lex::ints>& lexemmes);

/// The file scanner one byte at a time through gc, add and clear; leaves r,
/// the listing and standard error as LexAnalyser::Analyze must.
int32_t Analyze(Lex::LexAnalyser& r, const char16_t* inFileName, const char16_t* outFileName);

}  // namespace Reference
