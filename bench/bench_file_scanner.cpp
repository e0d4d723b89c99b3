// File scanner throughput: generated sources with the listing flushed line by
// line to a real file and to /dev/null; Analyze beside the floor of writing the
// same listing alone, flushed after every line; sources of many distinct
// identifiers, and the identifier table alone on 1,000,000 of them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus.h"
#include "scanner/lex.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Long enough a minimum time, and repetitions reported as their median, for
// stable figures on a shared machine.
void stable(benchmark::internal::Benchmark* b) {
  b->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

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
  static std::string four = Bench::generateSource(std::size_t{4} << 20);
  static std::string ten = Bench::generateSource(std::size_t{10} << 20);
  return megabytes == 1 ? one : megabytes == 4 ? four : ten;
}

/// The source of a benchmark: range(0) its size in MB, range(1) its corpus
/// (0 the predictable one, 1 the varied one, 10 MB only), and its file.
struct Sized {
  const std::string& source;
  std::u16string file;
};
Sized sizedSource(benchmark::State& state) {
  static const std::string variedTen = Bench::generateVariedSource(std::size_t{10} << 20);
  const auto mb = static_cast<std::size_t>(state.range(0));
  const bool varied = state.range(1) == 1;
  state.SetLabel(varied ? "varied" : "predictable");
  const std::string& source = varied ? variedTen : generated(mb);
  return {source, sourceFile((varied ? "varied-" : "source-") + std::to_string(mb) + ".lum", source)};
}

void sizes(benchmark::internal::Benchmark* b) { b->Args({1, 0})->Args({10, 0})->Args({10, 1}); }

// range(0): source size in MB, range(1): the corpus.
void BM_AnalyzeListingToFile(benchmark::State& state) {
  const Sized in = sizedSource(state);
  scanFile(state, in.file, (scratch() / "listing.txt").u16string(), in.source.size());
}
BENCHMARK(BM_AnalyzeListingToFile)->Apply(sizes)->Apply(stable);

void BM_AnalyzeListingToDevNull(benchmark::State& state) {
  const Sized in = sizedSource(state);
  scanFile(state, in.file, u"/dev/null", in.source.size());
}
BENCHMARK(BM_AnalyzeListingToDevNull)->Apply(sizes)->Apply(stable);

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
  const Sized in = sizedSource(state);
  const QuietStderr quiet;
  scanFile(state, in.file, (scratch() / "no-such-dir" / "listing.txt").u16string(), in.source.size(), 1);
}
BENCHMARK(BM_AnalyzeWithoutListing)->Apply(sizes)->Apply(stable);

/// Writes the listing's lines to a real file as Analyze must: each line put
/// into the stream and flushed at once.
void writeListingAlone(const std::vector<std::string_view>& lines, const fs::path& out) {
  std::ofstream listing(out, std::ios::binary | std::ios::trunc);
  for (const std::string_view line : lines) {
    listing.write(line.data(), static_cast<std::streamsize>(line.size()));
    listing.flush();
  }
}

/// The lines of text, each with its "\n".
std::vector<std::string_view> linesOf(const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
    lines.emplace_back(text.data() + at, end + 1 - at);
    at = end + 1;
  }
  return lines;
}

// Analyze on 4 MB with its listing to a real file, and in the same iteration
// the floor: writing the same listing alone to a real file, with the same
// flush after every line. The ratio compares runs made side by side.
void BM_AnalyzeBesideListingAlone(benchmark::State& state) {
  const std::string& source = generated(4);
  const auto in = sourceFile("source-4.lum", source);
  const fs::path out = scratch() / "listing-4.txt";
  {
    Lex::LexAnalyser r;
    r.Analyze(in.c_str(), out.u16string().c_str());
  }
  const std::string listing = [&] {
    std::ifstream f(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  const std::vector<std::string_view> lines = linesOf(listing);
  const fs::path aloneOut = scratch() / "listing-alone.txt";
  double analyze = 0;
  double alone = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Lex::LexAnalyser r;
    if (r.Analyze(in.c_str(), out.u16string().c_str()) != 0 || r.state != Lex::S_END) {
      state.SkipWithError("scan failed");
      return;
    }
    const auto t1 = Clock::now();
    writeListingAlone(lines, aloneOut);
    const auto t2 = Clock::now();
    analyze += std::chrono::duration<double>(t1 - t0).count();
    alone += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["listing_lines"] = static_cast<double>(lines.size());
  state.counters["analyze_ms"] = analyze / static_cast<double>(state.iterations()) * 1e3;
  state.counters["listing_alone_ms"] = alone / static_cast<double>(state.iterations()) * 1e3;
  state.counters["analyze_over_listing_alone"] = analyze / alone;
}
BENCHMARK(BM_AnalyzeBesideListingAlone)->Apply(stable);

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
BENCHMARK(BM_AnalyzeDistinctIdentifiers)->Arg(100)->Arg(10000)->Arg(100000)->Apply(stable);

// The identifier table alone: range(0) distinct identifiers entered once
// each (a miss that appends), then each found once (a hit).
void BM_AddIdentDistinct(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> names;
  names.reserve(n);
  for (std::size_t i = 0; i < n; ++i) names.push_back("value" + std::to_string(i));
  for (auto _ : state) {
    Lex::LexAnalyser r;
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& name : names) {
        std::copy(name.begin(), name.end(), r.buf);
        r.len = static_cast<int32_t>(name.size());
        benchmark::DoNotOptimize(r.AddIdent());
      }
    }
    if (r.idents.size() != n) {
      state.SkipWithError("identifiers lost");
      return;
    }
  }
  state.counters["idents"] = static_cast<double>(n);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(2 * n));
}
BENCHMARK(BM_AddIdentDistinct)->Arg(1000000)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
