// Where and why a scan stopped, and where each recorded lexeme stands in its
// source: the record's positions beside the scan's own results.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/lex.h"

namespace {

namespace fs = std::filesystem;
using Lex::LexemeExtent;
using Lex::ScanStop;
using Lex::StopReason;

const char* nameOf(StopReason r) {
  switch (r) {
    case StopReason::None: return "None";
    case StopReason::StrayCharacter: return "StrayCharacter";
    case StopReason::LoneBang: return "LoneBang";
    case StopReason::UnclosedQuote: return "UnclosedQuote";
    case StopReason::UnclosedComment: return "UnclosedComment";
    case StopReason::TooLong: return "TooLong";
  }
  return "?";
}

std::string show(const ScanStop& s) { return std::string(nameOf(s.reason)) + "@" + std::to_string(s.offset); }

struct StopCase {
  const char* name;
  std::string text;  ///< ASCII: the same line for Syntax and the same file for Analyze
  ScanStop line;     ///< what Syntax reports for it as one line
  ScanStop file;     ///< what Analyze reports for it as a file
};

const std::string k81(81, 'a');
const std::string q81 = "x \"" + std::string(81, 'q') + "\"";

// The two scanners differ where their rules do: a quote runs over line ends
// only in a file, "e" belongs to numbers only in a line.
const std::vector<StopCase> kStops = {
    {"clean", "int x = 1;", {}, {}},
    {"empty", "", {}, {}},
    {"tab", "a\tb", {StopReason::StrayCharacter, 1}, {StopReason::StrayCharacter, 1}},
    {"underscore", "ab_c", {StopReason::StrayCharacter, 2}, {StopReason::StrayCharacter, 2}},
    {"leading point", "x .5", {StopReason::StrayCharacter, 2}, {StopReason::StrayCharacter, 2}},
    {"high byte", "x \xc3\xa9", {StopReason::StrayCharacter, 2}, {StopReason::StrayCharacter, 2}},
    {"lone bang", "a !x", {StopReason::LoneBang, 2}, {StopReason::LoneBang, 2}},
    {"bang at end", "a !", {StopReason::LoneBang, 2}, {StopReason::LoneBang, 2}},
    {"bang equals", "a != b", {}, {}},
    {"unclosed quote", "x = \"abc", {StopReason::UnclosedQuote, 4}, {StopReason::UnclosedQuote, 4}},
    {"quote at end", "x \"", {StopReason::UnclosedQuote, 2}, {}},
    {"unclosed comment", "x /* open", {StopReason::UnclosedComment, 2}, {StopReason::UnclosedComment, 2}},
    {"closed comment", "/**/ y", {}, {}},
    {"over-long word", "int " + k81, {StopReason::TooLong, 4}, {StopReason::TooLong, 4}},
    {"over-long text", q81, {StopReason::TooLong, 2}, {StopReason::TooLong, 2}},
};

class ScanStopFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("scan_stop_test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Scans bytes as a source file with extents kept; the listing goes beside it.
  void analyze(Lex::LexAnalyser& r, std::string_view bytes) {
    const fs::path in = dir_ / "in.lum", out = dir_ / "out.txt";
    std::ofstream(in, std::ios::binary) << bytes;
    r.keepExtents = true;
    testing::internal::CaptureStderr();
    r.Analyze(in.u16string().c_str(), out.u16string().c_str());
    testing::internal::GetCapturedStderr();
  }

  fs::path dir_;
};

TEST(ScanStop, LineScannerSaysWhereAndWhy) {
  for (const auto& c : kStops) {
    const std::u16string line(c.text.begin(), c.text.end());
    Lex::LexAnalyser r;
    std::vector<Lex::ints> spans;
    r.Syntax(line.c_str(), spans);
    EXPECT_EQ(show(r.stop), show(c.line)) << c.name;
  }
}

TEST(ScanStop, LineScannerForgetsTheLastLinesStop) {
  Lex::LexAnalyser r;
  std::vector<Lex::ints> spans;
  r.Syntax(u"a\tb", spans);
  r.Syntax(u"a b", spans);
  EXPECT_EQ(show(r.stop), show(ScanStop{}));
}

TEST_F(ScanStopFiles, FileScannerSaysWhereAndWhy) {
  for (const auto& c : kStops) {
    Lex::LexAnalyser r;
    analyze(r, c.text);
    EXPECT_EQ(show(r.stop), show(c.file)) << c.name;
  }
}

TEST_F(ScanStopFiles, ExtentsCountRawBytesQuotesAndLineEnds) {
  // "if" at 0; CR LF counts two bytes; the text spans a CR LF of its own.
  const std::string src = "if(x1<=2.5)\r\n{ y = \"a\r\nb\"; }\r\n/* c */ z";
  Lex::LexAnalyser r;
  analyze(r, src);
  const std::vector<LexemeExtent> expected = {
      {0, 2}, {2, 1}, {3, 2}, {5, 2}, {7, 3}, {10, 1},  // if ( x1 <= 2.5 )
      {13, 1}, {15, 1}, {17, 1}, {19, 6}, {25, 1}, {27, 1},  // { y = "a\r\nb" ; }
      {38, 1},                                                // z after the comment
  };
  ASSERT_EQ(r.lexemes.size(), expected.size());
  EXPECT_EQ(r.extents, expected);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& e = expected[i];
    const std::string_view text(r.lexemes[i].value);
    if (src[static_cast<std::size_t>(e.offset)] != '"') {
      EXPECT_EQ(src.substr(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.length)), text) << i;
    }
  }
  EXPECT_EQ(show(r.stop), show(ScanStop{}));
}

TEST_F(ScanStopFiles, AnEmptyTextAtTheEndEndsWithTheFile) {
  Lex::LexAnalyser r;
  analyze(r, "x \"");
  EXPECT_EQ(r.extents, (std::vector<LexemeExtent>{{0, 1}, {2, 1}}));
}

TEST_F(ScanStopFiles, NoExtentsUnlessAsked) {
  Lex::LexAnalyser r;
  analyze(r, "int x;");
  Lex::LexAnalyser plain;
  const fs::path in = dir_ / "p.lum", out = dir_ / "p.txt";
  std::ofstream(in, std::ios::binary) << "int x;";
  plain.Analyze(in.u16string().c_str(), out.u16string().c_str());
  EXPECT_EQ(r.extents.size(), 3u);
  EXPECT_TRUE(plain.extents.empty());
}

}  // namespace
