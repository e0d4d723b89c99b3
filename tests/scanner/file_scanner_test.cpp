// The file scanner: sources and the listing, messages and result each must give,
// the record read back after a scan, and the handling of the two files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/lex.h"
#include "tests/scanner/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using Lex::LexAnalyser;

/// Everything one call of Analyze produces, compared as a whole.
struct Outcome {
  std::string listing;
  std::string err;  ///< standard error
  int32_t result;
  bool operator==(const Outcome&) const = default;
};

std::string visible(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u >= 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{listing \"" << visible(o.listing) << "\", stderr \"" << visible(o.err)
      << "\", result " << o.result << "}";
}

using ScannerTest::readFile;
using ScannerTest::writeFile;

/// A directory of its own for every test, removed afterwards.
class FileScanner : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("lumivex-") + info->test_suite_name() + "-" + info->name() +
                       "-" + std::to_string(::getpid());
    for (auto& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / name;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path at(std::string_view name) const { return dir_ / name; }

  /// Runs r.Analyze on the two names, with standard error captured, and reads
  /// the listing back from the file listing (none: a device not to be read).
  static Outcome run(LexAnalyser& r, const std::u16string& in, const std::u16string& out,
                     const std::optional<fs::path>& listing) {
    testing::internal::CaptureStderr();
    const int32_t result = r.Analyze(in.c_str(), out.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    std::string text = !listing              ? "<not read>"
                       : fs::exists(*listing) ? readFile(*listing)
                                              : "<no listing>";
    return Outcome{std::move(text), std::move(err), result};
  }
  static Outcome run(LexAnalyser& r, const fs::path& in, const fs::path& out) {
    return run(r, in.u16string(), out.u16string(), out);
  }

  /// Scans source on r into a listing file of this test's directory.
  Outcome scan(LexAnalyser& r, std::string_view source) {
    writeFile(at("in.lum"), source);
    return run(r, at("in.lum"), at("out.txt"));
  }

  fs::path dir_;
};

struct ScanCase {
  const char* name;
  std::string source;
  std::string listing;
  std::string err;
  int32_t result = 0;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class FileScanTable : public FileScanner, public testing::WithParamInterface<ScanCase> {};

TEST_P(FileScanTable, ListsAndReports) {
  const auto& c = GetParam();
  LexAnalyser r;
  EXPECT_EQ(scan(r, c.source), (Outcome{c.listing, c.err, c.result}));
}

// Listing lines, one per lexeme or comment.
std::string kw(std::string_view t) { return "Slugebnoye slovo " + std::string(t) + " type 1\n"; }
std::string dl(std::string_view t) { return "Razdelitel " + std::string(t) + " type 2\n"; }
std::string ct(std::string_view t) { return "Constanta " + std::string(t) + " type 3\n"; }
std::string id(std::string_view t) { return "Identeficator " + std::string(t) + " type 4\n"; }
const std::string kComment = "Kommentariy\n";
const std::string kStray = "Oshibka\n";

const std::string kTooLong = "Too long Identificator or Constant\n";
const std::string kOpenQuote = "Ne zakritiye kavichki\n";
const std::string kOpenComment = "Ne zakritiy kommentariy\n";

std::string repeat(char c, std::size_t n) { return std::string(n, c); }
std::string bytes(std::initializer_list<char> b) { return std::string(b); }

const ScanCase kScans[] = {
    {"empty", "", "", ""},
    {"blanks_and_linefeeds", "\n  \n\n   ", "", ""},
    {"declaration", "int x1;", kw("int") + id("x1") + dl(";"), ""},
    {"keyword_case_and_suffix", "program Program programs int2",
     kw("program") + id("Program") + id("programs") + id("int2"), ""},
    {"every_keyword", "and not program int real if while do read write break or else",
     kw("and") + kw("not") + kw("program") + kw("int") + kw("real") + kw("if") +
         kw("while") + kw("do") + kw("read") + kw("write") + kw("break") + kw("or") +
         kw("else"),
     ""},
    {"every_delimiter", "{}();+-<=>=!===*/><=,",
     dl("{") + dl("}") + dl("(") + dl(")") + dl(";") + dl("+") + dl("-") + dl("<=") +
         dl(">=") + dl("!=") + dl("==") + dl("*") + dl("/") + dl(">") + dl("<=") + dl(","),
     ""},
    {"keyword_then_paren", "if(", kw("if") + dl("("), ""},
    {"numbers", "3.14 1.2.3 5.", ct("3.14") + ct("1.2.3") + ct("5."), ""},
    {"leading_point", "x .5 y", id("x") + kStray, ""},
    {"number_then_word", "12ab", ct("12") + id("ab"), ""},
    {"point_after_word", "a.b", id("a") + kStray, ""},
    {"exponent_is_a_word", "3.5e2", ct("3.5") + id("e2"), ""},
    {"relational_pairs", "a==b =< >", id("a") + dl("==") + id("b") + dl("=") + dl("<") + dl(">"),
     ""},
    {"lone_bang", "a !b c", id("a") + kStray, ""},
    {"bang_at_end", "a !", id("a") + kStray, ""},
    {"slash", "a/b", id("a") + dl("/") + id("b"), ""},
    {"comment", "/*x*/", kComment, ""},
    {"empty_comment", "/**/", kComment, ""},
    {"comment_between", "a/* \"q\" * / \n */b", id("a") + kComment + id("b"), ""},
    {"comment_open_at_end", "a /*", id("a") + kComment, ""},
    {"opening_star_never_closes", "a /*/", id("a"), kOpenComment},
    {"unclosed_comment", "a /* open", id("a"), kOpenComment},
    {"quoted_with_blank", "\"ab cd\"", ct("ab cd"), ""},
    {"empty_quote", "\"\"", "Constanta  type 3\n", ""},
    {"quote_at_end", "x \"", id("x") + "Constanta  type 3\n", ""},
    {"unclosed_quote", "x \"abc", id("x"), kOpenQuote},
    {"quote_keeps_every_byte", "\"a\n\t\r_/*\x80\xff\"z",
     ct("a\n\t\r_/*\x80\xff") + id("z"), ""},
    {"comment_keeps_every_byte", "/*\t\r\x80\xff\"*/z", kComment + id("z"), ""},
    {"ident_80", repeat('a', 80) + " ;", id(repeat('a', 80)) + dl(";"), ""},
    {"ident_81", "int " + repeat('a', 81) + " y", kw("int"), kTooLong},
    {"number_81", "int " + repeat('7', 81), kw("int"), kTooLong},
    {"quote_80", "\"" + repeat('q', 80) + "\"", ct(repeat('q', 80)), ""},
    {"quote_81", "\"" + repeat('q', 81) + "\"", "", kTooLong},
    {"quote_80_unclosed", "\"" + repeat('q', 80), "", kOpenQuote},
    {"tab", "a\tb", id("a") + kStray, ""},
    {"underscore", "a_b", id("a") + kStray, ""},
    {"high_byte", "a \x80 b", id("a") + kStray, ""},
    {"byte_ff", "a\xff", id("a") + kStray, ""},
    {"crlf_is_linefeed", "a\r\nb\r\n", id("a") + id("b"), ""},
    {"lone_cr", "a\rb", id("a") + kStray, ""},
    {"cr_cr_lf", "a\r\r\nb", id("a") + kStray, ""},
    {"crlf_in_quote", "\"a\r\nb\"", ct("a\nb"), ""},
    {"zero_ends_scan", bytes({'a', ' ', 0, ' ', 'b'}), id("a"), ""},
    {"zero_in_quote", bytes({'"', 'x', 0, '"'}), "", kOpenQuote},
    {"zero_in_comment", bytes({'/', '*', 'x', 0, '*', '/'}), "", kOpenComment},
    // Right after the opening quote a 0 ends the text at once; the fetch that
    // steps over the closing quote then steps over the 0 and the scan goes on.
    {"zero_after_quote", bytes({'"', 0, 'b'}), "Constanta  type 3\n" + id("b"), ""},
};

INSTANTIATE_TEST_SUITE_P(Table, FileScanTable, testing::ValuesIn(kScans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileScanner, RecordHoldsLexemesAndTablesAfterTheScan) {
  LexAnalyser r;
  ASSERT_EQ(scan(r, "program x X; x = 1.5; y = x + \"t\" + 1.5;").result, 0);
  EXPECT_EQ(r.state, Lex::S_END);

  const std::vector<std::pair<int32_t, std::string>> expected = {
      {1, "program"}, {4, "x"}, {4, "X"}, {2, ";"},   {4, "x"}, {2, "="}, {3, "1.5"},
      {2, ";"},       {4, "y"}, {2, "="}, {4, "x"},   {2, "+"}, {3, "t"}, {2, "+"},
      {3, "1.5"},     {2, ";"}};
  ASSERT_EQ(r.lexemes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Lex::Lexeme t = r.get(static_cast<int32_t>(i));
    EXPECT_EQ(t.get_type(), expected[i].first) << i;
    EXPECT_STREQ(t.get_value(), expected[i].second.c_str()) << i;
    EXPECT_EQ(t.nOffset, 0);
    EXPECT_EQ(t.nLength, 0);
  }
  // One entry per distinct identifier, case counting; one per constant met.
  ASSERT_EQ(r.idents.size(), 3u);
  EXPECT_STREQ(r.idents[0], "x");
  EXPECT_STREQ(r.idents[1], "X");
  EXPECT_STREQ(r.idents[2], "y");
  ASSERT_EQ(r.consts.size(), 3u);
  EXPECT_STREQ(r.consts[0], "1.5");
  EXPECT_STREQ(r.consts[1], "t");
  EXPECT_STREQ(r.consts[2], "1.5");
  EXPECT_NE(r.consts[0], r.consts[2]);

  // Each text lives in the lexicon or the record's tables, never in the buffer.
  EXPECT_EQ(r.get(1).value, r.idents[0]);
  EXPECT_EQ(r.get(4).value, r.idents[0]);
  EXPECT_EQ(r.get(10).value, r.idents[0]);
  EXPECT_EQ(r.get(6).value, r.consts[0]);
  EXPECT_EQ(r.get(14).value, r.consts[2]);
  for (const auto& t : r.lexemes) {
    EXPECT_FALSE(t.value >= r.buf && t.value < r.buf + sizeof r.buf);
  }
}

TEST_F(FileScanner, StateAfterEachEnding) {
  LexAnalyser complete, stray, open;
  scan(complete, "a b");
  EXPECT_EQ(complete.state, Lex::S_END);
  scan(stray, "a !");
  EXPECT_EQ(stray.state, Lex::S_ERROR);
  scan(open, "a \"b");
  EXPECT_EQ(open.state, Lex::S_QUOTE);  // where the error arose
  EXPECT_EQ(open.lexemes.size(), 1u);   // the half-collected text is not recorded
  EXPECT_TRUE(open.consts.empty());
}

// A record whose last scan broke off holds the broken lexeme in its buffer; the
// next scan must not glue it to its first lexeme.
TEST_F(FileScanner, ReusedRecordStartsWithAnEmptyBuffer) {
  struct Reuse {
    std::string broken;
    std::string next;
    std::string listing;
  };
  const Reuse cases[] = {
      {"\"abc", "7", ct("7")},
      {repeat('a', 81), "7", ct("7")},
      {repeat('a', 81), "+", dl("+")},
      {"/*x", "\"q\"", ct("q")},
  };
  for (const auto& c : cases) {
    LexAnalyser r;
    scan(r, c.broken);
    EXPECT_EQ(scan(r, c.next), (Outcome{c.listing, "", 0})) << visible(c.broken);
  }
}

TEST_F(FileScanner, MissingInputGivesAnEmptyListing) {
  LexAnalyser r;
  EXPECT_EQ(run(r, at("missing.lum"), at("out.txt")), (Outcome{"", "err", 1}));
  writeFile(at("old.txt"), "old listing\n");
  EXPECT_EQ(run(r, at("missing.lum"), at("old.txt")), (Outcome{"", "err", 1}));
  EXPECT_TRUE(r.lexemes.empty());
}

// However the listing names the source, the source is neither emptied nor read.
TEST_F(FileScanner, SourceAsListingIsRefusedAndLeftUntouched) {
  const std::string source = "int x;\n";
  writeFile(at("in.lum"), source);
  fs::create_directory(at("sub"));
  fs::create_symlink(at("in.lum"), at("link.lum"));
  fs::create_hard_link(at("in.lum"), at("hard.lum"));
  const fs::path spellings[] = {at("in.lum"), at("sub") / ".." / "in.lum",
                                dir_ / "." / "in.lum", at("link.lum"), at("hard.lum")};
  for (const auto& listing : spellings) {
    LexAnalyser r;
    EXPECT_EQ(run(r, at("in.lum"), listing), (Outcome{source, "err", 1})) << listing;
    EXPECT_TRUE(r.lexemes.empty());
  }
  // The link named as the source, the file itself as the listing.
  LexAnalyser r;
  EXPECT_EQ(run(r, at("link.lum"), at("in.lum")), (Outcome{source, "err", 1}));
}

TEST_F(FileScanner, UnusableListingFailsTheCall) {
  writeFile(at("in.lum"), "a \"open");
  // A listing that cannot be opened: the scan still runs and reports.
  LexAnalyser r;
  EXPECT_EQ(run(r, at("in.lum"), at("no-such-dir") / "out.txt"),
            (Outcome{"<no listing>", kOpenQuote + "err", 1}));
  EXPECT_EQ(r.lexemes.size(), 1u);

  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writes that fail on a full device.
  writeFile(at("ok.lum"), "int x;");
  LexAnalyser full;
  EXPECT_EQ(run(full, at("ok.lum").u16string(), u"/dev/full", std::nullopt),
            (Outcome{"<not read>", "err", 1}));
  EXPECT_EQ(full.lexemes.size(), 3u);
  LexAnalyser fullWithMessage;
  EXPECT_EQ(run(fullWithMessage, at("in.lum").u16string(), u"/dev/full", std::nullopt),
            (Outcome{"<not read>", kOpenQuote + "err", 1}));
}

// A folder is no source file and no listing: both fail the call, and a
// listing that exists is still emptied when only the source is a folder.
TEST_F(FileScanner, FolderIsNoSourceAndNoListing) {
  fs::create_directory(at("folder"));
  writeFile(at("in.lum"), "int x;");
  writeFile(at("old.txt"), "old listing\n");
  LexAnalyser r;
  EXPECT_EQ(run(r, at("folder"), at("old.txt")), (Outcome{"", "err", 1}));
  LexAnalyser s;
  EXPECT_EQ(run(s, at("in.lum").u16string(), at("folder").u16string(), std::nullopt),
            (Outcome{"<not read>", "err", 1}));
  EXPECT_TRUE(fs::is_directory(at("folder")));
}

TEST_F(FileScanner, NamesAreUtf16) {
  // Latin, Cyrillic and a character outside the basic plane (a surrogate pair).
  const std::u16string in = (dir_ / "").u16string() + u"\u00e1\u0436\U0001D11E.lum";
  const std::u16string out = (dir_ / "").u16string() + u"\u00e9.txt";
  writeFile(dir_ / u8"\u00e1\u0436\U0001D11E.lum", "x");
  LexAnalyser r;
  EXPECT_EQ(run(r, in, out, dir_ / u8"\u00e9.txt"), (Outcome{id("x"), "", 0}));

  // A lone surrogate names no file.
  const std::u16string lone = (dir_ / "").u16string() + u"a" + char16_t(0xD800) + u".lum";
  const std::u16string trail = (dir_ / "").u16string() + char16_t(0xDC00) + u".txt";
  LexAnalyser bad;
  EXPECT_EQ(run(bad, lone, at("out.txt").u16string(), at("out.txt")), (Outcome{"", "err", 1}));
  EXPECT_EQ(run(bad, in, trail, at("none")), (Outcome{"<no listing>", "err", 1}));
}

}  // namespace
