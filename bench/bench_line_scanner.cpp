// Line scanner throughput on two corpora of about 1 MB each: the predictable
// one (a dozen fixed statements, which the branch predictor learns) and the
// varied one (random names, numbers, expressions, comments and texts). On each,
// Syntax on every path this processor has (the block paths and the character
// loop) beside an re2c
// scanner of the same lexemes over the same 16-bit lines, a flex (--full)
// scanner of the same lexemes over the whole 8-bit text, and the floor of one
// pass of a 128-entry class table over the same characters; and on one line of
// 1,000,000 characters. Each peer is first checked to give exactly the spans
// of Syntax on the corpus.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/peers/peer_scanners.h"
#include "scanner/lex.h"
#include "scanner/line_scanner_path.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The two corpora: 0 the predictable one, 1 the varied one.
constexpr int kPredictable = 0, kVaried = 1;

/// A corpus: about 1 MB of generated source, as one text and as lines.
struct Corpus {
  explicit Corpus(std::string source) : text(std::move(source)) {}
  std::string text;
  std::u16string wide = Bench::widen(text);
  std::vector<std::u16string> lines = linesOf(wide);
  /// The same statements as one line of 1,000,000 characters.
  std::u16string longLine = oneLine(text, 1000000);

  /// The text cut at every "\n"; a last line without one counts as well, and
  /// a final "\n" ends the last line.
  static std::vector<std::u16string> linesOf(const std::u16string& text) {
    std::vector<std::u16string> out;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find(u'\n', at);
      if (end == std::u16string::npos) end = text.size();
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  static std::u16string oneLine(std::string text, std::size_t length) {
    while (text.size() < length) text += text;
    text.resize(length);
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    return Bench::widen(text);
  }
};

const Corpus& corpus(int which) {
  static const Corpus predictable(Bench::generateSource(std::size_t{1} << 20));
  static const Corpus varied(Bench::generateVariedSource(std::size_t{1} << 20));
  return which == kVaried ? varied : predictable;
}

bool sameSpan(const Lex::ints& a, const Lex::ints& b) {
  return a.length == b.length && a.start == b.start && a.kind == b.kind;
}

/// Room for the spans of a line: a lexeme and the gap after it take about four
/// characters. Both scanners get the same room, so that they grow their lists
/// alike on the lines that need more.
std::size_t roomFor(const std::u16string& line) { return line.size() / 4 + 4; }

/// Syntax as the control calls it: a fresh record and list per line.
std::size_t scanWithSyntax(const std::vector<std::u16string>& lines) {
  std::size_t spans = 0;
  for (const auto& line : lines) {
    Lex::LexAnalyser record;
    std::vector<Lex::ints> out;
    out.reserve(roomFor(line));
    record.Syntax(line.c_str(), out);
    spans += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  return spans;
}

/// The scan alone: one list for every line (and Syntax one record), so that
/// neither side pays for a construction or an allocation per line.
template <typename Scan>
std::size_t scanAlone(const std::vector<std::u16string>& lines, Scan scan) {
  std::size_t spans = 0;
  std::vector<Lex::ints> out;
  for (const auto& line : lines) {
    out.clear();
    scan(line.c_str(), out);
    spans += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  return spans;
}

/// What a line costs a scanner that does no scanning at all, called as the
/// control calls Syntax: a fresh record and list, and the line's spans, known
/// beforehand, appended one by one. No scanner can be faster than this.
std::size_t emitKnownSpans(const std::vector<std::vector<Lex::ints>>& known,
                           const std::vector<std::u16string>& lines) {
  std::size_t spans = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Lex::LexAnalyser record;
    benchmark::DoNotOptimize(&record);
    std::vector<Lex::ints> out;
    out.reserve(roomFor(lines[i]));
    for (const Lex::ints& span : known[i]) out.push_back(span);
    spans += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  return spans;
}

std::size_t scanWithRe2c(const std::vector<std::u16string>& lines) {
  std::size_t spans = 0;
  for (const auto& line : lines) {
    std::vector<Lex::ints> out;
    out.reserve(roomFor(line));
    Peers::re2cSyntax(line.c_str(), out);
    spans += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  return spans;
}

/// The whole text in one flex scan; flex writes into its buffer, so it scans
/// a copy that ends in its two zeros.
std::size_t scanWithFlex(const Corpus& c, std::vector<char>& buffer, std::vector<Peers::TextSpan>& out) {
  const std::string& text = c.text;
  std::memcpy(buffer.data(), text.data(), text.size());
  buffer[text.size()] = buffer[text.size() + 1] = 0;
  out.clear();
  Peers::flexScanText(buffer.data(), text.size(), out);
  benchmark::DoNotOptimize(out.data());
  return out.size();
}

constexpr std::array<uint8_t, 128> kFloorClasses = [] {
  std::array<uint8_t, 128> t{};
  for (std::size_t c = 0; c < 128; ++c) t[c] = static_cast<uint8_t>((c * 7) % 11);
  return t;
}();

/// One pass of a 128-entry class table over the characters of every line.
uint64_t tablePass(const std::vector<std::u16string>& lines) {
  uint64_t sum = 0;
  for (const auto& line : lines) {
    for (const char16_t c : line) sum += kFloorClasses[c & 127u];
  }
  benchmark::DoNotOptimize(sum);
  return sum;
}

/// The line scanner's paths that this processor runs.
std::vector<Lex::LineScannerPath> pathsHere() {
  std::vector<Lex::LineScannerPath> paths;
  for (const Lex::LineScannerPath path : Lex::kLineScannerPaths) {
    if (Lex::lineScannerPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

/// True when both peers, and Syntax on every path, give line for line exactly
/// the spans of Syntax on the character loop.
bool peersAgree(const Corpus& c, std::string& why) {
  std::vector<char> buffer(c.text.size() + 2);
  std::vector<Peers::TextSpan> flexSpans;
  scanWithFlex(c, buffer, flexSpans);
  std::size_t flexAt = 0;
  const Lex::LineScannerPath chosen = Lex::lineScannerPath();
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    std::vector<Lex::ints> ours;
    Lex::setLineScannerPath(Lex::LineScannerPath::Characters);
    Lex::LexAnalyser record;
    record.Syntax(c.lines[i].c_str(), ours);
    for (const Lex::LineScannerPath path : pathsHere()) {
      Lex::setLineScannerPath(path);
      Lex::LexAnalyser other;
      std::vector<Lex::ints> spans;
      other.Syntax(c.lines[i].c_str(), spans);
      if (!std::equal(ours.begin(), ours.end(), spans.begin(), spans.end(), sameSpan)) {
        why = "the path " + std::string(Lex::nameOf(path)) + " differs on line " + std::to_string(i);
        Lex::setLineScannerPath(chosen);
        return false;
      }
    }
    std::vector<Lex::ints> re2c;
    Peers::re2cSyntax(c.lines[i].c_str(), re2c);
    if (!std::equal(ours.begin(), ours.end(), re2c.begin(), re2c.end(), sameSpan)) {
      why = "re2c differs on line " + std::to_string(i);
      Lex::setLineScannerPath(chosen);
      return false;
    }
    for (const Lex::ints& s : ours) {
      if (flexAt >= flexSpans.size() || flexSpans[flexAt].line != static_cast<int32_t>(i) ||
          !sameSpan(flexSpans[flexAt].span, s)) {
        why = "flex differs on line " + std::to_string(i);
        Lex::setLineScannerPath(chosen);
        return false;
      }
      ++flexAt;
    }
  }
  Lex::setLineScannerPath(chosen);
  if (flexAt != flexSpans.size()) {
    why = "flex gives more spans";
    return false;
  }
  return true;
}

bool checkedPeers(benchmark::State& state, int which) {
  static std::string why[2];
  static const bool agree[2] = {peersAgree(corpus(kPredictable), why[0]), peersAgree(corpus(kVaried), why[1])};
  if (!agree[which]) state.SkipWithError(why[which].c_str());
  return agree[which];
}

void reportChars(benchmark::State& state, std::size_t chars, std::size_t spans) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chars));
  state.counters["spans"] = static_cast<double>(spans);
}

const char* corpusName(int which) { return which == kVaried ? "varied" : "predictable"; }

/// Syntax on the path the processor chose (or LUMIVEX_LINE_SCANNER forced).
void BM_SyntaxLines(benchmark::State& state) {
  const Corpus& c = corpus(static_cast<int>(state.range(0)));
  state.SetLabel(std::string(corpusName(static_cast<int>(state.range(0)))) + ", path " +
                 std::string(Lex::nameOf(Lex::lineScannerPath())));
  std::size_t spans = 0;
  for (auto _ : state) spans = scanWithSyntax(c.lines);
  reportChars(state, c.wide.size(), spans);
}

void BM_Re2cLines(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  if (!checkedPeers(state, which)) return;
  state.SetLabel(corpusName(which));
  std::size_t spans = 0;
  for (auto _ : state) spans = scanWithRe2c(corpus(which).lines);
  reportChars(state, corpus(which).wide.size(), spans);
}

void BM_FlexWholeText(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  if (!checkedPeers(state, which)) return;
  state.SetLabel(corpusName(which));
  const Corpus& c = corpus(which);
  std::vector<char> buffer(c.text.size() + 2);
  std::vector<Peers::TextSpan> out;
  std::size_t spans = 0;
  for (auto _ : state) spans = scanWithFlex(c, buffer, out);
  reportChars(state, c.text.size(), spans);
}

void BM_TablePassFloor(benchmark::State& state) {
  const Corpus& c = corpus(static_cast<int>(state.range(0)));
  state.SetLabel(corpusName(static_cast<int>(state.range(0))));
  for (auto _ : state) tablePass(c.lines);
  reportChars(state, c.wide.size(), 0);
}

// One line of 1,000,000 characters: the cost per character must stay that of
// the short lines (no path that rescans the line).
void BM_SyntaxOneLongLine(benchmark::State& state) {
  const Corpus& c = corpus(static_cast<int>(state.range(0)));
  state.SetLabel(corpusName(static_cast<int>(state.range(0))));
  std::vector<Lex::ints> spans;
  for (auto _ : state) {
    spans.clear();
    Lex::LexAnalyser r;
    r.Syntax(c.longLine.c_str(), spans);
    benchmark::DoNotOptimize(spans.data());
  }
  reportChars(state, c.longLine.size(), spans.size());
}

double secondsOf(auto&& work) {
  const auto begin = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

// All of them in turn in every iteration, so that the ratios compare runs made
// side by side under the same load of the machine: Syntax on every path the
// processor has, fresh record and list per line and the scan alone, beside
// re2c, flex, the table pass and the no-scan floor.
void BM_SideBySide(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  if (!checkedPeers(state, which)) return;
  state.SetLabel(corpusName(which));
  const Corpus& c = corpus(which);
  const Lex::LineScannerPath chosen = Lex::lineScannerPath();
  const std::vector<Lex::LineScannerPath> paths = pathsHere();
  std::vector<char> buffer(c.text.size() + 2);
  std::vector<Peers::TextSpan> flexOut;
  std::vector<std::vector<Lex::ints>> known(c.lines.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    Lex::LexAnalyser record;
    record.Syntax(c.lines[i].c_str(), known[i]);
  }
  std::vector<double> syntax(paths.size()), alone(paths.size()), longLine(paths.size());
  double re2c = 0, flex = 0, floor = 0, re2cAlone = 0, emitOnly = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < paths.size(); ++k) {
      Lex::setLineScannerPath(paths[k]);
      alone[k] += secondsOf([&] {
        Lex::LexAnalyser record;
        scanAlone(c.lines, [&record](const char16_t* line, std::vector<Lex::ints>& out) { record.Syntax(line, out); });
      });
      syntax[k] += secondsOf([&] { scanWithSyntax(c.lines); });
      longLine[k] += secondsOf([&] {
        std::vector<Lex::ints> spans;
        Lex::LexAnalyser r;
        r.Syntax(c.longLine.c_str(), spans);
        benchmark::DoNotOptimize(spans.data());
      });
    }
    re2cAlone += secondsOf([&] { scanAlone(c.lines, Peers::re2cSyntax); });
    emitOnly += secondsOf([&] { emitKnownSpans(known, c.lines); });
    re2c += secondsOf([&] { scanWithRe2c(c.lines); });
    flex += secondsOf([&] { scanWithFlex(c, buffer, flexOut); });
    floor += secondsOf([&] { tablePass(c.lines); });
  }
  Lex::setLineScannerPath(chosen);
  const double n = static_cast<double>(state.iterations());
  const double chars = static_cast<double>(c.wide.size()) * n;
  const double lines = static_cast<double>(c.lines.size()) * n;
  state.counters["re2c_Mchar_s"] = chars / re2c / 1e6;
  state.counters["re2c_ns_line"] = re2c / lines * 1e9;
  state.counters["flex_Mchar_s"] = static_cast<double>(c.text.size()) * n / flex / 1e6;
  state.counters["floor_Mchar_s"] = chars / floor / 1e6;
  // The most any scanner called as the control calls it could reach over re2c.
  state.counters["emit_only_Mchar_s"] = chars / emitOnly / 1e6;
  state.counters["emit_only_over_re2c"] = re2c / emitOnly;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const std::string name(Lex::nameOf(paths[k]));
    state.counters[name + "_Mchar_s"] = chars / syntax[k] / 1e6;
    state.counters[name + "_ns_line"] = syntax[k] / lines * 1e9;
    state.counters[name + "_over_re2c"] = re2c / syntax[k];
    // The scan alone, without a record or list made per line.
    state.counters[name + "_alone_over_re2c"] = re2cAlone / alone[k];
    state.counters[name + "_over_flex"] =
        (flex / static_cast<double>(c.text.size())) / (syntax[k] / static_cast<double>(c.wide.size()));
    state.counters[name + "_long_over_short_per_char"] =
        (longLine[k] / static_cast<double>(c.longLine.size())) / (syntax[k] / static_cast<double>(c.wide.size()));
  }
}

/// Statistics of the corpus: characters and spans a line.
void BM_CorpusShape(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  state.SetLabel(corpusName(which));
  const Corpus& c = corpus(which);
  std::size_t spans = 0;
  for (auto _ : state) spans = scanWithSyntax(c.lines);
  const auto lines = static_cast<double>(c.lines.size());
  state.counters["lines"] = lines;
  state.counters["chars_per_line"] = static_cast<double>(c.wide.size()) / lines;
  state.counters["spans_per_line"] = static_cast<double>(spans) / lines;
}

// Long enough a minimum time, and repetitions reported as their median, for
// stable figures on a shared machine.
void stable(benchmark::internal::Benchmark* b) {
  b->Arg(kPredictable)->Arg(kVaried)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
      benchmark::kMillisecond);
}

BENCHMARK(BM_CorpusShape)->Arg(kPredictable)->Arg(kVaried)->Iterations(1);
BENCHMARK(BM_SyntaxLines)->Apply(stable);
BENCHMARK(BM_Re2cLines)->Apply(stable);
BENCHMARK(BM_FlexWholeText)->Apply(stable);
BENCHMARK(BM_TablePassFloor)->Apply(stable);
BENCHMARK(BM_SyntaxOneLongLine)->Apply(stable);
BENCHMARK(BM_SideBySide)->Apply(stable);

}  // namespace
