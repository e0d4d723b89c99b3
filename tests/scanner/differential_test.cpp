// The fast scanners against the straightforward reference scanners: on the
// fuzz corpora and on seeded random lines and files, both must give the same
// spans, listing, standard error, result and every field of the record.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/lex.h"
#include "scanner/lexicon.h"
#include "scanner/line_scanner_path.h"
#include "scanner/stop_scanner.h"
#include "tests/scanner/file_bytes.h"
#include "tests/scanner/reference_scanners.h"

namespace {

namespace fs = std::filesystem;
using Lex::LexAnalyser;

// ---- what a scan leaves behind, compared as a whole ----

/// Where a lexeme's value points: which table and which entry of it.
std::string targetOf(const LexAnalyser& r, const char* value) {
  const auto find = [value](const auto& table) {
    return std::find(table.begin(), table.end(), value) - table.begin();
  };
  if (const auto k = find(Lex::CC); k < static_cast<std::ptrdiff_t>(Lex::CC.size())) return "CC" + std::to_string(k);
  if (const auto k = find(Lex::DC); k < static_cast<std::ptrdiff_t>(Lex::DC.size())) return "DC" + std::to_string(k);
  if (const auto k = find(r.idents); k < static_cast<std::ptrdiff_t>(r.idents.size())) return "id" + std::to_string(k);
  if (const auto k = find(r.consts); k < static_cast<std::ptrdiff_t>(r.consts.size())) return "co" + std::to_string(k);
  return value == nullptr ? "null" : "elsewhere";
}

std::string hexOf(const void* data, std::size_t bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto b = static_cast<const unsigned char*>(data)[i];
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

/// Every field of the record, one per line, so that a difference shows its field.
std::string fieldsOf(const LexAnalyser& r) {
  std::ostringstream s;
  s << "buf " << hexOf(r.buf, sizeof r.buf) << "\nbuf2 " << hexOf(r.buf2, sizeof r.buf2) << "\nlen " << r.len
    << "\npos " << r.pos << "\nch " << int{r.ch} << "\nch2 " << int{r.ch2} << "\nstate " << r.state << "\nstop "
    << static_cast<int>(r.stop.reason) << "@" << r.stop.offset << "\nkeepExtents " << r.keepExtents << "\n";
  for (const Lex::Lexeme& t : r.lexemes) {
    s << "lexeme " << t.type << " " << targetOf(r, t.value) << " '" << (t.value ? t.value : "") << "' "
      << t.nOffset << " " << t.nLength << "\n";
  }
  for (const char* c : r.consts) s << "const '" << c << "'\n";
  for (const char* i : r.idents) s << "ident '" << i << "'\n";
  for (const Lex::LexemeExtent& e : r.extents) s << "extent " << e.offset << "+" << e.length << "\n";
  return s.str();
}

std::string spansOf(const std::vector<Lex::ints>& spans) {
  std::string out;
  for (const auto& s : spans) {
    out += "(" + std::to_string(s.length) + "," + std::to_string(s.start) + "," + std::to_string(s.kind) + ")";
  }
  return out;
}

std::string shown(std::u16string_view line) {
  std::string out;
  for (const char16_t c : line) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "\\u" + hexOf(&c, 2);
    }
  }
  return out;
}

/// Makes Syntax take one path while it lives, and the one before afterwards.
class OnPath {
 public:
  explicit OnPath(Lex::LineScannerPath path) : before_(Lex::lineScannerPath()) { EXPECT_TRUE(Lex::setLineScannerPath(path)); }
  ~OnPath() { Lex::setLineScannerPath(before_); }
  OnPath(const OnPath&) = delete;
  OnPath& operator=(const OnPath&) = delete;

 private:
  Lex::LineScannerPath before_;
};

/// The comments a scan of text reports, as text.
std::string commentsOf(const std::u16string& text) {
  LexAnalyser record;
  std::vector<Lex::CommentExtent> comments;
  record.comments = &comments;
  std::vector<Lex::ints> spans;
  record.Syntax(text.c_str(), spans);
  std::string out;
  for (const Lex::CommentExtent& c : comments) out += std::to_string(c.start) + "+" + std::to_string(c.length) + " ";
  return out;
}

