// The control in its Qt view against QPlainTextEdit with a QSyntaxHighlighter
// colouring the same lexemes, under the offscreen platform, on texts of 1,000,
// 100,000 and 1,000,000 lines: one keystroke from key event to painted frame,
// the paint of one full viewport, colouring the whole text (ProcessAllLines
// against rehighlight()), and the peak memory of each, measured in a child
// process of its own. The highlighter comes in two kinds: regular-expression
// rules, the common Qt way, and a hand-written character loop over the same
// lexemes, the strongest Qt peer. On a text of 10 MB, ProcessAllLines and
// rehighlight() with the hand-written highlighter also run side by side. Where
// QScintilla is found, a QsciScintilla with a hand-written custom lexer of the
// same lexemes is a peer as well (keystroke, paint, colouring, memory); every
// peer is first checked to colour each character as the control does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench/corpus.h"
#include "bench/lexeme_highlighter.h"
#include "bench/qt_widget_support.h"
#include "bench/rule_highlighter.h"
#include "control/lumivex.h"
#include "forms/qt/rich_text_view.h"
#if defined(LUMIVEX_BENCH_QSCINTILLA)
#include <Qsci/qsciscintilla.h>

#include "bench/scintilla_lexer.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
const int64_t kSizes[] = {1'000, 100'000, 1'000'000};

/// The number of lines of the first 10 MB of generated source.
int64_t linesOfTenMegabytes() {
  const std::string text = Bench::generateSource(std::size_t{10} << 20);
  return std::count(text.begin(), text.end(), '\n');
}

/// Exactly `lines` lines of generated source, each ending in "\n".
std::u16string sourceOfLines(int64_t lines) { return Bench::widen(Bench::generateLines(lines)); }

QFont monospace() {
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(11);
  return font;
}

void waitExposed(QWidget& widget) {
  Bench::showExposed(widget, kWidth, kHeight);
}

using Bench::PaintCounter;

/// The control in its view, the whole text coloured.
struct Ours {
  Ondrel::Lumivex box;
  Forms::RichTextView view{box};
  PaintCounter paints{view.viewport()};
  int64_t chars;

  explicit Ours(const std::u16string& text) : chars(static_cast<int64_t>(text.size())) {
    box.Text(text);
    box.ProcessAllLines();
    view.setFont(monospace());
    waitExposed(view);
  }
  QWidget* keyTarget() { return &view; }
  QWidget* surface() { return view.viewport(); }
  void placeCaret(int32_t line, int32_t column) {
    const int32_t pos = box.Model().LineStart(line) + column;
    view.SetSelection(pos, pos);
  }
  void colourAll() { box.ProcessAllLines(); }
};

/// The text as a QString that does not own it, so that a document taking it
/// must copy it, as the control's model copies what it is given.
QString borrowed(const std::u16string& text) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

/// QPlainTextEdit with a highlighter, the whole text highlighted.
template <typename Highlighter>
struct Theirs {
  QPlainTextEdit edit;
  Highlighter* highlighter = nullptr;
  PaintCounter paints{edit.viewport()};
  int64_t chars;

  explicit Theirs(const std::u16string& text) : chars(static_cast<int64_t>(text.size())) {
    edit.setFont(monospace());
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(borrowed(text));
    highlighter = new Highlighter(edit.document());  // owned by the document
    highlighter->rehighlight();
    waitExposed(edit);
  }
  QWidget* keyTarget() { return &edit; }
  QWidget* surface() { return edit.viewport(); }
  void placeCaret(int32_t line, int32_t column) {
    QTextCursor cursor(edit.document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    edit.setTextCursor(cursor);
    edit.ensureCursorVisible();
  }
  void colourAll() { highlighter->rehighlight(); }
};

/// True when the first lines of theirs show every character in the colour
/// the control gave it in ours: both colour the same lexemes.
template <typename Highlighter>
bool sameColours(const Ours& ours, const Theirs<Highlighter>& theirs, int32_t lines) {
  const Forms::TextModel& model = ours.box.Model();
  QTextBlock block = theirs.edit.document()->firstBlock();
  for (int32_t line = 0; line < lines && block.isValid(); ++line, block = block.next()) {
    const int32_t start = model.LineStart(line);
    std::vector<uint32_t> shown(static_cast<std::size_t>(block.length()), Forms::Color::Black.ToArgb());
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      for (int i = range.start; i < range.start + range.length && i < static_cast<int>(shown.size()); ++i) {
        shown[static_cast<std::size_t>(i)] = range.format.foreground().color().rgba();
      }
    }
    for (int32_t i = 0; start + i < model.LineEnd(line); ++i) {
      if (model.ColorAt(start + i).ToArgb() != shown[static_cast<std::size_t>(i)]) return false;
    }
  }
  return true;
}

