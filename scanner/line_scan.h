// The pieces of the line scanner that its paths share. Internal to the
// scanner core.
#pragma once

#include <vector>

#include "scanner/lex.h"

namespace Lex::detail {

/// One step of the character loop from `from`, a place of the zero-terminated
/// line where the scan stands between lexemes (S_START with an empty buffer):
/// the blanks there and the one lexeme or comment after them. Returns the
/// place after them, between lexemes again; or null where the scan ended
/// there, with the record left as a scan of the whole line leaves it.
const char16_t* scanCharacters(LexAnalyser& r, const char16_t* line, const char16_t* from, std::vector<ints>& out);

#if defined(__x86_64__)
/// The block paths: the whole scan of the line, handing what is rare to
/// scanCharacters at a lexeme boundary and going on after it. Each needs its instruction set.
void scanBlocksSse2(LexAnalyser& r, const char16_t* line, std::vector<ints>& out);
void scanBlocksAvx2(LexAnalyser& r, const char16_t* line, std::vector<ints>& out);
void scanBlocksAvx512(LexAnalyser& r, const char16_t* line, std::vector<ints>& out);
#endif

}  // namespace Lex::detail
