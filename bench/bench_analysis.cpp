// The whole-text analysis: all of a 10 MB text against ProcessAllLines, an
// edit that changes no line's state at growing sizes, the line states' bytes,
// and lexlist's JSON listing of a long single line against its plain listing.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "bench/corpus.h"
#include "control/lumivex.h"

extern char** environ;

namespace {

void stableMs(benchmark::internal::Benchmark* b) {
  b->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

constexpr std::size_t kTenMegabytes = 10u << 20;

/// A generated text with a few stops in it, so the analysis has every kind
/// of work: stray characters, a lone "!", a comment over lines.
std::u16string textOf(std::size_t bytes) {
  std::string source = Bench::generateSource(bytes);
  for (std::size_t at = source.size() / 7; at < source.size(); at += source.size() / 7) {
    const std::size_t line = source.find('\n', at);
    if (line != std::string::npos) source.insert(line, " @ ! /* a\ncomment */");
  }
  return Bench::widen(source);
}

void BM_ProcessAllLines(benchmark::State& state) {
  const std::u16string text = textOf(kTenMegabytes);
  Ondrel::Lumivex control;
  control.Text(text);
  for (auto _ : state) control.ProcessAllLines();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ProcessAllLines)->Apply(stableMs);

// Lines, spans, comments and every stop of the whole text, from scratch.
void BM_WholeAnalysis(benchmark::State& state) {
  const std::u16string text = textOf(kTenMegabytes);
  const Analysis::StringLines lines(text);
  Analysis::Document doc;
  std::size_t stops = 0;
  for (auto _ : state) {
    doc.reset(lines.lineCount());
    doc.advance(lines, INT32_MAX);
    stops = doc.stops(lines).size();
    benchmark::DoNotOptimize(stops);
  }
  state.counters["stops"] = static_cast<double>(stops);
  state.counters["state_bytes_per_line"] =
      static_cast<double>(sizeof(uint32_t));  // a line's state: see Document's static_assert
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WholeAnalysis)->Apply(stableMs);

// One character typed into (and taken out of) a line in the middle, which
// changes no line's state: the analysis is brought up to date and asked for
// its stops, as a front end does after each keystroke.
void BM_EditThatChangesNoState(benchmark::State& state) {
  std::u16string text = textOf(static_cast<std::size_t>(state.range(0)));
  const std::size_t middle = text.find(u'\n', text.size() / 2) + 1;
  Analysis::StringLines lines(text);
  const auto line = static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(middle), u'\n'));
  Analysis::Document doc;
  doc.reset(lines.lineCount());
  doc.advance(lines, INT32_MAX);
  bool typed = false;
  for (auto _ : state) {
    text[middle] = typed ? u' ' : u'x';  // same length: the line index stays valid
    typed = !typed;
    doc.replaceLines(line, 1, 1);
    doc.advance(lines, INT32_MAX);
    benchmark::DoNotOptimize(doc.clean());
  }
}
BENCHMARK(BM_EditThatChangesNoState)->Arg(10 << 10)->Arg(1 << 20)->Arg(kTenMegabytes)->Repetitions(3)->ReportAggregatesOnly(true);

// The scan of one generated line alone, what the edit above costs at least.
void BM_ScanOfOneLine(benchmark::State& state) {
  std::u16string text = textOf(10 << 10);
  const std::size_t middle = text.find(u'\n', text.size() / 2) + 1;
  const std::u16string line = text.substr(middle, text.find(u'\n', middle) - middle);
  const Analysis::StringLines one(line);
  Analysis::Document doc;
  for (auto _ : state) {
    doc.reset(1);
    doc.advance(one, 1);
  }
}
BENCHMARK(BM_ScanOfOneLine)->Repetitions(3)->ReportAggregatesOnly(true);

// Every stop of a settled 10 MB text with seven lines that hold stops: what a
// front end pays to list them after a keystroke.
void BM_StopsOfASettledText(benchmark::State& state) {
  const std::u16string text = textOf(kTenMegabytes);
  const Analysis::StringLines lines(text);
  Analysis::Document doc;
  doc.reset(lines.lineCount());
  doc.advance(lines, INT32_MAX);
  for (auto _ : state) benchmark::DoNotOptimize(doc.stops(lines));
}
BENCHMARK(BM_StopsOfASettledText)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

/// Runs lexlist (from LUMIVEX_LEXLIST) on a file, output to /dev/null.
void runLexlist(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  static std::string program = LUMIVEX_LEXLIST;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

/// A 1 MB source on one line, written once.
std::filesystem::path longLineSource() {
  const auto dir = std::filesystem::temp_directory_path() / ("lumivex-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "line.lum";
  if (!std::filesystem::exists(path)) {
    std::string source = Bench::generateSource(1 << 20);
    for (char& c : source) c = c == '\n' ? ' ' : c;
    std::ofstream(path, std::ios::binary) << source;
  }
  return path;
}

void BM_LexlistListingOfALongLine(benchmark::State& state) {
  const auto source = longLineSource();
  const std::string listing = (source.parent_path() / "line.lst").string();
  for (auto _ : state) runLexlist(state.range(0) != 0 ? std::vector<std::string>{"--json", source.string(), listing}
                                                       : std::vector<std::string>{source.string(), listing});
}
BENCHMARK(BM_LexlistListingOfALongLine)->ArgName("json")->Arg(0)->Arg(1)->Apply(stableMs);

}  // namespace