#if defined(LUMIVEX_BENCH_QSCINTILLA)
/// QsciScintilla with the hand-written custom lexer, the whole text styled.
struct Scintilla {
  QsciScintilla edit;
  Bench::LexemeLexer* lexer = new Bench::LexemeLexer(&edit);  // owned by the editor
  PaintCounter paints{edit.viewport()};
  int64_t chars;

  explicit Scintilla(const std::u16string& text) : chars(static_cast<int64_t>(text.size())) {
    lexer->setDefaultFont(monospace());
    lexer->setFont(monospace(), -1);
    edit.setLexer(lexer);
    edit.setText(borrowed(text));
    edit.recolor();
    waitExposed(edit);
  }
  QWidget* keyTarget() { return &edit; }
  QWidget* surface() { return edit.viewport(); }
  void placeCaret(int32_t line, int32_t column) {
    edit.setCursorPosition(line, column);
    edit.ensureCursorVisible();
  }
  void colourAll() { edit.recolor(); }
};

/// True when the first lines of the QScintilla peer show every character in
/// the colour the control gave it (the text is ASCII: a byte is a character).
bool sameColours(const Ours& ours, const Scintilla& theirs, int32_t lines) {
  const Forms::TextModel& model = ours.box.Model();
  auto& edit = const_cast<QsciScintilla&>(theirs.edit);
  for (int32_t line = 0; line < lines && line < model.LineCount(); ++line) {
    const int32_t start = model.LineStart(line);
    const auto at = static_cast<unsigned long>(edit.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
    for (int32_t i = 0; start + i < model.LineEnd(line); ++i) {
      const auto style = static_cast<int>(edit.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, at + static_cast<unsigned long>(i)));
      if (model.ColorAt(start + i).ToArgb() != theirs.lexer->defaultColor(style).rgba()) return false;
    }
  }
  return true;
}
#endif

/// The fixture of one kind, kept from one benchmark to the next of the same size.
template <typename Side>
std::unique_ptr<Side>& fixtureSlot() {
  static std::unique_ptr<Side> side;
  return side;
}

/// One fixture of each kind for the size being measured; a new size drops the old ones.
template <typename Side>
Side& fixture(int64_t lines) {
  static int64_t size = -1;
  std::unique_ptr<Side>& side = fixtureSlot<Side>();
  if (size != lines || !side) {
    side.reset();
    side = std::make_unique<Side>(sourceOfLines(lines));
    size = lines;
    QCoreApplication::processEvents();
  }
  return *side;
}

/// Processes events until the surface has painted once more.
void untilPainted(PaintCounter& paints, int before) {
  while (paints.count == before) QCoreApplication::processEvents();
}

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

/// Types a character and deletes it again, alternately, in the middle of the
/// middle line; each key is timed from its event to the end of the frame it
/// caused.
template <typename Side>
void keystrokeToFrame(benchmark::State& state) {
  const int64_t lines = state.range(0);
  Side& side = fixture<Side>(lines);
  side.placeCaret(static_cast<int32_t>(lines / 2), 10);
  QCoreApplication::processEvents();
  std::vector<double> samples;
  bool typeNext = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, typeNext ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                    typeNext ? QStringLiteral("x") : QString());
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
    const int before = side.paints.count;
    const auto start = Clock::now();
    QApplication::sendEvent(side.keyTarget(), &press);
    QApplication::sendEvent(side.keyTarget(), &release);
    untilPainted(side.paints, before);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
    typeNext = !typeNext;
  }
  state.counters["median_us"] = median(samples) * 1e6;
}

/// Repaints the whole viewport at once.
template <typename Side>
void fullViewportPaint(benchmark::State& state) {
  Side& side = fixture<Side>(state.range(0));
  side.placeCaret(static_cast<int32_t>(state.range(0) / 2), 0);
  QCoreApplication::processEvents();
  for (auto _ : state) side.surface()->repaint();
}

/// Colours the whole text: ProcessAllLines for ours, rehighlight() for theirs.
template <typename Side>
void colourWholeText(benchmark::State& state) {
  Side& side = fixture<Side>(state.range(0));
  if constexpr (!std::is_same_v<Side, Ours>) {
    if (!sameColours(fixture<Ours>(state.range(0)), side, 2000)) {
      state.SkipWithError("the highlighter colours otherwise than the control");
      return;
    }
  }
  for (auto _ : state) side.colourAll();
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(side.chars), benchmark::Counter::kIsIterationInvariantRate);
}

