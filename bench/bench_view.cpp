// The redesigned view and the editor on it, under the offscreen platform:
// a keystroke to its painted frame on 1,000,000 lines, in the editor (with its
// status line) and in the view alone (a character, and a line break, which
// moves the lines below and recolours the line above); opening a
// 10 MB file in a shown empty editor to its first paint; the model's bytes
// per character; a repaint with the caret at the end of one line of 1, 10 and
// 100 million characters (the caret blink's cost); and 100 undos of edits
// across line breaks in 10 MB, each recolouring only the lines it touched.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/corpus.h"
#include "bench/qt_widget_support.h"
#include "control/lumivex.h"
#include "editor_window.h"
#include "forms/qt/rich_text_view.h"
#include "source_file.h"

namespace {

using Clock = std::chrono::steady_clock;


/// About `bytes` of generated source.
std::string sourceOfBytes(std::size_t bytes) { return Bench::generateSource(bytes, 3); }

void show(QWidget& widget) {
  Bench::showExposed(widget, 800, 600);
}

using Bench::PaintCounter;

void untilPainted(const PaintCounter& paints, int before) {
  while (paints.count == before) QCoreApplication::processEvents();
}

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

/// The editor window shown on a text, kept for the benchmarks of one kind.
struct EditorShown {
  ::Editor::EditorWindow window;
  PaintCounter paints{window.View().viewport()};

  explicit EditorShown(const std::string& text) {
    window.Open("", Bench::widen(text), {});
    show(window);
  }
  Forms::RichTextView& view() { return window.View(); }
  /// Places the caret and scrolls its line to the middle of the view, where
  /// a line break does not scroll.
  void caretAt(int32_t line, int32_t column) {
    const int32_t pos = window.Control().Model().LineStart(line) + column;
    view().SetSelection(pos, pos);
    view().verticalScrollBar()->setValue(line - view().viewport()->height() / view().LineHeight() / 2);
    QCoreApplication::processEvents();
  }
};

/// The control in the view alone, without the editor's window around it.
struct ViewAlone {
  Ondrel::Lumivex box;
  Forms::RichTextView view{box};
  PaintCounter paints{view.viewport()};

