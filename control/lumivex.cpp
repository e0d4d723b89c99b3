// Lumivex: finding the edited line, recolouring it, and holding back paints.
#include "control/lumivex.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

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

}  // namespace

/// Holds painting back for its lifetime: the flag is false from construction
/// and true again when it ends, however the recolouring ends, so a failure
/// part-way cannot leave every control in the program ignoring changes.
class Lumivex::PaintHold {
 public:
  PaintHold() { m_bPaint = false; }
  ~PaintHold() { m_bPaint = true; }
  PaintHold(const PaintHold&) = delete;
  PaintHold& operator=(const PaintHold&) = delete;
};

// The colours ProcessLine gives spans, read by the base at every edit, so that
// an edit that could not be recoloured is refused before the text changes.
Lumivex::Lumivex() {
  TextChangeColors({&SyntaxSettings::m_colorKeywords, &SyntaxSettings::m_colorDelimiter,
                    &SyntaxSettings::m_colorDecimal, &SyntaxSettings::m_colorIdent});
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
  ProcessLine();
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
    std::vector<Lex::ints> spans;
    spans.reserve(SpanRoomFor(m_nLineLength));
    record.Syntax(m_strLine.c_str(), spans);
    // The runs of an ordinary line fit on the stack; a longer line's go to the heap.
    std::array<Forms::ColorRun, 32> nearby;
    std::vector<Forms::ColorRun> far;
    if (spans.size() > nearby.size()) far.resize(spans.size());
    const std::span<Forms::ColorRun> room = far.empty() ? std::span<Forms::ColorRun>(nearby) : far;
    std::size_t runs = 0;
    // Every span is written and a skipped one overwritten by the next, so
    // that choosing costs no branch per span.
    for (const Lex::ints& span : spans) {
      const Forms::Color* const color = colourOf(span.kind);
      room[runs] = {span.start - 1, span.length, color};
      runs += color != nullptr ? 1 : 0;
    }
    ColorRange(m_nLineStart, m_nLineLength, Forms::Color::Black, room.first(runs));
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
  ProcessLine();
}

}  // namespace Ondrel
