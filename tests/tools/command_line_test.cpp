// The command-line conventions every host program follows: --help and
// --version succeed on standard output, usage errors exit 2 with the reason
// and a usage line, and the parser's own exit codes never show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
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

// Each manual page has the sections a reader looks for, names every option
// the program takes, and is no --help dump ("TEXT REQUIRED", "Excludes:").
TEST_F(CommandLine, ManualPagesHaveTheirSectionsAndEveryOption) {
  const bool groff = std::system("groff -v >/dev/null 2>&1") == 0;
  for (const Program& p : programs()) {
    SCOPED_TRACE(p.name);
    const std::string path = LUMIVEX_SOURCE_DIR "/docs/man/" + p.name + ".1.in";
    const std::string page = ToolTesting::readFile(path);
    ASSERT_FALSE(page.empty()) << path;
    for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n",
                                ".SH EXIT STATUS\n", ".SH EXAMPLES\n", ".SH FILES\n"}) {
      EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    EXPECT_EQ(page.find("TEXT REQUIRED"), std::string::npos);
    EXPECT_EQ(page.find("Excludes:"), std::string::npos);
    // Every long option of --help, as the page writes it ("\-\-line\-numbers").
    const Outcome help = call(p, "--help");
    const std::string& text = help.out;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
      std::size_t end = at + 2;
      while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
      std::string roff;
      for (const char c : text.substr(at, end - at)) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      if (end > at + 2) {
        EXPECT_NE(page.find(roff), std::string::npos) << text.substr(at, end - at);
      }
    }
    if (groff) {
      const Outcome checked = run("groff -man -Tutf8 -ww -z '" + path + "'", "");
      EXPECT_EQ(checked.err, "") << "groff warns";
    }
  }
}

// Standard output that cannot be written (a full disk: /dev/full) is a file
// that cannot be used, with the system's reason.
TEST_F(CommandLine, AFullStandardOutputGivesTheSystemsReason) {
  write("a.lum", "int x;\n");
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"lexlist", "--version"},           {"lexlist", q("a.lum") + " -"},
      {"lumivex-spans", "--help"},        {"lumivex-spans", q("a.lum")},
      {"lumivex-highlight", q("a.lum")},  {"lumivex-highlight", "--html - " + q("a.lum")},
  };
  for (const auto& [name, args] : runs) {
    SCOPED_TRACE(name + " " + args);
    for (const Program& p : programs()) {
      if (p.name != name) continue;
      const Outcome r = run("sh -c \"'" + p.path + "' " + args + " >/dev/full\"");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, name + ": cannot write to standard output: No space left on device\n");
    }
  }
}

}  // namespace
