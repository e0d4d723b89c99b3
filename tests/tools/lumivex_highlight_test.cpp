// lumivex-highlight as a user runs it: the colours on the terminal and in the
// HTML page, and a clear refusal of every input it cannot use.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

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

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

constexpr const char* kBlue = "\x1b[38;2;0;0;255m";
constexpr const char* kRed = "\x1b[38;2;255;0;0m";
constexpr const char* kDarkCyan = "\x1b[38;2;0;139;139m";
constexpr const char* kBlack = "\x1b[38;2;0;0;0m";

class Highlight : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lumivex-highlight-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  std::string q(const std::string& name) const { return "'" + at(name) + "'"; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(at(name), std::ios::binary) << bytes;
  }

  /// Runs the tool through the shell with args as written (quote them yourself).
  Outcome run(const std::string& args) const {
    const std::string command = std::string("'") + LUMIVEX_HIGHLIGHT_PATH + "' " + args + " >'" + at("stdout") +
                                "' 2>'" + at("stderr") + "'";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(at("stdout")), readFile(at("stderr"))};
  }

  fs::path dir_;
};

const std::string kDemo = LUMIVEX_SOURCE_DIR "/examples/demo.lum";

TEST_F(Highlight, ShowsTheBundledExampleInTheControlsColours) {
  const Outcome r = run("'" + kDemo + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(withoutEscapes(r.out), readFile(kDemo));  // the text itself, unchanged
  EXPECT_NE(r.out.find(std::string(kBlue) + "program" + kBlack + " demo " + kRed + "{"), std::string::npos);
  EXPECT_NE(r.out.find(std::string(kDarkCyan) + "\"counting up to\"" + kRed + ","), std::string::npos);
  EXPECT_NE(r.out.find(std::string(kRed) + ">=" + kBlack + " " + kDarkCyan + "100"), std::string::npos);
  EXPECT_NE(r.out.find(std::string(kBlack) + "  /* declarations */"), std::string::npos);
  EXPECT_NE(r.out.find("\x1b[48;2;255;255;255m"), std::string::npos);
  EXPECT_EQ(run("--no-background '" + kDemo + "'").out.find("\x1b[48;"), std::string::npos);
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

// The control's own rules show: CR LF is one line break, the scan stops at a
// tab, and control characters are shown, never sent to the terminal.
TEST_F(Highlight, ShowsWhatTheControlPaintedOnOddInput) {
  write("odd.lum", "\xEF\xBB\xBFif\r\nint\tx = 1\nx\x1b[2J");
  const Outcome r = run(q("odd.lum") + " --no-background");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kBlue) + "if\x1b[0m\n" + kBlue + "int" + kBlack + "\tx = 1\x1b[0m\n" +
                       kBlack + "x\xE2\x90\x9B[2J\x1b[0m\n");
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
      {"missing file", "'{dir}/none.lum'", "lumivex-highlight: cannot open {dir}/none.lum: no such file\n"},
      {"directory", "'{dir}'", "lumivex-highlight: cannot read {dir}: it is a directory\n"},
      {"invalid UTF-8", "'{dir}/bad.lum'", "lumivex-highlight: {dir}/bad.lum is not valid UTF-8 at byte offset 5\n"},
      {"HTML over the source", "--html '{dir}/good.lum' '{dir}/good.lum'",
       "lumivex-highlight: refusing to write {dir}/good.lum: it is the source file\n"},
      {"HTML into a directory", "--html '{dir}' '{dir}/good.lum'",
       "lumivex-highlight: cannot write {dir}: it is a directory\n"},
      {"HTML in a missing directory", "--html '{dir}/no/page.html' '{dir}/good.lum'",
       "lumivex-highlight: cannot write {dir}/no/page.html: No such file or directory\n"},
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

TEST_F(Highlight, RefusesAnUnreadableFile) {
  write("locked.lum", "int x;\n");
  ::chmod(at("locked.lum").c_str(), 0);
  if (std::ifstream(at("locked.lum"))) GTEST_SKIP() << "running with rights that read any file";
  const Outcome r = run(q("locked.lum"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "lumivex-highlight: cannot open " + at("locked.lum") + ": Permission denied\n");
}

}  // namespace
