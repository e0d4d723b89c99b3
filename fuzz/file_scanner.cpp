// Fuzz target: arbitrary bytes as a source file through the file scanner.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "scanner/lex.h"
#include "tests/scanner/reference_scanners.h"

namespace {

// Binary mode hands the bytes back untranslated, which the exact comparisons below depend on. A
// file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// scanner opens it by path. Truncating drops the tail of a longer earlier input.
void writeAll(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                static_cast<std::streamsize>(bytes.size()));
}

/// A scratch folder for the process, made on first use and removed at exit.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array.
    char name[] = "/tmp/lumivex-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(name) != nullptr);
    path = name;
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& scratch() {
  static const ScratchDir dir;
  return dir.path;
}

// Turns each char into one char16_t without decoding, which is right only for ASCII such as the
// scratch paths.
std::u16string widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::string_view labelOf(int32_t type) {
  switch (type) {
    case Lex::LT_KEYWORD: return "Slugebnoye slovo";
    case Lex::LT_DELIMITER: return "Razdelitel";
    case Lex::LT_CONSTANT: return "Constanta";
    case Lex::LT_IDENT: return "Identeficator";
    default: return "";
  }
}

/// Runs scan with standard error going to a file; returns what it wrote there.
template <typename Scan>
std::string analyzeCapturingStderr(Scan scan, Lex::LexAnalyser& r, const std::string& src,
                                   const std::string& listing, int32_t& result) {
  const std::string errPath = scratch() + "/stderr";
  const int saved = dup(2);
  // O_TRUNC clears the messages of the previous scan, since both scans of an input share this
  // file.
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(saved >= 0 && errFd >= 0);
  // Redirecting descriptor 2 itself also catches output that bypasses std::cerr. Descriptor 2
  // keeps the file open once errFd is closed.
  dup2(errFd, 2);
  close(errFd);
  std::cerr.flush();
  result = scan(r, widen(src).c_str(), widen(listing).c_str());
  // Flush before descriptor 2 is restored, or buffered text would miss the file.
  std::cerr.flush();
  dup2(saved, 2);
  // Without this close, every call would leak a descriptor, two for each input.
  close(saved);
  return readAll(errPath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string src = scratch() + "/source";
  const std::string listingPath = scratch() + "/listing";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  writeAll(src, input);

  Lex::LexAnalyser r;
  // The parity of the size picks the setting, so both are exercised and a given input always
  // repeats the same one.
  r.keepExtents = size % 2 == 0;
  int32_t result = -1;
  const auto fast = [](Lex::LexAnalyser& record, const char16_t* in, const char16_t* out) {
    return record.Analyze(in, out);
  };
  const std::string err = analyzeCapturingStderr(fast, r, src, listingPath, result);
  FUZZ_CHECK(result == 0);
  FUZZ_CHECK(readAll(src) == input);  // the source is never touched

  // The state tells how the scan ended, and the message must agree with it.
  switch (r.state) {
    case Lex::S_END:
    case Lex::S_ERROR:
      FUZZ_CHECK(err.empty());
      break;
    case Lex::S_IDENT:
    case Lex::S_NUMBER:
      FUZZ_CHECK(err == "Too long Identificator or Constant\n");
      break;
    case Lex::S_QUOTE:
      FUZZ_CHECK(err == "Too long Identificator or Constant\n" || err == "Ne zakritiye kavichki\n");
      break;
    case Lex::S_COMMENT:
      FUZZ_CHECK(err == "Ne zakritiy kommentariy\n");
      break;
    default:
      FUZZ_CHECK(!"state outside the end states");
  }

  // The listing is exactly the recorded lexemes, in order, with comment lines
  // between them and at most one "Oshibka" as the very last line.
  const std::string listing = readAll(listingPath);
  // A view into listing, consumed from the front. Each pass removes a matched line or fails a
  // check, and the loop ends when nothing is left.
  std::string_view rest(listing);
  std::size_t next = 0;
  bool stray = false;
  while (!rest.empty()) {
    if (next < r.lexemes.size()) {
      const Lex::Lexeme t = r.get(static_cast<int32_t>(next));
      FUZZ_CHECK(t.value != nullptr);
      const std::string line = std::string(labelOf(t.type)) + " " + t.value + " type " +
                               std::to_string(t.type) + "\n";
      FUZZ_CHECK(std::strlen(t.value) <= 80);
      // The whole expected text is matched as a prefix, not split at newlines, so a line break
      // inside a value would not upset the match.
      if (rest.starts_with(line)) {
        rest.remove_prefix(line.size());
        ++next;
        continue;
      }
    }
    if (rest.starts_with("Kommentariy\n")) {
      // 12 is the length of "Kommentariy" plus its newline.
      rest.remove_prefix(12);
    } else if (rest == "Oshibka\n") {
      stray = true;
      rest = {};
    } else {
      FUZZ_CHECK(!"listing line of no allowed form");
    }
  }
  // A smaller next means that a lexeme was recorded but never listed.
  FUZZ_CHECK(next == r.lexemes.size());
  FUZZ_CHECK(stray == (r.state == Lex::S_ERROR));

  // The step-by-step scanner gives the same listing, messages, result and record.
  Lex::LexAnalyser expected;
  // The extents are compared below, so both scanners must run with the same setting.
  expected.keepExtents = r.keepExtents;
  int32_t expectedResult = -1;
  const std::string expectedErr =
      analyzeCapturingStderr(Reference::Analyze, expected, src, listingPath, expectedResult);
  // The reference scan has overwritten listingPath by now; listing still holds the first scanner's
  // output in memory.
  FUZZ_CHECK(expectedResult == result && expectedErr == err && readAll(listingPath) == listing);
  // Compares the whole buffer, including whatever lies beyond the current lexeme.
  FUZZ_CHECK(std::memcmp(expected.buf, r.buf, sizeof r.buf) == 0);
  FUZZ_CHECK(expected.len == r.len && expected.ch == r.ch && expected.state == r.state);
  FUZZ_CHECK(expected.stop == r.stop && expected.extents == r.extents);
  // The sizes must agree first, because the loop indexes both lists by the size of one.
  FUZZ_CHECK(expected.lexemes.size() == r.lexemes.size());
  for (std::size_t i = 0; i < r.lexemes.size(); ++i) {
    FUZZ_CHECK(expected.lexemes[i].type == r.lexemes[i].type);
    FUZZ_CHECK(std::strcmp(expected.lexemes[i].value, r.lexemes[i].value) == 0);
  }
  FUZZ_CHECK(expected.idents.size() == r.idents.size() && expected.consts.size() == r.consts.size());
  for (std::size_t i = 0; i < r.idents.size(); ++i) FUZZ_CHECK(std::strcmp(expected.idents[i], r.idents[i]) == 0);
  for (std::size_t i = 0; i < r.consts.size(); ++i) FUZZ_CHECK(std::strcmp(expected.consts[i], r.consts[i]) == 0);
  return 0;
}
