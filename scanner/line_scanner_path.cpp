// Which way the line scanner takes: chosen once from the processor's features,
// or forced by the environment, the build or a test.
#include "scanner/line_scanner_path.h"

#include <atomic>
#include <cstdlib>

namespace Lex {
namespace {

/// The path the build names with LUMIVEX_LINE_SCANNER_PATH, if any.
constexpr std::string_view kBuildPath =
#if defined(LUMIVEX_FORCED_LINE_SCANNER_PATH)
    LUMIVEX_FORCED_LINE_SCANNER_PATH;
#else
    "";
#endif

// A path whose case is compiled out falls to the default and counts as unavailable, so Syntax is
// not handed a path it has no case for.
bool processorRuns(LineScannerPath path) {
  switch (path) {
    case LineScannerPath::Characters:
      return true;
#if defined(__x86_64__)
    case LineScannerPath::Sse2:
      return true;
    case LineScannerPath::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
             __builtin_cpu_supports("popcnt");
    case LineScannerPath::Avx512:
      // AVX-512 also demands all that the AVX2 case tests: a processor with avx512bw but no bmi2
      // is refused.
      return processorRuns(LineScannerPath::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw");
#endif
    default:
      return false;
  }
}

LineScannerPath fastest() {
  LineScannerPath best = LineScannerPath::Characters;
  for (const LineScannerPath path : kLineScannerPaths) {
    // The last runnable entry wins, so kLineScannerPaths must stay ordered from slowest to
    // fastest; with AVX2 but no AVX-512 the loop ends on Avx2.
    if (processorRuns(path)) best = path;
  }
  return best;
}

/// The path called name, when it is one this processor runs.
bool named(std::string_view name, LineScannerPath& path) {
  for (const LineScannerPath candidate : kLineScannerPaths) {
    // The match is exact and case counts: "AVX2" names no path.
    if (nameOf(candidate) == name && processorRuns(candidate)) {
      path = candidate;
      return true;
    }
  }
  return false;
}

LineScannerPath firstChoice() {
  LineScannerPath path = fastest();
  // The null test must come first, since a string_view cannot be made from a null pointer.
  if (const char* forced = std::getenv("LUMIVEX_LINE_SCANNER"); forced != nullptr && named(forced, path)) return path;
  if (named(kBuildPath, path)) return path;
  return fastest();
}

std::atomic<LineScannerPath>& current() {
  // Initialised once, on the first call, even with several threads; later changes to the
  // environment variable have no effect.
  static std::atomic<LineScannerPath> path{firstChoice()};
  return path;
}

}  // namespace

std::string_view nameOf(LineScannerPath path) {
  switch (path) {
    case LineScannerPath::Characters: return "characters";
    case LineScannerPath::Sse2: return "sse2";
    case LineScannerPath::Avx2: return "avx2";
    case LineScannerPath::Avx512: return "avx512";
  }
  return "unknown";
}

bool lineScannerPathAvailable(LineScannerPath path) { return processorRuns(path); }

// Relaxed order is enough, as the value stands alone and publishes no other data.
LineScannerPath lineScannerPath() { return current().load(std::memory_order_relaxed); }

bool setLineScannerPath(LineScannerPath path) {
  // Syntax runs the stored path without testing the processor again, so an unsupported one must be
  // refused here.
  if (!processorRuns(path)) return false;
  current().store(path, std::memory_order_relaxed);
  return true;
}

}  // namespace Lex
