// Fuzz target: sequences of edits, selections, recolourings, colour changes
// and paint messages on the highlighting control, against a plain string.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/lumivex.h"
#include "fuzz/fuzz_check.h"
#include "scanner/lex.h"

namespace {

using Forms::Color;

/// Reads the input as a stream of small numbers; zeros once it runs out.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t upTo(int32_t limit) { return limit <= 0 ? 0 : static_cast<int32_t>(next() % (limit + 1)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

/// A short text from the input: mostly the language's own characters, with
/// line breaks, blanks, stray bytes and surrogates among them.
std::u16string textFrom(Bytes& in) {
  static constexpr char16_t kAlphabet[] = u"ifwhile rdoxy12.e\"/*=<>!;(){}+-,\n\n  \t_\u00e9\xD83D\xDE00";
  const int32_t n = in.upTo(12);
  std::u16string out;
  for (int32_t i = 0; i < n; ++i) {
    out.push_back(kAlphabet[in.next() % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)]);
  }
  return out;
}

Color colorOf(int32_t kind) {
  switch (kind) {
    case Lex::LT_KEYWORD: return Ondrel::SyntaxSettings::m_colorKeywords;
    case Lex::LT_DELIMITER: return Ondrel::SyntaxSettings::m_colorDelimiter;
    case Lex::LT_CONSTANT: return Ondrel::SyntaxSettings::m_colorDecimal;
    case Lex::LT_IDENT: return Ondrel::SyntaxSettings::m_colorIdent;
    default: return Color::Black;
  }
}

/// Checks that the line [start, end) of the control carries the colours a
/// fresh scan of it gives: span colours, Black elsewhere.
void checkLineColours(const Ondrel::Lumivex& box, const std::u16string& plain, size_t start, size_t end) {
  const std::u16string line = plain.substr(start, end - start);
  std::vector<Color> expected(line.size(), Color::Black);
  Lex::LexAnalyser record;
  std::vector<Lex::ints> spans;
  record.Syntax(line.c_str(), spans);
  for (const auto& s : spans) {
    for (int32_t k = 0; k < s.length; ++k) expected[static_cast<size_t>(s.start - 1 + k)] = colorOf(s.kind);
  }
  for (size_t i = 0; i < line.size(); ++i) {
    const Color got = box.Model().ColorAt(static_cast<int32_t>(start + i));
    // The empty colour, set by a host, paints as Black.
    const Color want = expected[i].IsEmpty() ? Color::Black : expected[i];
    FUZZ_CHECK(got == want);
  }
}

void checkCaretLine(const Ondrel::Lumivex& box, const std::u16string& plain) {
  const size_t caret = static_cast<size_t>(box.SelectionStart());
  size_t start = caret;
  while (start > 0 && plain[start - 1] != u'\n') --start;
  size_t end = caret;
  while (end < plain.size() && plain[end] != u'\n') ++end;
  checkLineColours(box, plain, start, end);
}

void checkAllLines(const Ondrel::Lumivex& box, const std::u16string& plain) {
  size_t start = 0;
  for (;;) {
    size_t end = plain.find(u'\n', start);
    if (end == std::u16string::npos) end = plain.size();
    checkLineColours(box, plain, start, end);
    if (end == plain.size()) break;
    start = end + 1;
  }
}

/// Painting is on again: a paint message reaches the base and is painted.
void checkPaints(Ondrel::Lumivex& box) {
  const int before = box.PaintCount();
  Forms::Message paint{15, 0, 0, 0};
  box.SendMessage(paint);
  FUZZ_CHECK(box.PaintCount() == before + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Ondrel::Lumivex box;
  std::u16string plain;

  for (int step = 0; in.more() && step < 200; ++step) {
    const auto length = static_cast<int32_t>(plain.size());
    switch (in.next() % 9) {
      case 0: {  // type or paste at an offset, possibly beyond the text
        const int32_t at = in.upTo(length + 2);
        const auto text = textFrom(in);
        box.Select(at, 0);
        box.SelectedText(text);
        plain.insert(static_cast<size_t>(std::min(at, length)), text);
        FUZZ_CHECK(box.Model().Substr(0, box.TextLength()) == plain);
        if (!text.empty()) checkCaretLine(box, plain);
        break;
      }
      case 1: {  // delete a range, clamped to the text
        const int32_t at = in.upTo(length);
        const int32_t n = in.upTo(length - at + 2);
        box.Select(at, n);
        box.SelectedText(u"");
        const auto removed = static_cast<size_t>(std::min(n, length - at));
        plain.erase(static_cast<size_t>(at), removed);
        if (removed > 0) checkCaretLine(box, plain);
        break;
      }
      case 2: {  // replace a selection by typing over it
        const int32_t at = in.upTo(length);
        const int32_t n = in.upTo(length - at);
        const auto text = textFrom(in);
        box.SelectionStart(at);
        box.SelectionLength(n);
        box.SelectedText(text);
        plain.replace(static_cast<size_t>(at), static_cast<size_t>(n), text);
        if (n > 0 || !text.empty()) checkCaretLine(box, plain);
        break;
      }
      case 3:  // move the selection
        box.SelectionStart(in.upTo(length + 3));
        box.SelectionLength(in.upTo(length + 3));
        FUZZ_CHECK(box.SelectionStart() + box.SelectionLength() <= box.TextLength());
        break;
      case 4:
        box.ProcessAllLines();
        checkAllLines(box, plain);
        break;
      case 5: {  // a host's colour change: class-wide, seen at the next recolouring
        const Color c = Color::FromRgb(in.next(), in.next(), in.next());
        switch (in.next() % 4) {
          case 0: Ondrel::SyntaxSettings::m_colorKeywords = c; break;
          case 1: Ondrel::SyntaxSettings::m_colorDelimiter = c; break;
          case 2: Ondrel::SyntaxSettings::m_colorDecimal = c; break;
          default: Ondrel::SyntaxSettings::m_colorIdent = c; break;
        }
        break;
      }
      case 6:  // colouring a selection by hand is no change of the text
        box.Select(in.upTo(length), in.upTo(length));
        box.SelectionColor(Color::FromRgb(in.next(), 0, in.next()));
        break;
      case 7:
        box.PaintsImmediately(in.next() % 2 == 1);
        box.Update();
        break;
      default: {  // put a whole new text in
        const auto text = textFrom(in);
        box.Text(text);
        plain = text;
        checkCaretLine(box, plain);
        break;
      }
    }
    FUZZ_CHECK(box.Model().Substr(0, box.TextLength()) == plain);
    checkPaints(box);
  }
  // Every control construction resets the class-wide colours; nothing else to undo.
  return 0;
}