/// A scan that reports its comments gives the same spans and fields as one
/// that does not, and each comment it reports is one: "/*" up to its "*/",
/// or, the last one, up to the line's end where the scan stopped inside it.
/// Every path reports the comments the character loop reports.
void expectCommentsBeside(const std::u16string& text, std::u16string_view line) {
  LexAnalyser plain;
  LexAnalyser reporting;
  std::vector<Lex::CommentExtent> comments;
  reporting.comments = &comments;
  std::vector<Lex::ints> plainSpans, reportingSpans;
  plain.Syntax(text.c_str(), plainSpans);
  reporting.Syntax(text.c_str(), reportingSpans);
  reporting.comments = nullptr;
  const std::string what = "line \"" + shown(line) + "\" on the path " + std::string(Lex::nameOf(Lex::lineScannerPath()));
  const std::string found = commentsOf(text);
  {
    const OnPath characters(Lex::LineScannerPath::Characters);
    ASSERT_EQ(found, commentsOf(text)) << what;
  }
  ASSERT_EQ(spansOf(reportingSpans), spansOf(plainSpans)) << what;
  ASSERT_EQ(fieldsOf(reporting), fieldsOf(plain)) << what;
  std::size_t next = 0, span = 0;
  for (std::size_t k = 0; k < comments.size(); ++k) {
    const auto start = static_cast<std::size_t>(comments[k].start);
    const auto end = start + static_cast<std::size_t>(comments[k].length);
    ASSERT_GE(start, next) << what;
    ASSERT_EQ(text.compare(start, 2, u"/*"), 0) << what;
    const bool closed = end >= start + 4 && text.compare(end - 2, 2, u"*/") == 0;
    const bool open = k + 1 == comments.size() && plain.stop.reason == Lex::StopReason::UnclosedComment;
    if (open) {
      ASSERT_EQ(end, text.size()) << what;
    } else {
      ASSERT_TRUE(closed) << what;
    }
    for (; span < plainSpans.size() && static_cast<std::size_t>(plainSpans[span].start - 1) < start; ++span) {
      ASSERT_LE(static_cast<std::size_t>(plainSpans[span].start - 1 + plainSpans[span].length), start) << what;
    }
    if (span < plainSpans.size()) {
      ASSERT_GE(static_cast<std::size_t>(plainSpans[span].start - 1), end) << what;
    }
    next = end;
  }
}

