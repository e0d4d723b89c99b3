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
// peer is first checked to colour each character as the control does. On the
// 10 MB text, opening to the first painted frame as the editor opens a text
// (the lines on screen coloured first) runs beside QScintilla, and so does
// Ctrl+End right after opening and typing in the middle.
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
#include "control/colour_on_demand.h"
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
/// The control in its view as the editor opens a text: comments across lines
/// on, the lines on screen coloured before the first frame (and whenever the
/// view scrolls to lines not yet coloured), the others left for idle time,
/// which a benchmark never gives them.
struct OpenedOurs {
  Ondrel::Lumivex box;
  Forms::RichTextView view{box};
  Ondrel::ColourOnDemand colouring{box};
  PaintCounter paints{view.viewport()};
  double setSeconds = 0;     ///< the box taking the text
  double colourSeconds = 0;  ///< colouring the lines on screen

  explicit OpenedOurs(const std::u16string& text) {
    box.CommentsAcrossLines(true);
    view.setFont(monospace());
    const auto begin = Clock::now();
    QObject::connect(&view, &Forms::RichTextView::scrolled, &view, [this] { colourVisible(); });
    box.Text(text);
    const auto textSet = Clock::now();
    colourVisible();
    setSeconds = std::chrono::duration<double>(textSet - begin).count();
    colourSeconds = std::chrono::duration<double>(Clock::now() - textSet).count();
    waitExposed(view);
    untilPainted(paints, 0);
  }
  /// What the editor does on every scroll: the lines on screen coloured and settled.
  void colourVisible() {
    const int rows = view.viewport()->height() / std::max(1, view.LineHeight()) + 1;
    const int32_t first = view.FirstVisibleLine();
    colouring.ColourLines(first, first + rows);
    box.SettleThrough(first + rows);
  }
  QWidget* keyTarget() { return &view; }
  void placeCaret(int32_t line, int32_t column) {
    const int32_t pos = box.Model().LineStart(line) + column;
    view.SetSelection(pos, pos);
  }
};

/// QScintilla opening a text: it styles only what it shows, on the way to a paint.
struct OpenedScintilla {
  QsciScintilla edit;
  Bench::LexemeLexer* lexer = new Bench::LexemeLexer(&edit);  // owned by the editor
  PaintCounter paints{edit.viewport()};
  double setSeconds = 0;

  explicit OpenedScintilla(const std::u16string& text) {
    const auto begin = Clock::now();
    lexer->setDefaultFont(monospace());
    lexer->setFont(monospace(), -1);
    edit.setLexer(lexer);
    edit.setText(borrowed(text));
    setSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    waitExposed(edit);
    untilPainted(paints, 0);
  }
  QWidget* keyTarget() { return &edit; }
  void placeCaret(int32_t line, int32_t column) {
    edit.setCursorPosition(line, column);
    edit.ensureCursorVisible();
  }
};

