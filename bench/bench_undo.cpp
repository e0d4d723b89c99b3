// The undo history's memory: select all, cut and paste on a large text, the
// history's bytes against its bound, and the time of one such cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/corpus.h"
#include "forms/rich_text_box.h"

namespace {

// One iteration is one cycle: select all, cut (the selection replaced by
// nothing), paste the text back. Each cycle keeps the whole text twice in
// the history; the bound keeps the total at or below UndoByteLimit().
void BM_SelectAllCutPaste(benchmark::State& state) {
  const std::u16string text = Bench::widen(Bench::generateSource(static_cast<std::size_t>(state.range(0))));
  Forms::RichTextBox box;
  box.Text(text);
  std::size_t peak = 0;
  for (auto _ : state) {
    box.Select(0, box.TextLength());
    box.SelectedText(u"");
    box.SelectedText(text);
    peak = std::max(peak, box.UndoByteSize());
  }
  state.counters["history_mib_peak"] = static_cast<double>(peak) / (1 << 20);
  state.counters["history_mib_bound"] = static_cast<double>(box.UndoByteLimit()) / (1 << 20);
  state.counters["text_mib_utf16"] = static_cast<double>(text.size() * sizeof(char16_t)) / (1 << 20);
}
BENCHMARK(BM_SelectAllCutPaste)->Arg(10 << 20)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