/// The line scanner's paths that this machine can take.
std::vector<Lex::LineScannerPath> pathsHere() {
  std::vector<Lex::LineScannerPath> paths;
  for (const Lex::LineScannerPath path : Lex::kLineScannerPaths) {
    if (Lex::lineScannerPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}


/// Readable pages followed by a page that may not be read: a line placed by
/// at() ends with its zero as the last readable code unit, so that a scanner
/// reading one code unit past it faults.
class GuardedPages {
 public:
  static constexpr std::size_t kReadable = std::size_t{1} << 20;

  GuardedPages() {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* base = ::mmap(nullptr, kReadable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<char*>(base);
    size_ = kReadable + page;
    if (::mprotect(base_ + kReadable, page, PROT_NONE) != 0) {
      ::munmap(base_, size_);
      base_ = nullptr;
    }
  }
  ~GuardedPages() {
    if (base_ != nullptr) ::munmap(base_, size_);
  }
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;

  /// The text and its zero copied against the guard page; null when the pages
  /// could not be made or the text does not fit.
  const char16_t* at(const std::u16string& text) {
    const std::size_t units = text.size() + 1;
    if (base_ == nullptr || units * 2 > kReadable) return nullptr;
    auto* place = reinterpret_cast<char16_t*>(base_ + kReadable) - units;
    std::memcpy(place, text.c_str(), units * 2);
    return place;
  }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
};

GuardedPages& guardedPages() {
  static GuardedPages pages;
  return pages;
}

/// Scans line with both line scanners on every path this machine has, on
/// fresh records and on records left by an earlier scan of `before`, into
/// lists that already hold a record, the line also placed so that its zero is
/// the last code unit before a page that may not be read.
void expectSameLineScan(std::u16string_view line, std::u16string_view before = u"") {
  const std::u16string text(line);  // zero-terminated
  const std::u16string earlier(before);
  for (const Lex::LineScannerPath path : pathsHere()) {
    const OnPath on(path);
    const std::string what = "line \"" + shown(line) + "\" on the path " + std::string(Lex::nameOf(path));
    for (const bool reused : {false, true}) {
      for (const bool guarded : {false, true}) {
        const char16_t* place = guarded ? guardedPages().at(text) : text.c_str();
        ASSERT_NE(place, nullptr) << what;
        LexAnalyser fast;
        LexAnalyser reference;
        std::vector<Lex::ints> fastSpans{{7, 8, 9}};
        std::vector<Lex::ints> referenceSpans{{7, 8, 9}};
        if (reused) {
          std::vector<Lex::ints> ignored;
          fast.Syntax(earlier.c_str(), ignored);
          Reference::Syntax(reference, earlier.c_str(), ignored);
        }
        EXPECT_EQ(fast.Syntax(place, fastSpans), Reference::Syntax(reference, text.c_str(), referenceSpans));
        ASSERT_EQ(spansOf(fastSpans), spansOf(referenceSpans)) << what;
        ASSERT_EQ(fieldsOf(fast), fieldsOf(reference)) << what << " after \"" << shown(before) << "\"";
      }
    }
    expectCommentsBeside(text, line);
  }
}

using ScannerTest::readFile;
using ScannerTest::writeFile;

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMIVEX_SOURCE_DIR) / "fuzz" / "corpus")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

/// Every character of the lines' lexicon and the characters that stop a scan.
constexpr std::u16string_view kPieces[] = {
    u"int", u"real", u"program", u"while", u"write", u"else", u"elsa", u"reax", u"x1", u"If", u"e",
    u"E", u"12", u"3.5e-2", u"1e+", u"2else", u".", u"_", u"=", u"==", u"<", u"<=", u">", u">=",
    u"!", u"!=", u"{", u"}", u"(", u")", u";", u",", u"+", u"-", u"*", u"/", u"/*", u"*/", u"\"",
    u"\\", u" ", u"  ", u"\n", u"\r\n", u"\r", u"\t", u"\u00e9", u"\u0416", u"\xd800", u"\xdc00",
    u"\U0001F600", u"\x7f", u"\x80", u"\xff", u"\x100", u"\x0161", u"#",
};

/// A random line of lexicon pieces, with now and then a run of 79 to 82
/// letters, digits or quoted characters around the 80-character limit.
std::u16string randomLine(std::mt19937& rng, int pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> roll(0, 29);
  std::uniform_int_distribution<int> around(79, 82);
  std::u16string line;
  for (int i = 0; i < pieces; ++i) {
    switch (roll(rng)) {
      case 0: line += std::u16string(static_cast<std::size_t>(around(rng)), u'w'); break;
      case 1: line += std::u16string(static_cast<std::size_t>(around(rng)), u'7'); break;
      case 2: line += u"\"" + std::u16string(static_cast<std::size_t>(around(rng)), u'q') + u"\""; break;
      case 3: line += u"1" + std::u16string(static_cast<std::size_t>(around(rng)) - 2, u'e') + u"+"; break;
      default: line += kPieces[pick(rng)]; break;
    }
  }
  return line;
}

TEST(DifferentialLineScanner, FuzzCorpora) {
  for (const fs::path& file : corpusFiles()) {
    SCOPED_TRACE(file.string());
    const std::string bytes = readFile(file);
    // As the line fuzz target reads them: little-endian code units.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    expectSameLineScan(units.substr(0, units.find(u'\0')));
    // As text: every line of it, each code unit a byte.
    std::u16string wide(bytes.begin(), bytes.end());
    std::size_t from = 0;
    for (std::size_t to; from <= wide.size(); from = to + 1) {
      to = std::min(wide.find(u'\n', from), wide.size());
      const std::u16string line = wide.substr(from, to - from);
      expectSameLineScan(line.substr(0, line.find(u'\0')), u"\"" + std::u16string(90, u'q'));
    }
    expectSameLineScan(wide.substr(0, wide.find(u'\0')));
  }
}

// Every prefix of every line, so the line ends at every place a scan can be
// in: inside each kind of lexeme, comment and quoted text.
TEST(DifferentialLineScanner, SeededRandomLinesAndEveryEarlyEnd) {
  std::mt19937 rng(20261223);
  for (int n = 0; n < 400; ++n) {
    const std::u16string line = randomLine(rng, 1 + n % 40);
    const std::u16string before = randomLine(rng, 3);
    expectSameLineScan(line, before);
    if (n % 4 == 0) {
      for (std::size_t k = 0; k < line.size(); ++k) expectSameLineScan(std::u16string_view(line).substr(0, k));
    }
  }
}

/// Pieces of lines the block paths scan themselves, with the rare ones they
/// hand on now and then: words ending in "e" before a sign, numbers with
/// exponents, pairs and runs of relational characters, texts and comments.
constexpr std::u16string_view kLanguagePieces[] = {
    u"while", u"do", u"x", u"rate", u"be", u"e", u"ee", u"Ab3", u"e5", u"0", u"12", u"3.5", u"1.2.3", u"6e",
    u"2e+", u"7e-", u"1e+5", u"4.5e-3", u"1e+5e-3", u"+", u"-", u"*", u"/", u",", u";", u"(", u")", u"{", u"}",
    u"=", u"==", u"===", u"<", u"<=", u"<==", u">", u">=", u"!=", u"!==", u"=<=", u"<<", u" ", u"  ", u"   ",
    u"\"t\"", u"\"\"", u"\"a b*/ c\"", u"\"/*\"", u"/* c */", u"/**/", u"/*/ x */", u"/* \" */", u"*/",
};

/// A line of the language, seldom with a stray or unclosed piece at the end.
std::u16string languageLine(std::mt19937& rng, int pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLanguagePieces) - 1);
  std::uniform_int_distribution<int> roll(0, 99);
  std::u16string line;
  for (int i = 0; i < pieces; ++i) {
    const int r = roll(rng);
    if (r < 2) {
      line += std::u16string(static_cast<std::size_t>(40 + roll(rng)), r == 0 ? u'w' : u'5');
    } else if (r < 4) {
      line += u"/* " + std::u16string(static_cast<std::size_t>(20 + roll(rng)), u'c') + u" */";
    } else if (r < 5) {
      line += u"\"" + std::u16string(static_cast<std::size_t>(30 + roll(rng)), u'q') + u"\"";
    } else {
      line += kLanguagePieces[pick(rng)];
    }
  }
  switch (roll(rng) % 16) {
    case 0: line += u"\tz"; break;
    case 1: line += u"\"open"; break;
    case 2: line += u"/* open"; break;
    case 3: line += u"!x"; break;
    case 4: line += u".5"; break;
    case 5: line += u"\u00e9"; break;
    default: break;
  }
  return line;
}

