// lumivex-highlight as a user runs it: the colours on the terminal and in the
// HTML page, and a clear refusal of every input it cannot use.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/tool_test.h"

namespace {

namespace fs = std::filesystem;
using ToolTesting::Outcome;
using ToolTesting::readFile;

/// The text with every escape sequence ESC [ ... final-letter removed.
std::string withoutEscapes(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      i += 2;
      while (i < s.size() && !((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

constexpr const char* kBlue = "\x1b[38;2;0;0;255m";
constexpr const char* kRed = "\x1b[38;2;255;0;0m";
constexpr const char* kDarkCyan = "\x1b[38;2;0;139;139m";
constexpr const char* kBlack = "\x1b[38;2;0;0;0m";
constexpr const char* kDefaultForeground = "\x1b[39m";
constexpr const char* kTerminalBlue = "\x1b[94m";  ///< keywords on the terminal's own background

class Highlight : public ToolTesting::ToolTest {
 protected:
  Highlight() : ToolTest(LUMIVEX_HIGHLIGHT_PATH) {}
};

const std::string kDemo = LUMIVEX_SOURCE_DIR "/examples/demo.lum";

TEST_F(Highlight, ShowsTheBundledExampleInTheControlsColours) {
  const Outcome r = run("--color=always --background '" + kDemo + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(withoutEscapes(r.out), readFile(kDemo));  // the text itself, unchanged
  EXPECT_NE(r.out.find(std::string(kBlue) + "program" + kBlack + " demo " + kRed + "{"), std::string::npos);
  EXPECT_NE(r.out.find(std::string(kDarkCyan) + "\"counting up to\"" + kRed + ","), std::string::npos);
  EXPECT_NE(r.out.find(std::string(kRed) + ">=" + kBlack + " " + kDarkCyan + "100"), std::string::npos);
  EXPECT_NE(r.out.find(std::string(kBlack) + "  /* declarations */"), std::string::npos);
  EXPECT_NE(r.out.find("\x1b[48;2;255;255;255m"), std::string::npos);
  EXPECT_EQ(run("--color=always --no-background '" + kDemo + "'").out.find("\x1b[48;"), std::string::npos);
}

TEST_F(Highlight, WritesAnHtmlPage) {
  const Outcome r = run("--html " + q("demo.html") + " '" + kDemo + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string page = readFile(at("demo.html"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<title>demo.lum</title>"), std::string::npos);
  EXPECT_NE(page.find("<span style=\"color:#0000ff\">program</span> demo <span style=\"color:#ff0000\">{</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<span style=\"color:#ff0000\">&lt;=</span>"), std::string::npos);
  EXPECT_NE(page.find("<span style=\"color:#008b8b\">&quot;too large&quot;</span>"), std::string::npos);
  EXPECT_NE(page.find("</pre>\n</body>\n</html>\n"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(dir_)) {  // no temporary file left behind
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  }
}

// A comment over lines is one comment, in the control's default colour unless
// --color-comment names one; --line-by-line colours each line on its own.
TEST_F(Highlight, CommentsRunAcrossLinesUnlessEachLineIsColouredAlone) {
  write("c.lum", "int a; /* one\nwhile two\nif */ int b;");
  const std::string blueWhile = "<span style=\"color:#0000ff\">while</span>";
  const std::string blueInt = "<span style=\"color:#0000ff\">int</span> b";
  ASSERT_EQ(run("--html " + q("c.html") + " " + q("c.lum")).status, 0);
  std::string page = readFile(at("c.html"));
  EXPECT_EQ(page.find(blueWhile), std::string::npos);
  EXPECT_NE(page.find(blueInt), std::string::npos);
  EXPECT_NE(page.find("if */"), std::string::npos);
  ASSERT_EQ(run("--line-by-line --html " + q("c.html") + " " + q("c.lum")).status, 0);
  EXPECT_NE(readFile(at("c.html")).find(blueWhile), std::string::npos);
  ASSERT_EQ(run("--color-comment '#808080' --html " + q("c.html") + " " + q("c.lum")).status, 0);
  page = readFile(at("c.html"));
  EXPECT_NE(page.find("<span style=\"color:#808080\">/* one</span>"), std::string::npos);
  EXPECT_NE(page.find("<span style=\"color:#808080\">if */</span>"), std::string::npos);
  EXPECT_EQ(run("--color-comment grey " + q("c.lum")).status, 2);
}

// The control's own rules show: CR LF is one line break, the scan stops at a
// tab, and control characters are shown, never sent to the terminal. The tab
// is written as the spaces to its stop, the column the editor shows.
TEST_F(Highlight, ShowsWhatTheControlPaintedOnOddInput) {
  write("odd.lum", "\xEF\xBB\xBFif\r\nint\tx = 1\nx\x1b[2J");
  const Outcome r = run(q("odd.lum") + " --color=always");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kTerminalBlue) + "if\x1b[0m\n" + kTerminalBlue + "int" + kDefaultForeground +
                       "     x = 1\x1b[0m\n" + kDefaultForeground + "x\xE2\x90\x9B[2J\x1b[0m\n");
}

// Tabs reach the stops the editor shows: a wide character takes two
// columns before one, a combining mark none, in the terminal and the page.
TEST_F(Highlight, TabsReachTheEditorsColumns) {
  write("wide.lum", "\xE4\xB8\xAD\tx\ne\xCC\x81\ty\n\t\tz\n");
  const std::string expected = "\xE4\xB8\xAD      x\ne\xCC\x81       y\n                z\n";
  const Outcome r = run(q("wide.lum") + " --color=always");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(withoutEscapes(r.out), expected);
  ASSERT_EQ(run("--html " + q("wide.html") + " " + q("wide.lum")).status, 0);
  EXPECT_NE(readFile(at("wide.html")).find("<pre>" + expected + "</pre>"), std::string::npos);
}

// Bidirectional controls reorder how the text around them is displayed, so
// source could look unlike what it is: both outputs show each as a marked
// escape instead of passing it on.
TEST_F(Highlight, ShowsBidirectionalControlsAsMarkedEscapes) {
  const struct {
    const char* utf8;
    const char* shown;
  } controls[] = {
      {"\u202A", "<U+202A>"}, {"\u202B", "<U+202B>"}, {"\u202C", "<U+202C>"},
      {"\u202D", "<U+202D>"}, {"\u202E", "<U+202E>"}, {"\u2066", "<U+2066>"},
      {"\u2067", "<U+2067>"}, {"\u2068", "<U+2068>"}, {"\u2069", "<U+2069>"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.shown);
    write("bidi.lum", std::string("x = \"a") + c.utf8 + "b\";\n");
    const Outcome terminal = run(q("bidi.lum") + " --no-background");
    ASSERT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_EQ(withoutEscapes(terminal.out), std::string("x = \"a") + c.shown + "b\";\n");
    EXPECT_EQ(terminal.out.find(c.utf8), std::string::npos);

    ASSERT_EQ(run("--html " + q("bidi.html") + " " + q("bidi.lum")).status, 0);
    const std::string page = readFile(at("bidi.html"));
    std::string escaped = c.shown;
    escaped.replace(0, 1, "&lt;");
    escaped.replace(escaped.size() - 1, 1, "&gt;");
    EXPECT_NE(page.find("&quot;a" + escaped + "b&quot;"), std::string::npos);
    EXPECT_EQ(page.find(c.utf8), std::string::npos);
  }
  write("near.lum", "x = \"\u2029\u2065\u202F\";\n");  // neighbours of the ranges pass unchanged
  EXPECT_EQ(withoutEscapes(run(q("near.lum") + " --no-background").out), "x = \"\u2029\u2065\u202F\";\n");
}

struct Refusal {
  const char* name;
  std::string args;     ///< {dir} stands for the test's directory
  std::string message;  ///< the expected standard error, {dir} likewise
};

TEST_F(Highlight, RefusesInputItCannotUse) {
  write("bad.lum", "int x\xff;\n");
  write("good.lum", "int x;\n");
  const Refusal cases[] = {
      {"missing file", "'{dir}/none.lum'",
       "lumivex-highlight: cannot open source '{dir}/none.lum': No such file or directory\n"},
      {"directory", "'{dir}'", "lumivex-highlight: '{dir}' is not a regular file\n"},
      {"invalid UTF-8", "'{dir}/bad.lum'", "lumivex-highlight: '{dir}/bad.lum' is not valid UTF-8 at byte offset 5\n"},
      {"HTML over the source", "--html '{dir}/good.lum' '{dir}/good.lum'",
       "lumivex-highlight: cannot write '{dir}/good.lum': it is the source file\n"},
      {"HTML into a directory", "--html '{dir}' '{dir}/good.lum'",
       "lumivex-highlight: '{dir}' is not a regular file\n"},
      {"HTML in a missing directory", "--html '{dir}/no/page.html' '{dir}/good.lum'",
       "lumivex-highlight: cannot write '{dir}/no/page.html': No such file or directory\n"},
  };
  const auto fill = [this](std::string s) {
    for (auto p = s.find("{dir}"); p != std::string::npos; p = s.find("{dir}")) s.replace(p, 5, dir_.string());
    return s;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run(fill(c.args));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, fill(c.message));
  }
  EXPECT_EQ(readFile(at("good.lum")), "int x;\n");  // the source was not touched
  EXPECT_NE(run("").status, 0);                      // no source named
}

struct Colouring {
  const char* name;
  std::string noColor;  ///< NO_COLOR's value, or "-" for none
  std::string args;     ///< before the source's name
  bool terminal;     ///< standard output on a pseudo-terminal, otherwise a file
  bool colours;
  bool background;   ///< the control's white page with black as exact black
};

// Colours only on a terminal unless asked for; NO_COLOR (when not empty) turns
// the automatic ones off; the terminal keeps its background unless --background.
TEST_F(Highlight, ColoursFollowTheTerminalConventions) {
  const Colouring cases[] = {
      {"terminal", "-", "", true, true, false},
      {"terminal, NO_COLOR", "1", "", true, false, false},
      {"terminal, empty NO_COLOR", "", "", true, true, false},
      {"terminal, never", "-", "--color=never", true, false, false},
      {"terminal, NO_COLOR but always", "1", "--color=always", true, true, false},
      {"terminal, background", "-", "--background", true, true, true},
      {"pipe", "-", "", false, false, false},
      {"pipe, auto", "-", "--color=auto", false, false, false},
      {"pipe, always", "-", "--color always", false, true, false},
  };
  const std::string demo = readFile(kDemo);
  for (const Colouring& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string environment = c.noColor == "-" ? "env -u NO_COLOR " : "env NO_COLOR='" + c.noColor + "' ";
    const std::string command = c.args + " '" + kDemo + "'";
    const Outcome r = c.terminal ? runOnTerminal(command, environment) : run(command, environment);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(withoutEscapes(r.out), demo);
    if (!c.colours) {
      EXPECT_EQ(r.out, demo);
      continue;
    }
    EXPECT_EQ(r.out.find("\x1b[48;") != std::string::npos, c.background);
    EXPECT_EQ(r.out.find(kBlack) != std::string::npos, c.background);
    EXPECT_EQ(r.out.find(kDefaultForeground) != std::string::npos, !c.background);
    if (c.background) {
      EXPECT_NE(r.out.find(std::string(kBlue) + "program"), std::string::npos);
      continue;
    }
    // On the terminal's own background, the terminal's own colours: pure
    // blue on a dark terminal is nearly unreadable (about 2.4:1).
    EXPECT_EQ(r.out.find("\x1b[38;2;"), std::string::npos);
    EXPECT_NE(r.out.find("\x1b[94mprogram\x1b[39m demo \x1b[91m{"), std::string::npos);
    EXPECT_NE(r.out.find("\x1b[91m>=\x1b[39m \x1b[36m100"), std::string::npos);
  }
}

TEST_F(Highlight, PageHasATitleALegendAndLineNumbersOnRequest) {
  write("two.lum", "int x;\nx = 1;\n");
  ASSERT_EQ(run("--html " + q("plain.html") + " " + q("two.lum")).status, 0);
  const std::string plain = readFile(at("plain.html"));
  EXPECT_NE(plain.find("<title>two.lum</title>"), std::string::npos);
  EXPECT_NE(plain.find("<h1>two.lum</h1>"), std::string::npos);
  EXPECT_NE(plain.find("<span style=\"color:#0000ff\">keyword</span>"), std::string::npos);
  EXPECT_NE(plain.find("<span style=\"color:#008b8b\">number or quoted text</span>"), std::string::npos);
  EXPECT_EQ(plain.find("class=\"ln\""), std::string::npos);
  EXPECT_NE(plain.find("<pre><span style=\"color:#0000ff\">int</span>"), std::string::npos);

  ASSERT_EQ(run("--html " + q("numbered.html") + " --line-numbers --title 'A <b> & c' " + q("two.lum")).status, 0);
  const std::string numbered = readFile(at("numbered.html"));
  EXPECT_NE(numbered.find("<title>A &lt;b&gt; &amp; c</title>"), std::string::npos);
  EXPECT_NE(numbered.find("<h1>A &lt;b&gt; &amp; c</h1>"), std::string::npos);
  EXPECT_NE(numbered.find("<pre><span class=\"ln\">1 </span><span style=\"color:#0000ff\">int</span>"),
            std::string::npos);
  EXPECT_NE(numbered.find("\n<span class=\"ln\">2 </span>"), std::string::npos);
  EXPECT_EQ(numbered.find("<span class=\"ln\">3"), std::string::npos);  // nothing after the last line end
}

TEST_F(Highlight, UsageErrors) {
  write("good.lum", "int x;\n");
  for (const std::string& args :
       {std::string(), std::string("--color=sometimes ") + q("good.lum"), "--line-numbers " + q("good.lum"),
        "--title T " + q("good.lum"), "--background --no-background " + q("good.lum"),
        "--html " + q("p.html") + " --color=always " + q("good.lum"), q("good.lum") + " " + q("good.lum")}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err.rfind("lumivex-highlight: ", 0), 0u) << args;
    EXPECT_NE(r.err.find("\nusage: lumivex-highlight "), std::string::npos) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

TEST_F(Highlight, RefusesAnUnreadableFile) {
  write("locked.lum", "int x;\n");
  ::chmod(at("locked.lum").c_str(), 0);
  if (std::ifstream(at("locked.lum"))) GTEST_SKIP() << "running with rights that read any file";
  const Outcome r = run(q("locked.lum"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "lumivex-highlight: cannot open source '" + at("locked.lum") + "': Permission denied\n");
}

// "--html v3.lum v2.lum" used to replace a program with a page: a name that
// ends in .lum, or a file that is no page of lumivex-highlight, is replaced
// only with --force, and the message says which name is probably swapped.
TEST_F(Highlight, DoesNotReplaceAProgramOrAFileItDidNotWrite) {
  write("v2.lum", "int x;\n");
  write("v3.lum", "int y;\n");
  write("notes.html", "my notes\n");
  const std::string hint = " (is it the SOURCE? The page's name comes right after --html); --force replaces it\n";
  const Outcome swapped = run("--html " + q("v3.lum") + " " + q("v2.lum"));
  EXPECT_EQ(swapped.status, 1);
  EXPECT_EQ(swapped.err, "lumivex-highlight: not replacing '" + at("v3.lum") +
                             "': a name ending in .lum is a program of the language, not a page" + hint);
  EXPECT_EQ(readFile(at("v3.lum")), "int y;\n");
  const Outcome notes = run("--html " + q("notes.html") + " " + q("v2.lum"));
  EXPECT_EQ(notes.status, 1);
  EXPECT_EQ(notes.err, "lumivex-highlight: not replacing '" + at("notes.html") +
                           "': it is not a page that lumivex-highlight wrote" + hint);
  EXPECT_EQ(readFile(at("notes.html")), "my notes\n");

  // Its own page, and an empty file, it replaces; --force replaces anything.
  ASSERT_EQ(run("--html " + q("page.html") + " " + q("v2.lum")).status, 0);
  EXPECT_EQ(run("--html " + q("page.html") + " " + q("v3.lum")).status, 0);
  EXPECT_NE(readFile(at("page.html")).find("<title>v3.lum</title>"), std::string::npos);
  write("empty.html", "");
  EXPECT_EQ(run("--html " + q("empty.html") + " " + q("v2.lum")).status, 0);
  EXPECT_EQ(run("--force --html " + q("notes.html") + " " + q("v2.lum")).status, 0);
  EXPECT_EQ(readFile(at("notes.html")).rfind("<!DOCTYPE html>", 0), 0u);
}

// "-" as SOURCE reads standard input; "-" and /dev/stdout as the page's name
// write standard output, whatever it is (here a file the shell opened).
TEST_F(Highlight, DashMeansTheStandardStreams) {
  write("in.lum", "int x;\n");
  const Outcome piped = run("- <" + q("in.lum"));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "int x;\n");
  for (const std::string out : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(out);
    const Outcome page = run("--html " + out + " " + q("in.lum"));
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.out.find("<title>in.lum</title>"), std::string::npos);
  }
  const Outcome both = run("--html - - <" + q("in.lum"));
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("<span style=\"color:#0000ff\">int</span>"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
}

}  // namespace
