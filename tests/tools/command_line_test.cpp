// The command-line conventions every host program follows: --help and
// --version succeed on standard output, usage errors exit 2 with the reason
// and a usage line, and the parser's own exit codes never show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_test.h"

namespace {

using ToolTesting::Outcome;

struct Program {
  std::string name;
  std::string path;
};

const std::vector<Program>& programs() {
  static const std::vector<Program> all = {
      {"lexlist", LEXLIST_PATH},
      {"lumivex-highlight", LUMIVEX_HIGHLIGHT_PATH},
      {"lumivex-spans", LUMIVEX_SPANS_PATH},
#ifdef LUMIVEX_EDITOR_PATH
      {"lumivex-editor", LUMIVEX_EDITOR_PATH},
#endif
  };
  return all;
}

/// Runs each program through env, which takes the program's path as its first argument.
class CommandLine : public ToolTesting::ToolTest {
 protected:
  CommandLine() : ToolTest("/usr/bin/env") {}
  Outcome call(const Program& p, const std::string& args) const { return run("'" + p.path + "' " + args); }
};

TEST_F(CommandLine, HelpAndVersion) {
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const Outcome help = call(p, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("Usage: " + p.name + " "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const Outcome version = call(p, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, p.name + " (Lumivex) " LUMIVEX_VERSION "\n");
  }
}

TEST_F(CommandLine, UsageErrorsExitTwoWithAHint) {
  write("a.lum", "int x;\n");
  const std::string a = q("a.lum");
  // An unknown option, too many names, a value that fails a check, an option without its value.
  const std::vector<std::string> mistakes = {"--bogus " + a, a + " " + a + " " + a + " " + a, "--color-keywords", "--html"};
  for (const Program& p : programs()) {
    for (const std::string& args : mistakes) {
      if (args == "--color-keywords" && p.name != "lumivex-editor") continue;
      if (args == "--html" && p.name != "lumivex-highlight") continue;
      SCOPED_TRACE(p.name + " " + args);
      const Outcome r = call(p, args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind(p.name + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find("\nusage: " + p.name), std::string::npos) << r.err;
      EXPECT_EQ(r.err.back(), '\n');
    }
  }
}

}  // namespace