  explicit ViewAlone(const std::string& text) {
    box.Text(Bench::widen(text));
    box.ProcessAllLines();
    show(view);
  }
  void caretAt(int32_t line, int32_t column) {
    const int32_t pos = box.Model().LineStart(line) + column;
    view.SetSelection(pos, pos);
    view.verticalScrollBar()->setValue(line - view.viewport()->height() / view.LineHeight() / 2);
    QCoreApplication::processEvents();
  }
  Forms::RichTextView& target() { return view; }
};

/// The million-line fixture of one kind, made on first use; one kind at a time.
template <typename Side>
std::unique_ptr<Side>& millionLines() {
  static std::unique_ptr<Side> side;
  return side;
}

Forms::RichTextView& keyTarget(EditorShown& editor) { return editor.view(); }
Forms::RichTextView& keyTarget(ViewAlone& alone) { return alone.view; }

/// Types a key and takes it back, alternately, in the middle of the middle
/// of 1,000,000 lines; each key is timed from its event to the end of its
/// frame. A character goes back by Backspace; a line break, which Enter
/// follows with the line's indentation, by Ctrl+Z. typed_median_us is the
/// median of the typed keys alone.
template <typename Side>
void keystroke(benchmark::State& state, bool lineBreak) {
  std::unique_ptr<Side>& side = millionLines<Side>();
  if (!side) {
    millionLines<EditorShown>().reset();
    millionLines<ViewAlone>().reset();
    side = std::make_unique<Side>(Bench::generateLines(1'000'000));
  }
  side->caretAt(500'000, 10);
  std::vector<double> samples;
  std::vector<double> typed;
  bool typeNext = true;
  for (auto _ : state) {
    const int before = side->paints.count;
    const auto start = Clock::now();
    if (typeNext) {
      sendKey(&keyTarget(*side), lineBreak ? Qt::Key_Return : Qt::Key_X, Qt::NoModifier,
              lineBreak ? QStringLiteral("\r") : QStringLiteral("x"));
    } else if (lineBreak) {
      sendKey(&keyTarget(*side), Qt::Key_Z, Qt::ControlModifier);
    } else {
      sendKey(&keyTarget(*side), Qt::Key_Backspace);
    }
    untilPainted(side->paints, before);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
    if (typeNext) typed.push_back(seconds);
    typeNext = !typeNext;
  }
  state.counters["median_us"] = median(samples) * 1e6;
  state.counters["typed_median_us"] = median(typed) * 1e6;
}

/// A shown empty editor opens a 10 MB file (reading and decoding it, the
/// control taking it and colouring it whole) and paints it once.
void openToFirstPaint(benchmark::State& state) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("bench_view_" + std::to_string(getpid()) + ".lum");
  const std::string text = sourceOfBytes(10'000'000);
  std::ofstream(path, std::ios::binary) << text;
  for (auto _ : state) {
    state.PauseTiming();
    auto editor = std::make_unique<::Editor::EditorWindow>();
    show(*editor);
    PaintCounter paints(editor->View().viewport());
    state.ResumeTiming();
    const int before = paints.count;
    const ::Editor::LoadedSource loaded = ::Editor::LoadSource(path.string());
    editor->Open(path.string(), loaded.text, loaded.format);
    untilPainted(paints, before);
    state.PauseTiming();
    editor.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
  state.counters["bytes"] = static_cast<double>(text.size());
}

/// What the model holds per character of a 10 MB text in a shown view, and
/// what the view's line layout keeps beside it.
void modelBytesPerChar(benchmark::State& state) {
  const std::string text = sourceOfBytes(10'000'000);
  EditorShown editor(text);
  for (auto _ : state) benchmark::DoNotOptimize(editor.window.Control().Model().AllocatedBytes());
  state.counters["model_B_per_char"] =
      static_cast<double>(editor.window.Control().Model().AllocatedBytes()) / static_cast<double>(text.size());
}

/// A repaint of the whole viewport with the caret at the end of one line of
/// n characters (the model holds only the view's box, no recolouring); the
/// first paint there, which lays the line out once, is reported beside it.
void longLineRepaint(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::u16string line(n, u'a');
  for (std::size_t i = 7; i < n; i += 9) line[i] = u' ';
  auto box = std::make_unique<Forms::RichTextBox>();
  box->Text(line);
  line = std::u16string();
  auto view = std::make_unique<Forms::RichTextView>(*box);
  PaintCounter paints(view->viewport());
  show(*view);
  const auto start = Clock::now();
  view->SetSelection(box->TextLength(), box->TextLength());
  view->viewport()->repaint();
  const double first = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto _ : state) view->viewport()->repaint();
  state.counters["first_paint_ms"] = first * 1e3;
  state.counters["left_column"] = static_cast<double>(view->LeftColumn());
  view.reset();
}

/// 100 edits, each a paste of two lines at its own place in a 10 MB text,
/// then 100 undos timed, each through Ctrl+Z to its frame; redone untimed
/// before the next round.
void undosAcrossLineBreaks(benchmark::State& state) {
  EditorShown editor(sourceOfBytes(10'000'000));
  Forms::RichTextView& view = editor.view();
  const int32_t lines = editor.window.Control().Model().LineCount();
  QGuiApplication::clipboard()->setText(QStringLiteral("int pasted;\nwhile (pasted) do\n"));
  for (int i = 0; i < 100; ++i) {
    editor.caretAt((lines / 101) * (i + 1), 0);
    sendKey(&view, Qt::Key_V, Qt::ControlModifier);  // one step of two line breaks
  }
  QCoreApplication::processEvents();
  int undone = 0;
  for (auto _ : state) {
    const int before = editor.paints.count;
    for (int i = 0; i < 100; ++i) sendKey(&view, Qt::Key_Z, Qt::ControlModifier);
    untilPainted(editor.paints, before);
    undone += 100;
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) sendKey(&view, Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["undos"] = undone;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setCursorFlashTime(0);  // no blinking caret paints in between
  const auto keystrokes = [](const char* name, auto function, bool lineBreak) {
    benchmark::RegisterBenchmark(name, function, lineBreak)
        ->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
  };
  keystrokes("KeystrokeToFrame/editor/character/1000000", keystroke<EditorShown>, false);
  keystrokes("KeystrokeToFrame/editor/line_break/1000000", keystroke<EditorShown>, true);
  keystrokes("KeystrokeToFrame/view/character/1000000", keystroke<ViewAlone>, false);
  keystrokes("KeystrokeToFrame/view/line_break/1000000", keystroke<ViewAlone>, true);
  benchmark::RegisterBenchmark("OpenToFirstPaint/10MB", openToFirstPaint)->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ModelBytesPerChar/10MB", modelBytesPerChar)->Iterations(1);
  benchmark::RegisterBenchmark("LongLineRepaintAtEnd", longLineRepaint)
      ->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("UndosAcrossLineBreaks/100x10MB", undosAcrossLineBreaks)
      ->Iterations(5)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  millionLines<EditorShown>().reset();  // widgets go before the application object does
  millionLines<ViewAlone>().reset();
  return 0;
}