/// ProcessAllLines and rehighlight() with the hand-written highlighter in turn
/// in every iteration, on the same text, so that their ratio compares runs
/// made side by side under the same load.
void colourWholeTextSideBySide(benchmark::State& state) {
  using Handwritten = Theirs<Bench::LexemeHighlighter>;
  Ours& ours = fixture<Ours>(state.range(0));
  Handwritten& theirs = fixture<Handwritten>(state.range(0));
  if (!sameColours(ours, theirs, 2000)) {
    state.SkipWithError("the highlighter colours otherwise than the control");
    return;
  }
  double oursSeconds = 0;
  double theirSeconds = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    ours.colourAll();
    const auto middle = Clock::now();
    theirs.colourAll();
    const auto end = Clock::now();
    oursSeconds += std::chrono::duration<double>(middle - begin).count();
    theirSeconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  const double chars = static_cast<double>(ours.chars) * static_cast<double>(state.iterations());
  state.counters["text_chars"] = static_cast<double>(ours.chars);
  state.counters["ProcessAllLines_Mchar_s"] = chars / oursSeconds / 1e6;
  state.counters["rehighlight_Mchar_s"] = chars / theirSeconds / 1e6;
  state.counters["ProcessAllLines_over_rehighlight"] = theirSeconds / oursSeconds;
}

#if defined(LUMIVEX_BENCH_QSCINTILLA)
/// Opening a text as an editor does, until its first frame is painted: the
/// control takes the text, colours all of it and paints; QScintilla takes the
/// text and paints, styling on the way only what it shows. A new widget for
/// each iteration, the text already in memory.
template <typename Side>
void openToFirstFrame(benchmark::State& state) {
  const std::u16string text = sourceOfLines(state.range(0));
  double setSeconds = 0, colourSeconds = 0, paintSeconds = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    double set = 0, colour = 0, total = 0;  // the widgets' destruction is not timed
    if constexpr (std::is_same_v<Side, Ours>) {
      auto side = std::make_unique<Ondrel::Lumivex>();
      Forms::RichTextView view{*side};
      view.setFont(monospace());
      side->Text(text);
      const auto textSet = Clock::now();
      side->ProcessAllLines();
      const auto coloured = Clock::now();
      PaintCounter paints{view.viewport()};
      waitExposed(view);
      untilPainted(paints, 0);
      total = std::chrono::duration<double>(Clock::now() - begin).count();
      set = std::chrono::duration<double>(textSet - begin).count();
      colour = std::chrono::duration<double>(coloured - textSet).count();
    } else {
      QsciScintilla edit;
      auto* lexer = new Bench::LexemeLexer(&edit);
      lexer->setDefaultFont(monospace());
      lexer->setFont(monospace(), -1);
      edit.setLexer(lexer);
      edit.setText(borrowed(text));
      set = std::chrono::duration<double>(Clock::now() - begin).count();
      PaintCounter paints{edit.viewport()};
      waitExposed(edit);
      untilPainted(paints, 0);
      total = std::chrono::duration<double>(Clock::now() - begin).count();
    }
    setSeconds += set;
    colourSeconds += colour;
    paintSeconds += total - set - colour;
    state.SetIterationTime(total);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["set_text_ms"] = setSeconds / n * 1e3;
  state.counters["colour_ms"] = colourSeconds / n * 1e3;
  state.counters["show_and_paint_ms"] = paintSeconds / n * 1e3;
}
#endif

// --- peak memory, in a child process ---

/// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
long long statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
      return std::atoll(line.c_str() + n + 1) * 1024;
    }
  }
  return -1;
}

/// Heap bytes in use.
long long heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

/// The child's work: with the text already in memory as UTF-16, the peak
/// resident memory is reset, the widget takes (copies) the text, colours it
/// whole and paints once; then the rise of the peak and of the heap is printed.
int memoryChild(const char* side, int64_t lines) {
  int argc = 1;
  char name[] = "bench_qt_view";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setCursorFlashTime(0);
  const std::u16string text = sourceOfLines(lines);
  malloc_trim(0);
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak from here on
  const long long rss = statusBytes("VmRSS");
  const long long heap = heapInUse();
  std::unique_ptr<Ours> ours;
  std::unique_ptr<Theirs<Bench::RuleHighlighter>> rules;
  std::unique_ptr<Theirs<Bench::LexemeHighlighter>> handwritten;
#if defined(LUMIVEX_BENCH_QSCINTILLA)
  std::unique_ptr<Scintilla> scintilla;
  if (std::strcmp(side, "qscintilla") == 0) {
    scintilla = std::make_unique<Scintilla>(text);
    scintilla->surface()->repaint();
  } else
#endif
  if (std::strcmp(side, "ours") == 0) {
    ours = std::make_unique<Ours>(text);
    ours->surface()->repaint();
  } else if (std::strcmp(side, "rules") == 0) {
    rules = std::make_unique<Theirs<Bench::RuleHighlighter>>(text);
    rules->surface()->repaint();
  } else {
    handwritten = std::make_unique<Theirs<Bench::LexemeHighlighter>>(text);
    handwritten->surface()->repaint();
  }
  std::printf("%lld %lld %zu\n", statusBytes("VmHWM") - rss, heapInUse() - heap, text.size());
  return 0;
}

