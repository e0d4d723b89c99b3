// The ways the line scanner can take through a line: the character loop, and
// block paths that classify many characters at once with the processor's
// vector instructions. Every path gives the same spans and leaves the record
// the same; the choice is made once, from the processor's features.
// Internal to the scanner core, its tests and its benchmarks.
#pragma once

#include <cstdint>
#include <string_view>

namespace Lex {

enum class LineScannerPath : int32_t {
  Characters = 0,  ///< one character at a time, the path for everything rare
  Sse2,            ///< blocks with the x86-64 baseline instructions
  Avx2,            ///< blocks with AVX2 (and BMI1/BMI2, POPCNT, LZCNT)
  Avx512,          ///< blocks with AVX-512BW
};

/// The paths in the order of preference, the character loop first.
inline constexpr LineScannerPath kLineScannerPaths[] = {LineScannerPath::Characters, LineScannerPath::Sse2,
                                                        LineScannerPath::Avx2, LineScannerPath::Avx512};

/// The path's name as the variable LUMIVEX_LINE_SCANNER and the build option
/// LUMIVEX_LINE_SCANNER_PATH spell it: "characters", "sse2", "avx2", "avx512".
std::string_view nameOf(LineScannerPath path);

/// True when this build holds the path and this processor can run it.
bool lineScannerPathAvailable(LineScannerPath path);

/// The path Syntax takes. At first use it is the one named by the environment
/// variable LUMIVEX_LINE_SCANNER, else the one the build forces, else the
/// fastest this processor has; a named path this processor cannot run gives
/// way to the fastest one it can.
LineScannerPath lineScannerPath();

/// Makes every later Syntax call take path; false, changing nothing, when the
/// path is not available. For tests and benchmarks that compare the paths.
bool setLineScannerPath(LineScannerPath path);

}  // namespace Lex
