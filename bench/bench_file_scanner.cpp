// File scanner throughput: generated sources with the listing flushed line by
// line to a real file and to /dev/null, and a source of many distinct identifiers
// (the identifier table is searched linearly).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/corpus.h"
#include "scanner/lex.h"

namespace {

namespace fs = std::filesystem;

/// A directory of source and listing files for this run, removed at exit.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("lumivex-bench-" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& scratch() {
  static const Scratch s;
  return s.dir;
}

/// Writes source to a file of the scratch directory; returns its name.
std::u16string sourceFile(const std::string& name, const std::string& source) {
  const fs::path p = scratch() / name;
  std::ofstream(p, std::ios::binary) << source;
  return p.u16string();
}

/// Processor time of this process so far, in user and in system mode (ms).
std::pair<double, double> cpuTimes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return {ms(u.ru_utime), ms(u.ru_stime)};
}

// Reports user and system time per scan beside the wall time: the system time is
// what the write per flushed listing line costs, the user time the scan itself.
void scanFile(benchmark::State& state, const std::u16string& in, const std::u16string& out,
              std::size_t bytes, int32_t result = 0) {
  std::size_t lexemes = 0;
  const auto [user0, sys0] = cpuTimes();
  for (auto _ : state) {
    Lex::LexAnalyser r;
    if (r.Analyze(in.c_str(), out.c_str()) != result || r.state != Lex::S_END) {
      state.SkipWithError("scan failed");
      return;
    }
    lexemes = r.lexemes.size();
  }
  const auto [user1, sys1] = cpuTimes();
  const auto n = static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["lexemes"] = static_cast<double>(lexemes);
  state.counters["user_ms"] = (user1 - user0) / n;
  state.counters["sys_ms"] = (sys1 - sys0) / n;
}

const std::string& generated(std::size_t megabytes) {
  static std::string one = Bench::generateSource(std::size_t{1} << 20);
  static std::string ten = Bench::generateSource(std::size_t{10} << 20);
  return megabytes == 1 ? one : ten;
}

// range(0): source size in MB.
void BM_AnalyzeListingToFile(benchmark::State& state) {
  const auto mb = static_cast<std::size_t>(state.range(0));
  const std::string& source = generated(mb);
  const auto in = sourceFile("source-" + std::to_string(mb) + ".lum", source);
  scanFile(state, in, (scratch() / "listing.txt").u16string(), source.size());
}
BENCHMARK(BM_AnalyzeListingToFile)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_AnalyzeListingToDevNull(benchmark::State& state) {
  const auto mb = static_cast<std::size_t>(state.range(0));
  const std::string& source = generated(mb);
  const auto in = sourceFile("source-" + std::to_string(mb) + ".lum", source);
  scanFile(state, in, u"/dev/null", source.size());
}
BENCHMARK(BM_AnalyzeListingToDevNull)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

/// Silences std::cerr while it lives (a stream without a buffer writes nothing).
struct QuietStderr {
  std::streambuf* saved = std::cerr.rdbuf(nullptr);
  QuietStderr() = default;
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  ~QuietStderr() {
    std::cerr.rdbuf(saved);
    std::cerr.clear();
  }
};

// The scan alone: a listing that cannot be opened fails every write at once, so
// no line is formatted or flushed (the result is 1, its "err" is silenced).
void BM_AnalyzeWithoutListing(benchmark::State& state) {
  const auto mb = static_cast<std::size_t>(state.range(0));
  const std::string& source = generated(mb);
  const auto in = sourceFile("source-" + std::to_string(mb) + ".lum", source);
  const QuietStderr quiet;
  scanFile(state, in, (scratch() / "no-such-dir" / "listing.txt").u16string(), source.size(), 1);
}
BENCHMARK(BM_AnalyzeWithoutListing)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// range(0) distinct identifiers, each declared once (a miss that appends) and
// then assigned once (a hit), so the scan makes about n*n comparisons.
void BM_AnalyzeDistinctIdentifiers(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string source;
  for (std::size_t i = 0; i < n; ++i) source += "int value" + std::to_string(i) + ";\n";
  for (std::size_t i = 0; i < n; ++i) source += "value" + std::to_string(i) + " = 1;\n";
  const auto in = sourceFile("idents-" + std::to_string(n) + ".lum", source);
  scanFile(state, in, u"/dev/null", source.size());
  state.counters["idents"] = static_cast<double>(n);
}
BENCHMARK(BM_AnalyzeDistinctIdentifiers)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
