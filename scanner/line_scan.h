// The pieces of the line scanner that its paths share. Internal to the
// scanner core.
#pragma once

#include <vector>

#include "scanner/lex.h"

namespace Lex::detail {

/// The character loop from `from`, a place of the zero-terminated line where
/// the scan stands between lexemes (S_START with an empty buffer), to the end
/// of the scan: appends the spans from there on and leaves the record as a
/// scan of the whole line does.
void scanCharacters(LexAnalyser& r, const char16_t* line, const char16_t* from, std::vector<ints>& out);

#if defined(__x86_64__)
/// The block paths: the whole scan of the line, handing what is rare to
/// scanCharacters at a lexeme boundary. Each needs its instruction set.
void scanBlocksSse2(LexAnalyser& r, const char16_t* line, std::vector<ints>& out);
void scanBlocksAvx2(LexAnalyser& r, const char16_t* line, std::vector<ints>& out);
void scanBlocksAvx512(LexAnalyser& r, const char16_t* line, std::vector<ints>& out);
#endif

}  // namespace Lex::detail