// Lines that the block paths scan over several windows, lexemes across the
// windows' edges, and every prefix of some, so that each path meets the line's
// end inside every kind of lexeme.
TEST(DifferentialLineScanner, LanguageLinesOverSeveralWindows) {
  std::mt19937 rng(24122026);
  for (int n = 0; n < 600; ++n) {
    const std::u16string line = languageLine(rng, 1 + n % 90);
    expectSameLineScan(line, u"x = " + std::u16string(85, u'7'));
    if (n % 20 == 0) {
      for (std::size_t k = 0; k < line.size(); ++k) expectSameLineScan(std::u16string_view(line).substr(0, k));
    }
  }
  // Each kind of lexeme and gap standing across the edge of the first window.
  for (const std::u16string_view piece : kLanguagePieces) {
    for (std::size_t at = 56; at <= 66; ++at) {
      expectSameLineScan(std::u16string(at, u' ') + std::u16string(piece) + u" k");
      expectSameLineScan(std::u16string(at - 2, u'a') + u" " + std::u16string(piece) + u"+1");
    }
  }
}

TEST(DifferentialLineScanner, LexemesAroundTheLimit) {
  for (std::size_t n = 78; n <= 83; ++n) {
    for (const std::u16string_view tail : {u"", u" ", u"\"", u"\n", u"e+1", u";"}) {
      const std::u16string runs[] = {std::u16string(n, u'a'), std::u16string(n, u'5'),
                                     u"\"" + std::u16string(n, u'q'), u"1" + std::u16string(n - 1, u'e'),
                                     u"/*" + std::u16string(n, u'*'), u"x " + std::u16string(n, u'\r')};
      for (const std::u16string& run : runs) expectSameLineScan(u"k = " + run + std::u16string(tail));
    }
  }
}

