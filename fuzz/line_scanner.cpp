// Fuzz target: arbitrary UTF-16 lines through the line scanner.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "scanner/lex.h"
#include "scanner/line_scanner_path.h"
#include "tests/scanner/reference_scanners.h"

namespace {

/// Syntax on one path: the same spans and record as the step-by-step scanner,
/// on a fresh record and on one an earlier scan left, and with the line's zero
/// as the last code unit before a page that may not be read.
void checkPath(Lex::LineScannerPath path, const std::u16string& line, std::size_t length, const char16_t* guarded);

/// The line's code units and zero copied so that the zero is the last code
/// unit before a page that may not be read; null where no such pages could be
/// made or the line does not fit them.
const char16_t* guardedCopy(const std::u16string& line, std::size_t length) {
  static constexpr std::size_t kReadable = std::size_t{1} << 20;
  static char* const pages = [] {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* base = ::mmap(nullptr, kReadable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return static_cast<char*>(nullptr);
    if (::mprotect(static_cast<char*>(base) + kReadable, page, PROT_NONE) != 0) return static_cast<char*>(nullptr);
    return static_cast<char*>(base);  // kept for the life of the process
  }();
  if (pages == nullptr || (length + 1) * 2 > kReadable) return nullptr;
  auto* place = reinterpret_cast<char16_t*>(pages + kReadable) - (length + 1);
  std::memcpy(place, line.c_str(), (length + 1) * 2);
  return place;
}

/// The comments Syntax on path reports for text, as (start, length) pairs.
std::vector<std::pair<int32_t, int32_t>> commentsOn(Lex::LineScannerPath path, const char16_t* text) {
  FUZZ_CHECK(Lex::setLineScannerPath(path));
  Lex::LexAnalyser record;
  std::vector<Lex::CommentExtent> comments;
  record.comments = &comments;
  std::vector<Lex::ints> spans;
  record.Syntax(text, spans);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const Lex::CommentExtent& c : comments) out.emplace_back(c.start, c.length);
  return out;
}

}  // namespace

// Input bytes are taken as little-endian code units, so zeros, lone and paired
// surrogates and every other code unit can occur. Every path this processor
// has is compared with the step-by-step scanner.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line(size / 2 + 1, u'\0');
  for (size_t i = 0; i + 1 < size; i += 2) {
    line[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  const std::size_t length = std::char_traits<char16_t>::length(line.c_str());

  const char16_t* guarded = guardedCopy(line, length);
  // Every path reports the comments the character loop reports.
  const auto comments = commentsOn(Lex::LineScannerPath::Characters, line.c_str());
  for (const Lex::LineScannerPath path : Lex::kLineScannerPaths) {
    if (!Lex::lineScannerPathAvailable(path)) continue;
    checkPath(path, line, length, guarded);
    FUZZ_CHECK(commentsOn(path, guarded != nullptr ? guarded : line.c_str()) == comments);
  }
  return 0;
}

namespace {

void checkPath(Lex::LineScannerPath path, const std::u16string& line, std::size_t length, const char16_t* guarded) {
  FUZZ_CHECK(Lex::setLineScannerPath(path));
  for (const int way : {0, 1, 2}) {  // fresh, used, against the guard page
    const char16_t* text = way == 2 && guarded != nullptr ? guarded : line.c_str();
    const Lex::ints sentinel{-7, -8, -9};
    std::vector<Lex::ints> spans{sentinel};
    Lex::LexAnalyser record;
    Lex::LexAnalyser reference;
    if (way == 1) {  // records whose last scan stopped inside an over-long word
      const std::u16string earlier = u"x " + std::u16string(85, u'w');
      std::vector<Lex::ints> ignored;
      record.Syntax(earlier.c_str(), ignored);
      Reference::Syntax(reference, earlier.c_str(), ignored);
    }
    FUZZ_CHECK(record.Syntax(text, spans) == 0);

    FUZZ_CHECK(!spans.empty());
    FUZZ_CHECK(std::memcmp(&spans[0], &sentinel, sizeof sentinel) == 0);
    int64_t end = 0;  // one past the last character covered so far, 1-based
    for (std::size_t i = 1; i < spans.size(); ++i) {
      const auto& s = spans[i];
      FUZZ_CHECK(s.length >= 1);
      FUZZ_CHECK(s.kind >= Lex::LT_KEYWORD && s.kind <= Lex::LT_IDENT);
      FUZZ_CHECK(s.start >= 1);
      FUZZ_CHECK(s.start > end);  // increasing and not overlapping
      end = int64_t{s.start} + s.length - 1;
      FUZZ_CHECK(end <= static_cast<int64_t>(length));
    }

    // The step-by-step scanner gives the same spans and leaves the same record.
    std::vector<Lex::ints> expected{sentinel};
    FUZZ_CHECK(Reference::Syntax(reference, line.c_str(), expected) == 0);
    FUZZ_CHECK(expected.size() == spans.size());
    FUZZ_CHECK(std::memcmp(expected.data(), spans.data(), spans.size() * sizeof(Lex::ints)) == 0);
    FUZZ_CHECK(std::memcmp(reference.buf2, record.buf2, sizeof record.buf2) == 0);
    FUZZ_CHECK(reference.len == record.len && reference.pos == record.pos && reference.ch2 == record.ch2);
    FUZZ_CHECK(reference.state == record.state && reference.stop == record.stop);
    FUZZ_CHECK(std::memcmp(reference.buf, record.buf, sizeof record.buf) == 0 && reference.ch == record.ch);
  }
}

}  // namespace
