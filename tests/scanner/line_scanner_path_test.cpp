// The line scanner's path: the one LUMIVEX_LINE_SCANNER names where the
// processor runs it, else the fastest it runs; and tests may switch paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scanner/lex.h"
#include "scanner/line_scanner_path.h"

namespace {

using Lex::LineScannerPath;

LineScannerPath fastestHere() {
  LineScannerPath best = LineScannerPath::Characters;
  for (const LineScannerPath path : Lex::kLineScannerPaths) {
    if (Lex::lineScannerPathAvailable(path)) best = path;
  }
  return best;
}

// Each case runs in a child process of its own (the path is chosen once, at
// the first use), started afresh with the variable set.
TEST(LineScannerPath, TheVariableChoosesAPathTheProcessorRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* value;
    LineScannerPath expected;
  };
  const auto orFastest = [](LineScannerPath path) {
    return Lex::lineScannerPathAvailable(path) ? path : fastestHere();
  };
  for (const Case& c : {Case{"characters", LineScannerPath::Characters}, Case{"sse2", orFastest(LineScannerPath::Sse2)},
                        Case{"avx2", orFastest(LineScannerPath::Avx2)}, Case{"avx512", orFastest(LineScannerPath::Avx512)},
                        Case{"no-such-path", fastestHere()}, Case{"", fastestHere()}}) {
    SCOPED_TRACE(c.value);
    ::setenv("LUMIVEX_LINE_SCANNER", c.value, 1);
    EXPECT_EXIT(
        {
          Lex::LexAnalyser record;
          std::vector<Lex::ints> spans;
          record.Syntax(u"int x;", spans);
          std::exit(spans.size() == 3 ? static_cast<int>(Lex::lineScannerPath()) : 99);
        },
        testing::ExitedWithCode(static_cast<int>(c.expected)), "");
  }
  ::unsetenv("LUMIVEX_LINE_SCANNER");
}

TEST(LineScannerPath, OnlyAPathTheProcessorRunsCanBeSet) {
  const LineScannerPath before = Lex::lineScannerPath();
  for (const LineScannerPath path : Lex::kLineScannerPaths) {
    EXPECT_EQ(Lex::setLineScannerPath(path), Lex::lineScannerPathAvailable(path)) << Lex::nameOf(path);
    if (Lex::lineScannerPathAvailable(path)) {
      EXPECT_EQ(Lex::lineScannerPath(), path);
    }
  }
  EXPECT_TRUE(Lex::lineScannerPathAvailable(LineScannerPath::Characters));
  Lex::setLineScannerPath(before);
}

}  // namespace