// ---- the file scanner ----

/// A folder of its own for every test, removed afterwards.
class DifferentialFileScanner : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lumivex-differential-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// What one call of Analyze produced, as text.
  struct Run {
    std::string listing;
    std::string err;
    int32_t result;
    std::string fields;
  };

  template <typename Scan>
  Run analyze(Scan scan, const fs::path& in, const fs::path& out, bool keepExtents, bool reused) {
    LexAnalyser r;
    r.keepExtents = keepExtents;
    if (reused) {  // a record whose last scan stopped inside an over-long word
      writeFile(dir_ / "earlier.lum", "x " + std::string(85, 'w'));
      testing::internal::CaptureStderr();
      scan(r, (dir_ / "earlier.lum").u16string().c_str(), (dir_ / "earlier.txt").u16string().c_str());
      testing::internal::GetCapturedStderr();
    }
    fs::remove(out);
    testing::internal::CaptureStderr();
    const int32_t result = scan(r, in.u16string().c_str(), out.u16string().c_str());
    std::string err = testing::internal::GetCapturedStderr();
    return Run{fs::exists(out) ? readFile(out) : "<no listing>", std::move(err), result, fieldsOf(r)};
  }

  /// Scans source with both file scanners, with and without extents, on fresh
  /// and on reused records (allWays), or only with extents on a fresh record.
  void expectSameFileScan(std::string_view source, bool allWays = true) {
    writeFile(dir_ / "in.lum", source);
    for (const bool keepExtents : {true, false}) {
      for (const bool reused : {false, true}) {
        if (!allWays && (reused || !keepExtents)) continue;
        const Run fast = analyze([](LexAnalyser& r, const char16_t* in, const char16_t* out) { return r.Analyze(in, out); },
                                 dir_ / "in.lum", dir_ / "fast.txt", keepExtents, reused);
        const Run reference = analyze(Reference::Analyze, dir_ / "in.lum", dir_ / "reference.txt", keepExtents, reused);
        const std::string what = "source \"" + shown(std::u16string(source.begin(), source.end())) + "\"";
        ASSERT_EQ(fast.listing, reference.listing) << what;
        ASSERT_EQ(fast.err, reference.err) << what;
        ASSERT_EQ(fast.result, reference.result) << what;
        ASSERT_EQ(fast.fields, reference.fields) << what;
      }
    }
    // The same bytes from memory: the same listing, messages and record.
    LexAnalyser memory;
    memory.keepExtents = true;
    std::ostringstream listing, messages;
    const int32_t result = memory.Analyze(source, listing, messages);
    const Run reference = analyze(Reference::Analyze, dir_ / "in.lum", dir_ / "reference.txt", true, false);
    const std::string what = "source \"" + shown(std::u16string(source.begin(), source.end())) + "\" from memory";
    ASSERT_EQ(listing.str(), reference.listing) << what;
    ASSERT_EQ(messages.str(), reference.err) << what;
    ASSERT_EQ(result, reference.result) << what;
    ASSERT_EQ(fieldsOf(memory), reference.fields) << what;
    // The stops found line by line begin with the one the scan recorded.
    const std::vector<Lex::SourceStop> stops = Lex::FindStops(source);
    const Lex::ScanStop first = stops.empty() ? Lex::ScanStop{} : Lex::ScanStop{stops[0].reason, stops[0].offset};
    ASSERT_EQ(first, memory.stop) << what;
  }

  fs::path dir_;
};

/// A random source of lexicon pieces as bytes: CR LF, lone CR, zero and high
/// bytes, runs around the 80-character limit, comments and texts over lines.
std::string randomSource(std::mt19937& rng, int pieces) {
  const std::u16string line = randomLine(rng, pieces);
  std::string out;
  std::uniform_int_distribution<int> roll(0, 199);
  for (const char16_t c : line) {
    out += static_cast<char>(c);  // code units above 255 become some byte
    if (roll(rng) == 0) out += '\0';
  }
  return out;
}

