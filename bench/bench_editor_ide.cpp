// The editor's lexeme dock on 100,000 lines: the scan of the whole text that
// runs on the dock's worker thread, the two shares of a refresh that stay on
// the GUI thread (copying the text, showing the rows), and one keystroke from key event to painted frame in the whole
// editor window (gutter, underlines and dock included), with the dock idle
// and with its scan running; and the caret's repaint at the end of a 10 MB
// line with and without an underline; what a key leaves to idle time after
// its frame; under the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/qt_widget_support.h"
#include "diagnostic_overlay.h"
#include "editor_window.h"
#include "lexeme_panel.h"
#include "lexeme_scan.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kLines = 100'000;

/// Exactly `lines` lines of generated source, each ending in "\n".
std::u16string sourceOfLines(int64_t lines) { return Bench::widen(Bench::generateLines(lines)); }

const std::u16string& source() {
  static const std::u16string text = sourceOfLines(kLines);
  return text;
}

using Bench::PaintCounter;

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
  return samples[k];
}

/// The worker's job: the whole text through the file scanner and back into places.
void scanText(benchmark::State& state) {
  const std::u16string& text = source();
  std::size_t rows = 0;
  for (auto _ : state) {
    const Editor::LexemeListing listing = Editor::ScanText(text);
    rows = listing.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["row_MB"] = static_cast<double>(rows * sizeof(Editor::ListingRow)) * 1e-6;  // short texts inline
  const double megabytes = static_cast<double>(text.size()) * 1e-6;
  state.counters["MB_per_s"] =
      benchmark::Counter(megabytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// What a refresh does on the GUI thread when the scan starts: copy the text
/// out of the box for the worker.
void copyForScan(benchmark::State& state) {
  Editor::EditorWindow window;
  window.Open("", source(), {});
  for (auto _ : state) {
    const std::u16string copy = window.Control().Text().str();
    benchmark::DoNotOptimize(copy.data());
  }
}

/// What a refresh does on the GUI thread when the scan is back: the dock
/// (its table shown) takes the new rows and marks the caret's.
void showListing(benchmark::State& state) {
  Editor::EditorWindow window;
  window.Open("", source(), {});
  window.show();
  Editor::LexemePanel& panel = window.Lexemes();
  while (panel.Pending()) QCoreApplication::processEvents();
  const Editor::LexemeListing listing = Editor::ScanText(source());
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Editor::ListingRow> rows = listing.rows;
    state.ResumeTiming();
    std::vector<Editor::ListingRow> old = panel.Table().SetRows(std::move(rows));
    panel.Table().SetCaretRow(panel.Table().RowAt(window.View().Caret()));
    QCoreApplication::processEvents();  // the table lays the rows out
    state.PauseTiming();
    old = {};  // the dock frees these on its worker thread
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(listing.rows.size());
}

/// Types a character and deletes it again in the middle of the middle line of
/// the editor, each key timed from its event to the frame it caused; with
/// `scanning`, a scan of the dock runs on its worker thread all the while.
void keystrokeToFrame(benchmark::State& state, bool scanning) {
  Editor::EditorWindow window;
  window.Open("", source(), {});
  window.resize(1120, 700);
  window.show();
  for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
    QCoreApplication::processEvents();
  }
  Editor::LexemePanel& panel = window.Lexemes();
  while (panel.Pending()) QCoreApplication::processEvents();  // the first listing
  window.GoToLine(kLines / 2, 10);
  QCoreApplication::processEvents();
  PaintCounter paints(window.View().viewport());
  std::vector<double> samples;
  bool typeNext = true;
  int64_t duringScan = 0;
  for (auto _ : state) {
    if (scanning && !panel.Scanning()) panel.RefreshNow();
    const bool scanned = panel.Scanning();
    QKeyEvent press(QEvent::KeyPress, typeNext ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                    typeNext ? QStringLiteral("x") : QString());
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
    const int before = paints.count;
    const auto start = Clock::now();
    QApplication::sendEvent(&window.View(), &press);
    QApplication::sendEvent(&window.View(), &release);
    while (paints.count == before) QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
    if (scanned && panel.Scanning()) ++duringScan;
    typeNext = !typeNext;
  }
  state.counters["median_us"] = percentile(samples, 0.5) * 1e6;
  state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
  state.counters["max_us"] = percentile(samples, 1.0) * 1e6;
  state.counters["keys_during_scan"] = static_cast<double>(duringScan);
}

/// What a key leaves to idle time in the editor window after its frame: the
/// stops of the whole text (and, for a key that brings the text back to the
/// saved length, the comparison with the saved text), timed from the frame
/// to the end of the idle work; a character typed and deleted in turn.
void idleAfterKey(benchmark::State& state) {
  Editor::EditorWindow window;
  window.Open("", source(), {});
  window.resize(1120, 700);
  window.show();
  for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
    QCoreApplication::processEvents();
  }
  window.Lexemes().hide();  // its scans are measured apart
  window.GoToLine(kLines / 2, 10);
  while (window.AnalysisPending()) QCoreApplication::processEvents();
  PaintCounter paints(window.View().viewport());
  bool typeNext = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, typeNext ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                    typeNext ? QStringLiteral("x") : QString());
    const int before = paints.count;
    QApplication::sendEvent(&window.View(), &press);
    while (paints.count == before) QCoreApplication::processEvents();
    const auto start = Clock::now();
    while (window.AnalysisPending()) QCoreApplication::processEvents();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    typeNext = !typeNext;
  }
}

