// Line scanner throughput: realistic lines, and one very long line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/corpus.h"
#include "scanner/lex.h"

namespace {

// Scans every line of about 1 MB of generated source, one record per line as
// the control does it.
void BM_SyntaxRealisticLines(benchmark::State& state) {
  const std::u16string text = Bench::widen(Bench::generateSource(1 << 20));
  std::vector<std::u16string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find(u'\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<Lex::ints> spans;
  for (auto _ : state) {
    for (const auto& line : lines) {
      spans.clear();
      Lex::LexAnalyser r;
      r.Syntax(line.c_str(), spans);
      benchmark::DoNotOptimize(spans.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SyntaxRealisticLines)->Unit(benchmark::kMillisecond);

// The same statements joined into one line of 1,000,000 characters: the cost per
// character must match the short lines (no path that rescans the line).
void BM_SyntaxOneLongLine(benchmark::State& state) {
  std::string source = Bench::generateSource(1000000);
  source.resize(1000000);
  for (auto& c : source) {
    if (c == '\n') c = ' ';
  }
  const std::u16string line = Bench::widen(source);
  std::vector<Lex::ints> spans;
  for (auto _ : state) {
    spans.clear();
    Lex::LexAnalyser r;
    r.Syntax(line.c_str(), spans);
    benchmark::DoNotOptimize(spans.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
  state.counters["spans"] = static_cast<double>(spans.size());
}
BENCHMARK(BM_SyntaxOneLongLine)->Unit(benchmark::kMillisecond);

}  // namespace
