// lexlist as a user runs it: exit status, listing file, standard output and
// standard error for each way of calling it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/tools/tool_test.h"

namespace {

using ToolTesting::Outcome;
using ToolTesting::readFile;

class Lexlist : public ToolTesting::ToolTest {
 protected:
  Lexlist() : ToolTest(LEXLIST_PATH) {}
  Outcome lexlist(const std::string& args) const { return run(args); }
};

TEST_F(Lexlist, WritesTheListing) {
  write("in.lum", "int x1;\r\n/* c */ x1 = \"a\";\n");
  const Outcome r = lexlist(q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(at("out.txt")),
            "Slugebnoye slovo int type 1\n"
            "Identeficator x1 type 4\n"
            "Razdelitel ; type 2\n"
            "Kommentariy\n"
            "Identeficator x1 type 4\n"
            "Razdelitel = type 2\n"
            "Constanta a type 3\n"
            "Razdelitel ; type 2\n");
}

TEST_F(Lexlist, PrintsTheRecordOnRequest) {
  write("in.lum", "x = \"a\tb\"; y x 2");
  const Outcome r = lexlist("--lexemes " + q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "lexemes 7\n"
            "0 4 \"x\"\n"
            "1 2 \"=\"\n"
            "2 3 \"a\\tb\"\n"
            "3 2 \";\"\n"
            "4 4 \"y\"\n"
            "5 4 \"x\"\n"
            "6 3 \"2\"\n"
            "idents 2\n"
            "0 \"x\"\n"
            "1 \"y\"\n"
            "consts 2\n"
            "0 \"a\\tb\"\n"
            "1 \"2\"\n");
}

TEST_F(Lexlist, ScanErrorsAreReportedWithStatusZero) {
  write("in.lum", "a \"open");
  const Outcome r = lexlist(q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Ne zakritiye kavichki\n");
  EXPECT_EQ(readFile(at("out.txt")), "Identeficator a type 4\n");
}

TEST_F(Lexlist, FilesThatCannotBeUsed) {
  write("in.lum", "int x;");
  struct Case {
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {q("missing.lum") + " " + q("out.txt"),
       "lexlist: cannot open source '" + at("missing.lum") + "': No such file or directory\n"},
      {q("in.lum") + " " + q("in.lum"), "err\nlexlist: cannot write '" + at("in.lum") + "': it is the source file\n"},
      {q("in.lum") + " " + q("no-dir/out.txt"),
       "err\nlexlist: cannot write '" + at("no-dir/out.txt") + "': No such file or directory\n"},
      {"\"$(printf '\\377')\" " + q("out.txt"), "lexlist: the SOURCE name is not valid UTF-8 (byte 0)\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = lexlist(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  EXPECT_EQ(readFile(at("in.lum")), "int x;");
  EXPECT_FALSE(std::filesystem::exists(at("out.txt")));  // refused before the listing was made
}

// The scanner empties the listing before it opens the source: names swapped
// or mistyped must be refused before anything is opened for writing.
TEST_F(Lexlist, SwappedOrMistypedNamesLeaveBothFilesAlone) {
  write("prog.lum", "int x;\n");
  write("notes.txt", "my notes\n");
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(at("folder"));
  struct Case {
    const char* name;
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {"listing and source swapped", q("out.listing") + " " + q("prog.lum"),
       "lexlist: cannot open source '" + at("out.listing") + "': No such file or directory\n"},
      {"a mistyped source", q("prgo.lum") + " " + q("notes.txt"),
       "lexlist: cannot open source '" + at("prgo.lum") + "': No such file or directory\n"},
      {"a listing that is a folder", q("prog.lum") + " " + q("folder"),
       "lexlist: '" + at("folder") + "' is not a regular file\n"},
      {"a listing that is a FIFO", q("prog.lum") + " " + q("pipe"), "lexlist: '" + at("pipe") + "' is not a regular file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = lexlist(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(readFile(at("prog.lum")), "int x;\n");
    EXPECT_EQ(readFile(at("notes.txt")), "my notes\n");
    EXPECT_FALSE(std::filesystem::exists(at("out.listing")));
  }
}

TEST_F(Lexlist, UsageErrors) {
  for (const std::string& args : {std::string(), q("in.lum"), std::string("a b c"), std::string("--bogus a b")}) {
    const Outcome r = lexlist(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage: lexlist [--lexemes] SOURCE LISTING\n"), std::string::npos) << args;
  }
  const Outcome help = lexlist("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--lexemes"), std::string::npos);
}

}  // namespace