/// Seconds from now until a new Side is built and has painted its first frame.
template <typename Side>
double openTimed(const std::u16string& text, std::unique_ptr<Side>& side) {
  const auto begin = Clock::now();
  side = std::make_unique<Side>(text);
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

/// Opening a 10 MB text until its first frame is painted, ours and
/// QScintilla in turn in every iteration, on the same text already in memory,
/// a new widget each time (its destruction is not timed). Medians of each,
/// ours in its parts: the box taking the text, colouring the lines on screen,
/// showing and painting.
void openToFirstFrameSideBySide(benchmark::State& state) {
  const std::u16string text = sourceOfLines(state.range(0));
  {
    OpenedOurs ours(text);
    const Scintilla check(text);
    ours.colouring.Continue(INT32_MAX);
    Ours plain(text);
    if (!sameColours(plain, check, 2000)) {
      state.SkipWithError("QScintilla colours otherwise than the control");
      return;
    }
    for (int32_t i = 0; i < ours.box.TextLength(); ++i) {
      if (ours.box.Model().ColorAt(i) != plain.box.Model().ColorAt(i)) {
        state.SkipWithError("colouring on demand ends otherwise than ProcessAllLines");
        return;
      }
    }
  }
  std::vector<double> ours, theirs, set, colour, paint;
  for (auto _ : state) {
    std::unique_ptr<OpenedOurs> mine;
    std::unique_ptr<OpenedScintilla> peer;
    const double a = openTimed(text, mine);
    const double b = openTimed(text, peer);
    ours.push_back(a);
    theirs.push_back(b);
    set.push_back(mine->setSeconds);
    colour.push_back(mine->colourSeconds);
    paint.push_back(a - mine->setSeconds - mine->colourSeconds);
    state.SetIterationTime(a + b);
  }
  state.counters["ours_ms"] = median(ours) * 1e3;
  state.counters["ours_set_text_ms"] = median(set) * 1e3;
  state.counters["ours_colour_shown_ms"] = median(colour) * 1e3;
  state.counters["ours_show_and_paint_ms"] = median(paint) * 1e3;
  state.counters["qscintilla_ms"] = median(theirs) * 1e3;
  state.counters["ours_over_qscintilla"] = median(ours) / median(theirs);
}

/// Sends a key with modifiers to target and returns the seconds until the
/// frame it caused is painted.
double keyToFrame(QWidget* target, PaintCounter& paints, Qt::Key key, Qt::KeyboardModifiers modifiers,
                  const QString& textOfKey = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, textOfKey);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, textOfKey);
  const int before = paints.count;
  const auto start = Clock::now();
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
  untilPainted(paints, before);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Right after opening the 10 MB text (its first frame painted, nothing
/// coloured in idle time), a key typed in the middle line, then Ctrl+End:
/// timed from the Ctrl+End key event to its painted frame. Ours colours the
/// lines it jumps to then; QScintilla styles every line up to them. Ours and
/// QScintilla in turn in every iteration; medians of each.
void jumpToEndAfterOpen(benchmark::State& state) {
  const std::u16string text = sourceOfLines(state.range(0));
  const auto middle = static_cast<int32_t>(state.range(0) / 2);
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    state.PauseTiming();
    auto mine = std::make_unique<OpenedOurs>(text);
    auto peer = std::make_unique<OpenedScintilla>(text);
    mine->placeCaret(middle, 10);
    peer->placeCaret(middle, 10);
    QCoreApplication::processEvents();
    keyToFrame(mine->keyTarget(), mine->paints, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    keyToFrame(peer->keyTarget(), peer->paints, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    state.ResumeTiming();
    const double a = keyToFrame(mine->keyTarget(), mine->paints, Qt::Key_End, Qt::ControlModifier);
    const double b = keyToFrame(peer->keyTarget(), peer->paints, Qt::Key_End, Qt::ControlModifier);
    ours.push_back(a);
    theirs.push_back(b);
    state.SetIterationTime(a + b);
    state.PauseTiming();
    const Forms::TextModel& model = mine->box.Model();
    bool coloured = false;
    for (int32_t i = model.LineStart(std::max(0, model.LineCount() - 6)); i < model.Length(); ++i) {
      coloured = coloured || model.ColorAt(i) != Forms::Color::Black;
    }
    if (!coloured) {
      state.SkipWithError("the lines jumped to were not coloured");
      return;
    }
    mine.reset();
    peer.reset();
    state.ResumeTiming();
  }
  state.counters["ours_ms"] = median(ours) * 1e3;
  state.counters["qscintilla_ms"] = median(theirs) * 1e3;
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
  benchmark::RegisterBenchmark("OpenToFirstFrame10MB/ours_beside_QScintilla+custom", openToFirstFrameSideBySide)
      ->Arg(linesOfTenMegabytes())->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CtrlEndAfterOpenAndMiddleEdit10MB/ours_beside_QScintilla+custom", jumpToEndAfterOpen)
      ->Arg(linesOfTenMegabytes())->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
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
