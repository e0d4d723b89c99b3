// Lumivex: finding the edited line, recolouring it, and holding back paints.
#include "control/lumivex.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "analysis/line_colours.h"
#include "control/model_lines.h"
#include "control/span_room.h"
#include "scanner/lex.h"

namespace Ondrel {
namespace {

/// The class-wide colour of each span kind, indexed by kind, null for the
/// kinds the control does not colour. Each entry points to where the setting
/// lives, so a span's colour is read when the span is coloured. A table rather
/// than a switch: the kinds of a line follow no pattern a branch could learn.
constexpr std::array<const Forms::Color*, 5> kColourOfKind = {
    nullptr,
    &SyntaxSettings::m_colorKeywords,   // LT_KEYWORD
    &SyntaxSettings::m_colorDelimiter,  // LT_DELIMITER
    &SyntaxSettings::m_colorDecimal,    // LT_CONSTANT
    &SyntaxSettings::m_colorIdent,      // LT_IDENT
};
static_assert(Lex::LT_KEYWORD == 1 && Lex::LT_DELIMITER == 2 && Lex::LT_CONSTANT == 3 && Lex::LT_IDENT == 4);

/// The colour for a span's kind, or null for a kind the control does not colour.
const Forms::Color* colourOf(int32_t kind) {
  return static_cast<uint32_t>(kind) < kColourOfKind.size() ? kColourOfKind[static_cast<std::size_t>(kind)] : nullptr;
}

/// Lines below the caret's that an edit brings up to date at once, so that a
/// comment opened or closed there is right on screen in the same frame.
constexpr int32_t kNearbyLines = 200;

}  // namespace

/// Holds painting back for its lifetime: the flag is false from construction
/// and true again when it ends, however the recolouring ends, so a failure
/// part-way cannot leave every control in the program ignoring changes. A
/// hold inside another leaves the flag to the outer one.
class Lumivex::PaintHold {
 public:
  PaintHold() : outer_(!m_bPaint) { m_bPaint = false; }
  ~PaintHold() { m_bPaint = !outer_; }
  PaintHold(const PaintHold&) = delete;
  PaintHold& operator=(const PaintHold&) = delete;

