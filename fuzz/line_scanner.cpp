// Fuzz target: arbitrary UTF-16 lines through the line scanner.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "scanner/lex.h"
#include "tests/scanner/reference_scanners.h"

// Input bytes are taken as little-endian code units, so zeros, lone and paired
// surrogates and every other code unit can occur.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line(size / 2 + 1, u'\0');
  for (size_t i = 0; i + 1 < size; i += 2) {
    line[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  const std::size_t length = std::char_traits<char16_t>::length(line.c_str());

  const Lex::ints sentinel{-7, -8, -9};
  std::vector<Lex::ints> spans{sentinel};
  Lex::LexAnalyser record;
  FUZZ_CHECK(record.Syntax(line.c_str(), spans) == 0);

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
  Lex::LexAnalyser reference;
  FUZZ_CHECK(Reference::Syntax(reference, line.c_str(), expected) == 0);
  FUZZ_CHECK(expected.size() == spans.size());
  FUZZ_CHECK(std::memcmp(expected.data(), spans.data(), spans.size() * sizeof(Lex::ints)) == 0);
  FUZZ_CHECK(std::memcmp(reference.buf2, record.buf2, sizeof record.buf2) == 0);
  FUZZ_CHECK(reference.len == record.len && reference.pos == record.pos && reference.ch2 == record.ch2);
  FUZZ_CHECK(reference.state == record.state && reference.stop == record.stop);
  return 0;
}