void peakMemory(benchmark::State& state, const char* side) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    state.SkipWithError("cannot find the benchmark program");
    return;
  }
  const std::string command = std::string("'") + self + "' --memory=" + side + " " +
                              std::to_string(state.range(0));
  long long peak = 0;
  long long heap = 0;
  std::size_t chars = 0;
  for (auto _ : state) {
    FILE* child = popen(command.c_str(), "r");
    const int read = child ? std::fscanf(child, "%lld %lld %zu", &peak, &heap, &chars) : 0;
    if (child == nullptr || pclose(child) != 0 || read != 3 || chars == 0) {
      state.SkipWithError("the memory child failed");
      return;
    }
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_B_per_char"] = static_cast<double>(peak) / static_cast<double>(chars);
  state.counters["heap_B_per_char"] = static_cast<double>(heap) / static_cast<double>(chars);
}

/// Registered size by size, so that each size's fixtures are built once and
/// dropped before the next size.
void registerAll() {
  using Rules = Theirs<Bench::RuleHighlighter>;
  using Handwritten = Theirs<Bench::LexemeHighlighter>;
  for (const int64_t lines : kSizes) {
    const auto keystroke = [lines](const char* name, auto function) {
      benchmark::RegisterBenchmark(name, function)->Arg(lines)->UseManualTime()->Iterations(400)
          ->Unit(benchmark::kMicrosecond);
    };
    keystroke("KeystrokeToFrame/ours", keystrokeToFrame<Ours>);
    keystroke("KeystrokeToFrame/QPlainTextEdit+rules", keystrokeToFrame<Rules>);
    keystroke("KeystrokeToFrame/QPlainTextEdit+handwritten", keystrokeToFrame<Handwritten>);
    const auto paint = [lines](const char* name, auto function) {
      benchmark::RegisterBenchmark(name, function)->Arg(lines)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
    };
    paint("FullViewportPaint/ours", fullViewportPaint<Ours>);
    paint("FullViewportPaint/QPlainTextEdit+rules", fullViewportPaint<Rules>);
    paint("FullViewportPaint/QPlainTextEdit+handwritten", fullViewportPaint<Handwritten>);
    const auto whole = [lines](const char* name, auto function) {
      benchmark::RegisterBenchmark(name, function)->Arg(lines)->MinTime(2.0)->Unit(benchmark::kMillisecond);
    };
    whole("ColourWholeText/ProcessAllLines", colourWholeText<Ours>);
    whole("ColourWholeText/rehighlight+rules", colourWholeText<Rules>);
    whole("ColourWholeText/rehighlight+handwritten", colourWholeText<Handwritten>);
#if defined(LUMIVEX_BENCH_QSCINTILLA)
    keystroke("KeystrokeToFrame/QScintilla+custom", keystrokeToFrame<Scintilla>);
    paint("FullViewportPaint/QScintilla+custom", fullViewportPaint<Scintilla>);
    whole("ColourWholeText/QScintilla+custom", colourWholeText<Scintilla>);
    benchmark::RegisterBenchmark("PeakMemory/qscintilla", peakMemory, "qscintilla")
        ->Arg(lines)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
    for (const char* side : {"ours", "rules", "handwritten"}) {
      benchmark::RegisterBenchmark((std::string("PeakMemory/") + side).c_str(), peakMemory, side)
          ->Arg(lines)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
  }
#if defined(LUMIVEX_BENCH_QSCINTILLA)
  for (const char* name : {"OpenToFirstFrame10MB/ours", "OpenToFirstFrame10MB/QScintilla+custom"}) {
    const bool ours = std::strstr(name, "ours") != nullptr;
    benchmark::RegisterBenchmark(name, ours ? openToFirstFrame<Ours> : openToFirstFrame<Scintilla>)
        ->Arg(linesOfTenMegabytes())->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
#endif
  benchmark::RegisterBenchmark("ColourWholeText10MB/ProcessAllLines_beside_rehighlight+handwritten",
                               colourWholeTextSideBySide)
      ->Arg(linesOfTenMegabytes())->UseManualTime()->MinTime(5.0)->Repetitions(3)->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::strncmp(argv[1], "--memory=", 9) == 0) return memoryChild(argv[1] + 9, std::atoll(argv[2]));
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setCursorFlashTime(0);  // no blinking caret paints in between
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Widgets go before the application object does.
  fixtureSlot<Ours>().reset();
  fixtureSlot<Theirs<Bench::RuleHighlighter>>().reset();
  fixtureSlot<Theirs<Bench::LexemeHighlighter>>().reset();
#if defined(LUMIVEX_BENCH_QSCINTILLA)
  fixtureSlot<Scintilla>().reset();
#endif
  return 0;
}
