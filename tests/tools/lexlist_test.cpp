// lexlist as a user runs it: exit status, listing file, standard output and
// standard error for each way of calling it.
#include <gtest/gtest.h>

#include "analysis/stop_text.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_test.h"

namespace {

namespace fs = std::filesystem;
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

TEST_F(Lexlist, ScanErrorsAreReportedWithStatusThree) {
  write("in.lum", "a \"open");
  const Outcome r = lexlist(q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "Ne zakritiye kavichki\n" + at("in.lum") + ":1:3: error: quoted text never closed [unclosed-quote]\n" +
                       "a \"open\n" + "  ^\n" + at("in.lum") + ":1:3: note: close the quoted text with a double quote\n");
  EXPECT_EQ(readFile(at("out.txt")), "Identeficator a type 4\n");
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The last line names the file and the reason, and the shell prompt starts on
// a line of its own after the scanner's "err".
TEST_F(Lexlist, FilesThatCannotBeUsed) {
  write("in.lum", "int x;");
  struct Case {
    std::string args;
    std::string err;  ///< the scanner's own "err" (when it ran), then the host's line
  };
  const Case cases[] = {
      {q("missing.lum") + " " + q("out.txt"),
       "lexlist: cannot open source '" + at("missing.lum") + "': No such file or directory\n"},
      {q("in.lum") + " " + q("in.lum"),
       "err\nlexlist: '" + at("in.lum") + "' and '" + at("in.lum") + "' are the same file\n"},
      {q("gone.lum") + " " + q("gone.lum"),
       "lexlist: cannot open source '" + at("gone.lum") + "': No such file or directory\n"},
      {q("in.lum") + " " + q("no-dir/out.txt"),
       "err\nlexlist: cannot write listing '" + at("no-dir/out.txt") + "': No such file or directory\n"},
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
  write("a.lst", "Slugebnoye slovo int type 1\n");
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
  const std::string hint = " (are SOURCE and LISTING swapped? The listing is the second name); --force replaces it\n";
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
      {"both there, swapped", q("a.lst") + " " + q("prog.lum"),
       "lexlist: not replacing '" + at("prog.lum") +
           "': a name ending in .lum is a program of the language, not a listing" + hint},
      {"a listing that holds notes", q("prog.lum") + " " + q("notes.txt"),
       "lexlist: not replacing '" + at("notes.txt") + "': it is not a listing that lexlist wrote" + hint},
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

// A listing that fails while it is written: with a file-size limit of 512
// bytes (and SIGXFSZ ignored) the write fails as on a full disk, and the reason
// the system gave is the one reported.
TEST_F(Lexlist, ListingThatCannotBeWrittenWhole) {
  std::string many;
  for (int i = 0; i < 100; ++i) many += "x ";
  write("in.lum", many);
  const Outcome r = run(q("in.lum") + " " + q("out.txt"), "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(endsWith(r.err, "\nlexlist: cannot write listing '" + at("out.txt") + "': File too large\n")) << r.err;
  EXPECT_EQ(readFile(at("in.lum")), many);
}

TEST_F(Lexlist, UsageErrors) {
  for (const std::string& args : {std::string(), q("in.lum"), std::string("a b c"), std::string("--bogus a b"),
                                  std::string("--json --lexemes a b")}) {
    const Outcome r = lexlist(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err.rfind("lexlist: ", 0), 0u) << args;
    EXPECT_TRUE(endsWith(r.err, "\nusage: lexlist [--lexemes | --json] [--force] SOURCE LISTING | --check SOURCE\n"))
        << args;
    EXPECT_EQ(r.out, "") << args;
  }
  const Outcome help = lexlist("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--lexemes"), std::string::npos);
  EXPECT_NE(help.out.find("--json"), std::string::npos);
}

struct Stop {
  const char* name;
  std::string source;
  std::string partMessage;  ///< what the scanner itself says first, if anything
  std::string where;        ///< ":LINE:COLUMN"
  std::string why;
};

// Line and column count from 1; a column counts characters; CR LF and a lone CR end a line.
TEST_F(Lexlist, SaysWhereAndWhyTheScanStopped) {
  const std::string word81(81, 'w');
  const Stop cases[] = {
      {"lone bang", "a != b ! c", "", ":1:8", "lone '!' [lone-bang]"},
      {"bang at the end", "x = 1;\n!", "", ":2:1", "lone '!' [lone-bang]"},
      {"tab", "x\ty", "", ":1:2", "unexpected tab [stray-character]"},
      {"underscore", "int a_b;", "", ":1:6", "unexpected '_' [stray-character]"},
      {"number begun by a point", "x = .5;", "", ":1:5", "unexpected '.' [stray-character]"},
      {"letter above 127", "x = 1;\r\n  \xC3\xA9t\xC3\xA9", "", ":2:3",
       "unexpected '\xC3\xA9' (U+00E9) [stray-character]"},
      {"byte that is no UTF-8", "ab \xE9", "", ":1:4", "unexpected byte 0xE9 [stray-character]"},
      {"invisible character shown by its code", "a \xE2\x80\xAE", "", ":1:3",
       "unexpected U+202E [stray-character]"},
      {"lone carriage return", "a\r\nb\rc", "", ":2:2", "unexpected carriage return [stray-character]"},
      {"columns count characters", "\"\xC3\xA9\xC3\xA9\" !", "", ":1:6",
       "lone '!' [lone-bang]"},
      {"unclosed quote", "x = \"abc\n\nd", "Ne zakritiye kavichki\n", ":1:5",
       "quoted text never closed [unclosed-quote]"},
      {"unclosed comment", "a\r\n /* x", "Ne zakritiy kommentariy\n", ":2:2",
       "comment never closed [unclosed-comment]"},
      {"over-long word", "int " + word81, "Too long Identificator or Constant\n", ":1:5",
       "word longer than 80 characters [too-long]"},
      {"over-long number", "x\n" + std::string(81, '7'), "Too long Identificator or Constant\n", ":2:1",
       "number longer than 80 characters [too-long]"},
      {"over-long quoted text", "x = \"" + word81 + "\"", "Too long Identificator or Constant\n", ":1:5",
       "quoted text longer than 80 characters [too-long]"},
  };
  for (const Stop& c : cases) {
    SCOPED_TRACE(c.name);
    write("in.lum", c.source);
    const Outcome r = lexlist(q("in.lum") + " " + q("out.txt"));
    EXPECT_EQ(r.status, 3);
    // The first report line, after what the scanner itself says.
    const std::string first = c.partMessage + at("in.lum") + c.where + ": error: " + c.why + "\n";
    EXPECT_EQ(r.err.substr(0, first.size()), first);
  }
  // The listing keeps what came before the stop.
  write("in.lum", "int x;\n_");
  EXPECT_EQ(lexlist(q("in.lum") + " " + q("out.txt")).status, 3);
  EXPECT_EQ(readFile(at("out.txt")),
            "Slugebnoye slovo int type 1\nIdenteficator x type 4\nRazdelitel ; type 2\nOshibka\n");
}

using Json = nlohmann::json;

std::vector<Json> jsonLines(const std::string& text) {
  std::vector<Json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

// Every lexeme object matches its listing line, and its offset and length
// point at its text in the source.
TEST_F(Lexlist, JsonLinesAgreeWithTheListing) {
  const std::string demo = readFile(LUMIVEX_SOURCE_DIR "/examples/demo.lum");
  write("demo.lum", demo);
  const Outcome r = lexlist("--json " + q("demo.lum") + " " + q("out.txt"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<Json> objects = jsonLines(r.out);
  ASSERT_GE(objects.size(), 2u);

  std::vector<std::string> listed;
  std::istringstream listing(readFile(at("out.txt")));
  for (std::string line; std::getline(listing, line);) {
    if (line != "Kommentariy") listed.push_back(line);
  }
  ASSERT_EQ(listed.size(), objects.size() - 1);
  for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
    const Json& o = objects[i];
    const std::string text = o["text"];
    EXPECT_EQ(o["label"].get<std::string>() + " " + text + " type " + std::to_string(o["code"].get<int>()), listed[i]);
    const std::string piece = demo.substr(o["offset"].get<std::size_t>(), o["length"].get<std::size_t>());
    EXPECT_EQ(piece, o["code"] == 3 && piece.front() == '"' ? "\"" + text + "\"" : text);
  }
  EXPECT_EQ(objects.back(),
            Json::parse(R"({"end":true,"state":7,"state_name":"S_END","lexemes":)" +
                        std::to_string(objects.size() - 1) + R"(,"error":null,"errors":[]})"));
}

TEST_F(Lexlist, JsonLinesGivePlacesAndTheError) {
  write("in.lum", "int x;\r\n\"\xC3\xA9\xFF\" y\n  ! z");
  const Outcome r = lexlist("--json " + q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 3);
  const std::vector<Json> expected = {
      Json::parse(R"({"code":1,"label":"Slugebnoye slovo","text":"int","offset":0,"length":3,"line":1,"column":1})"),
      Json::parse(R"({"code":4,"label":"Identeficator","text":"x","offset":4,"length":1,"line":1,"column":5})"),
      Json::parse(R"({"code":2,"label":"Razdelitel","text":";","offset":5,"length":1,"line":1,"column":6})"),
      // A byte that is not UTF-8 becomes U+FFFD in the text; offset and length still cover it.
      Json::parse(R"({"code":3,"label":"Constanta","text":"\u00e9\ufffd","offset":8,"length":5,"line":2,"column":1})"),
      Json::parse(R"({"code":4,"label":"Identeficator","text":"y","offset":14,"length":1,"line":2,"column":6})"),
      Json::parse(R"({"end":true,"state":6,"state_name":"S_ERROR","lexemes":5,"error":{"reason":"lone-bang",)"
                  R"j("message":"lone '!'","offset":18,"line":3,"column":3,"code":"lone-bang"},)j"
                  R"j("errors":[{"reason":"lone-bang","message":"lone '!'","offset":18,"line":3,"column":3,)j"
                  R"j("code":"lone-bang"}]})j"),
  };
  EXPECT_EQ(jsonLines(r.out), expected);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), at("in.lum") + ":3:3: error: lone '!' [lone-bang]\n");
}

// Every stop, each with its line and a caret under its column (in cells,
// a tab kept), the first being where the listing stopped; --json lists them
// all in order.
TEST_F(Lexlist, ReportsEveryStopWithTheLineAndACaret) {
  write("in.lum", "x = \"\xE6\x97\xA5\"; y = @;\n\tz = ! 1;\n/* open");
  const Outcome r = lexlist(q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 3);
  const std::string n = at("in.lum");
  EXPECT_EQ(r.err, n + ":1:14: error: unexpected '@' [stray-character]\n" +
                       "x = \"\xE6\x97\xA5\"; y = @;\n" + "              ^\n" + n + ":1:14: note: " +
                       Analysis::describeStop(Lex::StopReason::StrayCharacter, "@").hint + "\n" +
                       n + ":2:1: error: unexpected tab [stray-character]\n" + "\tz = ! 1;\n" + "^\n" + n +
                       ":2:1: note: only blanks and line ends separate lexemes\n" +
                       n + ":2:6: error: lone '!' [lone-bang]\n" + "\tz = ! 1;\n" + "\t    ^\n" + n +
                       ":2:6: note: only \"!=\" is a delimiter; \"not\" negates\n" +
                       n + ":3:1: error: comment never closed [unclosed-comment]\n" + "/* open\n" + "^\n" + n +
                       ":3:1: note: close the comment with \"*/\"\n");
  const std::vector<Json> objects = jsonLines(lexlist("--json " + q("in.lum") + " " + q("out.txt")).out);
  const Json& errors = objects.back()["errors"];
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], objects.back()["error"]);
  EXPECT_EQ(errors[3]["code"], "unclosed-comment");
  EXPECT_EQ(errors[3]["line"], 3);
}

// A comment over lines is one comment for the listing and no stop.
TEST_F(Lexlist, ACommentOverLinesIsNoError) {
  write("in.lum", "/* this comment\nspans lines: x = 1; if (a) */");
  const Outcome r = lexlist(q("in.lum") + " " + q("out.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(at("out.txt")), "Kommentariy\n");
}

// --force replaces what the check would keep; a listing of lexlist's own,
// or an empty file, needs no --force.
TEST_F(Lexlist, ForceReplacesAFileThatIsNoListing) {
  write("prog.lum", "int x;\n");
  write("notes.txt", "my notes\n");
  write("empty.lst", "");
  EXPECT_EQ(lexlist(q("prog.lum") + " " + q("empty.lst")).status, 0);
  EXPECT_EQ(lexlist(q("prog.lum") + " " + q("empty.lst")).status, 0);  // now its own listing
  EXPECT_EQ(lexlist("--force " + q("prog.lum") + " " + q("notes.txt")).status, 0);
  EXPECT_EQ(readFile(at("notes.txt")), readFile(at("empty.lst")));
}

// "-" as LISTING (and /dev/stdout) writes the listing to standard output, a
// SOURCE of "-" reads standard input, and --check scans without a listing.
TEST_F(Lexlist, DashAndCheckFollowTheConventions) {
  write("in.lum", "int x;\n");
  write("bad.lum", "a ! b\n");
  for (const std::string out : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(out);
    const Outcome r = lexlist(q("in.lum") + " " + out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Slugebnoye slovo int type 1\nIdenteficator x type 4\nRazdelitel ; type 2\n");
  }
  const Outcome piped = lexlist("- " + q("piped.lst") + " <" + q("in.lum"));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(readFile(at("piped.lst")), "Slugebnoye slovo int type 1\nIdenteficator x type 4\nRazdelitel ; type 2\n");
  const Outcome stopped = lexlist("- - <" + q("bad.lum"));
  EXPECT_EQ(stopped.status, 3);
  EXPECT_EQ(stopped.out, "Identeficator a type 4\nOshibka\n");
  EXPECT_EQ(stopped.err.rfind("-:1:3: error: lone '!' [lone-bang]\n", 0), 0u) << stopped.err;

  const Outcome clean = lexlist("--check " + q("in.lum"));
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out + clean.err, "");
  const Outcome checked = lexlist("--check " + q("bad.lum"));
  EXPECT_EQ(checked.status, 3);
  EXPECT_EQ(checked.err.rfind(at("bad.lum") + ":1:3: error: lone '!' [lone-bang]\n", 0), 0u) << checked.err;
  EXPECT_EQ(lexlist("--check " + q("in.lum") + " " + q("x.lst")).status, 2);
  // Only the captured output and the two sources: no listing, no scratch file left in the folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bad.lum", "in.lum", "piped.lst", "stderr", "stdout"}));
}

}  // namespace
