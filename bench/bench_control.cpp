// The control: one keystroke at growing text sizes, ProcessAllLines against the
// line scanner alone, and the model's bytes per character (text, colours, gaps, line index).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "control/lumivex.h"
#include "control/span_room.h"
#include "scanner/lex.h"

namespace {

// Long enough a minimum time, and repetitions reported as their median, for
// stable figures on a shared machine.
void stable(benchmark::internal::Benchmark* b) {
  b->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}
void stableMs(benchmark::internal::Benchmark* b) {
  b->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

/// A generated text with a line of exactly 60 characters in its middle; the
/// offset of that line's middle is returned through caret.
std::u16string textWithMiddleLine(std::size_t bytes, int32_t& caret) {
  const std::string source = Bench::generateSource(bytes);
  const std::size_t middle = source.find('\n', source.size() / 2) + 1;
  const std::string line = "    if (count >= limit) { total = total + 12.75; write(x); }";
  static_assert(sizeof("    if (count >= limit) { total = total + 12.75; write(x); }") - 1 == 60);
  caret = static_cast<int32_t>(middle + line.size() / 2);
  return Bench::widen(source.substr(0, middle) + line + "\n" + source.substr(middle));
}

/// The model's bytes per character, text, colours, gaps and line index together.
double modelBytesPerChar(const Forms::RichTextBox& box) {
  return static_cast<double>(box.Model().AllocatedBytes()) / static_cast<double>(box.TextLength());
}

// Keystrokes alternate between typing "x" in the middle of the line and
// deleting it again (Backspace), so the text keeps its size; each one is a
// text change with the full recolouring of its line.
void BM_Keystroke(benchmark::State& state) {
  int32_t caret = 0;
  const std::u16string text = textWithMiddleLine(static_cast<std::size_t>(state.range(0)), caret);
  Ondrel::Lumivex control;
  control.Text(text);
  control.ProcessAllLines();
  control.Select(caret, 0);
  bool typed = false;
  for (auto _ : state) {
    if (!typed) {
      control.SelectedText(u"x");
    } else {
      control.Select(control.SelectionStart() - 1, 1);
      control.SelectedText(u"");
    }
    typed = !typed;
  }
  benchmark::DoNotOptimize(control.Model().ColorIndexAt(caret));
  state.counters["text_chars"] = static_cast<double>(control.TextLength());
  state.counters["model_bytes_per_char"] = modelBytesPerChar(control);
}
BENCHMARK(BM_Keystroke)->Arg(10 << 10)->Arg(1 << 20)->Arg(10 << 20)->Apply(stable);

/// Scans every line as the control does: a fresh record and list per line,
/// with the control's own first reservation.
void scanLines(const std::vector<std::u16string>& lines) {
  for (const auto& line : lines) {
    Lex::LexAnalyser record;
    std::vector<Lex::ints> spans;
    spans.reserve(Ondrel::SpanRoomFor(static_cast<int32_t>(line.size())));
    record.Syntax(line.c_str(), spans);
    benchmark::DoNotOptimize(spans.data());
  }
}

/// Seconds the control's scanning takes alone over the same lines.
double secondsOfSyntaxAlone(const std::vector<std::u16string>& lines) {
  const auto begin = std::chrono::steady_clock::now();
  scanLines(lines);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Each iteration times ProcessAllLines and then, untimed by the framework, the
// scan alone over the same lines, so the ratio compares runs made side by side
// under the same load.
// The second argument picks the corpus: 0 the predictable one, 1 the varied one.
void BM_ProcessAllLines(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const std::u16string text =
      Bench::widen(state.range(1) == 0 ? Bench::generateSource(bytes) : Bench::generateVariedSource(bytes));
  state.SetLabel(state.range(1) == 0 ? "predictable" : "varied");
  Ondrel::Lumivex control;
  control.Text(text);
  const std::vector<std::u16string> lines = control.Lines();
  double seconds = 0;
  double syntaxSeconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    control.ProcessAllLines();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.PauseTiming();
    syntaxSeconds += secondsOfSyntaxAlone(lines);
    state.ResumeTiming();
  }
  const auto chars = static_cast<double>(text.size()) * static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["syntax_alone_chars_per_s"] = chars / syntaxSeconds;
  state.counters["ratio_to_syntax_alone"] = seconds / syntaxSeconds;
  state.counters["model_bytes_per_char"] = modelBytesPerChar(control);
}
BENCHMARK(BM_ProcessAllLines)->ArgsProduct({{1 << 20, 10 << 20}, {0, 1}})->Apply(stableMs);

// The line scanner alone over the same lines, as a benchmark of its own.
void BM_SyntaxAloneOverLines(benchmark::State& state) {
  const std::u16string text = Bench::widen(Bench::generateSource(static_cast<std::size_t>(state.range(0))));
  Ondrel::Lumivex control;
  control.Text(text);
  const std::vector<std::u16string> lines = control.Lines();
  for (auto _ : state) scanLines(lines);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SyntaxAloneOverLines)->Arg(1 << 20)->Arg(10 << 20)->Apply(stableMs);

}  // namespace