/// Opening 10 MB of source in a shown, empty editor window, from Open to the
/// first frame of it: colouring every line with comments across lines and the
/// whole-text analysis behind it; the stops and the dock's listing follow in
/// idle time and on the worker thread, outside the time.
void openTenMegabytes(benchmark::State& state) {
  static const std::u16string text = sourceOfLines(250'000);  // about 10 MB
  for (auto _ : state) {
    Editor::EditorWindow window;
    window.resize(1120, 700);
    window.show();
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
      QCoreApplication::processEvents();
    }
    PaintCounter paints(window.View().viewport());
    const int before = paints.count;
    const auto start = Clock::now();
    window.Open("", text, {});
    while (paints.count == before) QCoreApplication::processEvents();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    window.Lexemes().CancelScans();
  }
  state.counters["MB"] = static_cast<double>(text.size()) * 1e-6;
}

/// Repaints the cells around the caret at the end of a 10 MB line, as a caret
/// blink does, in the editor window; with `stray`, the line begins with a ".",
/// a stop of the file scanner: the "." is underlined, and the scan goes on
/// after it.
void longLineRepaint(benchmark::State& state, bool stray) {
  std::u16string line;
  if (stray) line += u'.';
  while (line.size() < 10'000'000) line += u"abc = 1; ";
  Editor::EditorWindow window;
  window.Open("", line, {});
  window.resize(1120, 700);
  window.show();
  for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
    QCoreApplication::processEvents();
  }
  window.GoToLine(1, static_cast<int64_t>(line.size()) + 1);
  QCoreApplication::processEvents();
  QWidget* viewport = window.View().viewport();
  const QRect caret = window.View().CharacterRect(window.View().Caret()).adjusted(-2, 0, 2, 0);
  viewport->repaint(caret);  // the underline's place is measured once per text
  for (auto _ : state) viewport->repaint(caret);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setCursorFlashTime(0);  // no blinking caret paints in between
  benchmark::RegisterBenchmark("ScanText/100000", scanText)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CopyForScan/100000", copyForScan)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ShowListing/100000", showListing)->Unit(benchmark::kMillisecond);
  for (const bool scanning : {false, true}) {
    const char* name = scanning ? "EditorKeystrokeToFrame/scanning/100000" : "EditorKeystrokeToFrame/idle/100000";
    benchmark::RegisterBenchmark(name, keystrokeToFrame, scanning)
        ->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("EditorOpen/10MB", openTenMegabytes)
      ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EditorIdleAfterKey/100000", idleAfterKey)
      ->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
  for (const bool stray : {false, true}) {
    benchmark::RegisterBenchmark(stray ? "EditorLongLineRepaint/underlined/10MB" : "EditorLongLineRepaint/clean/10MB",
                                 longLineRepaint, stray)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
