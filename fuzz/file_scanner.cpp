// Fuzz target: arbitrary bytes as a source file through the file scanner.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "scanner/lex.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                static_cast<std::streamsize>(bytes.size()));
}

/// A scratch folder for the process, made on first use and removed at exit.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char name[] = "/tmp/lumivex-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(name) != nullptr);
    path = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& scratch() {
  static const ScratchDir dir;
  return dir.path;
}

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

/// Runs Analyze with standard error going to a file; returns what it wrote there.
std::string analyzeCapturingStderr(Lex::LexAnalyser& r, const std::string& src,
                                   const std::string& listing, int32_t& result) {
  const std::string errPath = scratch() + "/stderr";
  const int saved = dup(2);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FUZZ_CHECK(saved >= 0 && errFd >= 0);
  dup2(errFd, 2);
  close(errFd);
  result = r.Analyze(widen(src).c_str(), widen(listing).c_str());
  dup2(saved, 2);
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
  int32_t result = -1;
  const std::string err = analyzeCapturingStderr(r, src, listingPath, result);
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
      if (rest.starts_with(line)) {
        rest.remove_prefix(line.size());
        ++next;
        continue;
      }
    }
    if (rest.starts_with("Kommentariy\n")) {
      rest.remove_prefix(12);
    } else if (rest == "Oshibka\n") {
      stray = true;
      rest = {};
    } else {
      FUZZ_CHECK(!"listing line of no allowed form");
    }
  }
  FUZZ_CHECK(next == r.lexemes.size());
  FUZZ_CHECK(stray == (r.state == Lex::S_ERROR));
  return 0;
}