TEST_F(DifferentialFileScanner, FuzzCorpora) {
  for (const fs::path& file : corpusFiles()) expectSameFileScan(readFile(file));
}

TEST_F(DifferentialFileScanner, SeededRandomFilesAndEveryEarlyEnd) {
  std::mt19937 rng(5122026);
  for (int n = 0; n < 150; ++n) {
    const std::string source = randomSource(rng, 1 + n % 60);
    expectSameFileScan(source);
    if (n % 25 == 0) {
      for (std::size_t k = 0; k < source.size(); ++k) expectSameFileScan(std::string_view(source).substr(0, k), false);
    }
  }
}

// Lexemes and bodies that end or stop right at the buffer limit, and a source
// long enough that the scanner reads it in several pieces, with lexemes,
// CR LF pairs and comments across the joins.
TEST_F(DifferentialFileScanner, LimitsAndLongSources) {
  for (std::size_t n = 78; n <= 83; ++n) {
    for (const std::string_view tail : {"", " ", "\"", "\r\n", "\r", ".5", ";"}) {
      expectSameFileScan("k = " + std::string(n, 'a') + std::string(tail));
      expectSameFileScan("k = " + std::string(n, '5') + std::string(tail));
      expectSameFileScan("k = \"" + std::string(n, 'q') + std::string(tail));
      expectSameFileScan("k = \"" + std::string(n / 2, 'q') + std::string(n - n / 2, '\n') + "\"" + std::string(tail));
      expectSameFileScan("k = \"" + std::string(n / 2, 'q') + std::string(n / 4, '\r') + "\r\n\r\n\"");
    }
  }
  // Zero bytes where a scan goes on past them, and where it ends.
  using namespace std::string_literals;
  for (const std::string& source : {"\"\0abc"s, "/*\0*/x"s, "a /\0b"s, "a !\0b"s, "a\0b"s, "\"a\0b\""s,
                                    "/*a\0*/"s, "x = \"\"\0\"\""s, "!\r\n"s, "a\r"s, "a\r\r\nb"s}) {
    expectSameFileScan(source);
  }
  // Comments and blank runs longer than the scanner reads at once.
  expectSameFileScan("a /* " + std::string(200000, '*') + "*/ b " + std::string(300000, ' ') + "c /* open" +
                     std::string(100000, '\n'));
  expectSameFileScan("/*" + std::string((std::size_t{1} << 16) - 3, 'x') + "*/y");
  std::mt19937 rng(77);
  std::string big;
  while (big.size() < (std::size_t{3} << 20)) {
    std::string piece = randomSource(rng, 12);
    piece.erase(std::remove_if(piece.begin(), piece.end(),
                               [](char c) {
                                 const auto u = static_cast<unsigned char>(c);
                                 return u == 0 || u >= 0x80 || c == '\t' || c == '.' || c == '_' || c == '!' ||
                                        c == '#' || c == '\x7f' || c == '\\' || c == '\r' || c == '"';
                               }),
                piece.end());
    big += piece + "\r\n\"a\r\nb\" /* x\r\n*/ ";
  }
  expectSameFileScan(big);
  big += "\"" + std::string(70, 'z');
  expectSameFileScan(big);
}

TEST_F(DifferentialFileScanner, FilesThatCannotBeUsed) {
  for (const bool keepExtents : {false, true}) {
    const auto same = [&](const fs::path& in, const fs::path& out) {
      const auto scan = [](LexAnalyser& r, const char16_t* i, const char16_t* o) { return r.Analyze(i, o); };
      const Run fast = analyze(scan, in, out, keepExtents, false);
      const Run reference = analyze(Reference::Analyze, in, out, keepExtents, false);
      EXPECT_EQ(fast.listing, reference.listing);
      EXPECT_EQ(fast.err, reference.err);
      EXPECT_EQ(fast.result, reference.result);
      EXPECT_EQ(fast.fields, reference.fields);
    };
    same(dir_ / "missing.lum", dir_ / "out.txt");
    same(dir_, dir_ / "out.txt");
    writeFile(dir_ / "in.lum", "int x;");
    same(dir_ / "in.lum", dir_ / "no-such-dir" / "out.txt");
  }
}

}  // namespace