 private:
  bool outer_;  ///< painting was held back already when this hold began
};

// The colours ProcessLine gives spans, read by the base at every edit, so that
// an edit that could not be recoloured is refused before the text changes.
Lumivex::Lumivex() {
  TextChangeColors({&SyntaxSettings::m_colorKeywords, &SyntaxSettings::m_colorDelimiter,
                    &SyntaxSettings::m_colorDecimal, &SyntaxSettings::m_colorIdent, &m_colorComment});
  // The box keeps its listeners for its life, as long as this control's; this
  // one is the first, so every host's listener sees the lines recoloured.
  Edited += [this](const Forms::TextChange& change) { RecolourEdit(change); };
}

SyntaxSettings& Lumivex::Settings() { return m_settings; }

void Lumivex::OnTextChanged(const Forms::EventArgs&) {
  if (!m_bPaint) return;  // a recolouring is changing the text's colours
  const PaintHold hold;
  const int32_t p = SelectionStart();
  const Forms::TextView text = Text();
  const auto length = static_cast<int32_t>(text.size());
  // The caret's line: back to just after the previous "\n", on to the next.
  m_nLineStart = p;
  while (m_nLineStart > 0 && text[static_cast<std::size_t>(m_nLineStart - 1)] != u'\n') --m_nLineStart;
  m_nLineEnd = p;
  while (m_nLineEnd < length && text[static_cast<std::size_t>(m_nLineEnd)] != u'\n') ++m_nLineEnd;
  m_nLineLength = m_nLineEnd - m_nLineStart;
  m_strLine = text.substr(static_cast<std::size_t>(m_nLineStart), static_cast<std::size_t>(m_nLineLength));
  if (analysis_ != nullptr) {
    m_nLine = Model().LineFromPosition(m_nLineStart);
    analysis_->settleThrough(ModelLines(Model()), m_nLine + kNearbyLines);
  }
  ProcessLine();
  if (analysis_ != nullptr) RecolourChangedStates(m_nLine + kNearbyLines);
}

void Lumivex::WndProc(Forms::Message& m) {
  if (m.Msg == Forms::WM_PAINT && !m_bPaint) {
    m.Result = 0;  // left invalid: the next paint message paints it
    return;
  }
  RichTextBox::WndProc(m);
}

// The line and its spans are coloured through the path that gives what the
// selection writes give (the whole line Black, then each span in its colour,
// each read from the class-wide settings as the span is coloured), without
// the selection writes that would select the line and each span: the
// restoring writes below replace whatever they would leave.
void Lumivex::ProcessLine() {
  const int32_t c = SelectionStart();
  {
    Lex::LexAnalyser record;
    std::vector<Lex::ints>& spans = spanRoom_;
    spans.clear();
    std::vector<Lex::CommentExtent> comments;
    if (analysis_ != nullptr) {
      Analysis::LineColours colours;
      std::u16string scratch;
      Analysis::colourLine(analysis_->beginsInComment(m_nLine), m_strLine, colours, scratch);
      spans = std::move(colours.spans);
      comments = std::move(colours.comments);
    } else {
      spans.reserve(SpanRoomFor(m_nLineLength));
      record.Syntax(m_strLine.c_str(), spans);
    }
    // The runs of an ordinary line fit on the stack; a longer line's go to the heap.
    std::array<Forms::ColorRun, 32> nearby;
    std::vector<Forms::ColorRun> far;
    if (spans.size() + comments.size() > nearby.size()) far.resize(spans.size() + comments.size());
    const std::span<Forms::ColorRun> room = far.empty() ? std::span<Forms::ColorRun>(nearby) : far;
    std::size_t runs = 0;
    // Every span is written and a skipped one overwritten by the next, so
    // that choosing costs no branch per span. Comments, which no span
    // overlaps, go in between in the order of their starts.
    auto comment = comments.begin();
    for (const Lex::ints& span : spans) {
      for (; comment != comments.end() && comment->start < span.start - 1; ++comment) {
        room[runs++] = {comment->start, comment->length, &m_colorComment};
      }
      const Forms::Color* const color = colourOf(span.kind);
      room[runs] = {span.start - 1, span.length, color};
      runs += color != nullptr ? 1 : 0;
    }
    for (; comment != comments.end(); ++comment) room[runs++] = {comment->start, comment->length, &m_colorComment};
    ColorRange(m_nLineStart, m_nLineLength, Forms::Color::Black, room.first(runs));
    if (spans.capacity() > kSpanRoomLimit) std::vector<Lex::ints>().swap(spans);
  }
  SelectionStart(c);
  SelectionLength(0);
  SelectionColor(Forms::Color::Black);
}

void Lumivex::ColoringWord(int32_t nStart, int32_t nLength, Forms::Color color) {
  SelectionStart(m_nLineStart + nStart - 1);
  SelectionLength(nLength);
  SelectionColor(color);
}

// Walks the same lines that Lines() would give, first to last, through the
// model's line index: each line is copied into m_strLine in turn instead of
// copying the whole text up front. Colouring does not change the text, so the
// index stays valid for the whole walk.
void Lumivex::ProcessAllLines() {
  const PaintHold hold;
  const int32_t lines = Model().LineCount();
  if (analysis_ != nullptr) {
    analysis_->advance(ModelLines(Model()), INT32_MAX);
    (void)analysis_->takeRecolour();
  }
  for (int32_t i = 0; i < lines; ++i) ProcessIndexedLine(i);
}

// The line walk of ProcessAllLines over a range of the line index.
void Lumivex::ProcessLines(int32_t firstLine, int32_t lastLine) {
  const Forms::TextModel& model = Model();
  firstLine = std::max(firstLine, 0);
  lastLine = std::min(lastLine, model.LineCount() - 1);
  if (firstLine > lastLine) return;
  const PaintHold hold;
  for (int32_t i = firstLine; i <= lastLine; ++i) ProcessIndexedLine(i);
}

// Line i of the model's line index becomes the current line and is recoloured.
void Lumivex::ProcessIndexedLine(int32_t i) {
  const Forms::TextModel& model = Model();
  const int32_t o = model.LineStart(i);
  const int32_t n = model.LineEnd(i) - o;
  m_strLine.resize(static_cast<std::size_t>(n));
  model.GetChars(o, std::span<char16_t>(m_strLine.data(), m_strLine.size()));
  m_nLineStart = o;
  m_nLineEnd = o + n;
  m_nLineLength = n;
  m_nLine = i;
  if (analysis_ != nullptr) analysis_->settleThrough(ModelLines(model), i - 1);
  ProcessLine();
}

void Lumivex::CommentsAcrossLines(bool on) {
  if (on == (analysis_ != nullptr)) return;
  if (!on) {
    analysis_.reset();
    return;
  }
  analysis_ = std::make_unique<Analysis::Document>();
  analysis_->reset(Model().LineCount());
  // The box keeps its listeners for its life, as long as this control's.
  if (!m_bListening) {
    Changed += [this](const Forms::TextChange& change) { FollowChange(change); };
    m_bListening = true;
  }
}

void Lumivex::FollowChange(const Forms::TextChange& change) {
  if (analysis_ == nullptr || !change.ChangesText()) return;
  if (change.kind == Forms::TextChange::Kind::WholeText) {
    analysis_->reset(Model().LineCount());
    return;
  }
  analysis_->replaceLines(Model().LineFromPosition(change.start), change.removedBreaks + 1,
                          change.insertedBreaks + 1);
}

void Lumivex::RecolourChangedStates(int32_t throughLine) {
  const int32_t settled = analysis_->settledLines();
  const auto range = analysis_->takeRecolour(std::min(throughLine, settled));
  if (!range) return;
  const int32_t c = SelectionStart();
  const int32_t n = SelectionLength();
  {
    const PaintHold hold;
    for (int32_t i = range->first; i <= range->second; ++i) ProcessIndexedLine(i);
  }
  SelectionStart(c);
  SelectionLength(n);
}

bool Lumivex::ContinueRecolouring(int32_t budget) {
  if (analysis_ == nullptr) return true;
  const bool done = analysis_->advance(ModelLines(Model()), budget);
  RecolourChangedStates(analysis_->settledLines());
  return done && !RecolouringPending();
}

bool Lumivex::RecolouringPending() const {
  if (analysis_ == nullptr) return false;
  return !analysis_->settled() || analysis_->hasRecolour();
}

void Lumivex::SettleThrough(int32_t line) {
  if (analysis_ == nullptr) return;
  analysis_->settleThrough(ModelLines(Model()), line);
  RecolourChangedStates(line);
}

}  // namespace Ondrel
