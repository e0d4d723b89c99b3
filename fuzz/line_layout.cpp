// Fuzz target: edits of a text model with a line layout that keeps checkpoints
// of long lines, its answers checked against a layout made afresh.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/line_layout.h"
#include "forms/text_change.h"
#include "forms/text_model.h"
#include "fuzz/fuzz_check.h"

namespace {

using Forms::LineLayout;
using Forms::TextChange;
using Forms::TextModel;

/// Reads the input as a stream of small numbers; zeros once it runs out.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t upTo(int32_t limit) { return limit <= 0 ? 0 : static_cast<int32_t>((next() << 8 | next()) % (limit + 1)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

/// Pieces of lines: ASCII, tabs, a wide character, a letter with its mark, a
/// surrogate pair and its halves alone, a bidirectional control, a line break.
const std::u16string kPieces[] = {u"ab", u"\t", u"\u4E2D", u"e\u0301", u"\U0001F600", u"\xD83D", u"\xDE00",
                                  u"\u202E", u"\n", u"x y"};
constexpr int32_t kMaxLength = 300'000;

int32_t breaks(const std::u16string& s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), u'\n')); }

void replace(TextModel& model, LineLayout& layout, int32_t start, int32_t length, const std::u16string& text) {
  const std::u16string removed = model.Substr(start, length);
  model.Insert(start + length, text, Forms::Color::Black);
  model.Delete(start, length);
  layout.Changed({TextChange::Kind::Text, start, length, static_cast<int32_t>(text.size()), breaks(removed),
                  breaks(text)});
}

void check(const TextModel& model, const LineLayout& layout, Bytes& in) {
  for (int i = 0; i < 4; ++i) {
    const int32_t pos = in.upTo(model.Length());
    FUZZ_CHECK(layout.ColumnOf(pos) == LineLayout(model).ColumnOf(pos));
    const int32_t line = in.upTo(model.LineCount() - 1);
    const int64_t column = static_cast<int64_t>(in.upTo(20000)) * (in.next() % 4 + 1);
    FUZZ_CHECK(layout.PositionAtColumn(line, column) == LineLayout(model).PositionAtColumn(line, column));
    FUZZ_CHECK(layout.LineColumns(line) == LineLayout(model).ColumnOf(model.LineEnd(line)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  TextModel model;
  LineLayout layout(model);
  while (in.more()) {
    const int32_t length = model.Length();
    switch (in.next() % 5) {
      case 0: {  // a few pieces
        std::u16string text;
        for (int n = in.next() % 6; n > 0; --n) text += kPieces[in.next() % std::size(kPieces)];
        if (length + static_cast<int32_t>(text.size()) <= kMaxLength) replace(model, layout, in.upTo(length), 0, text);
        break;
      }
      case 1: {  // one piece many times: a long line
        std::u16string text;
        const std::u16string& piece = kPieces[in.next() % std::size(kPieces)];
        for (int32_t n = in.upTo(4000); n > 0; --n) text += piece == u"\n" ? u"q" : piece;
        if (length + static_cast<int32_t>(text.size()) <= kMaxLength) replace(model, layout, in.upTo(length), 0, text);
        break;
      }
      case 2: {  // a deletion
        const int32_t start = in.upTo(length);
        replace(model, layout, start, in.upTo(length - start), u"");
        break;
      }
      case 3: {  // a new text
        const std::u16string text = model.Substr(0, in.upTo(length));
        model.Assign(text);
        layout.Changed({TextChange::Kind::WholeText, 0, length, static_cast<int32_t>(text.size()), 0, 0});
        break;
      }
      default: {
        int64_t widest = 0;
        for (int32_t line = 0; line < model.LineCount(); ++line) {
          widest = std::max(widest, LineLayout(model).ColumnOf(model.LineEnd(line)));
        }
        FUZZ_CHECK(layout.WidestLine() == widest);
        break;
      }
    }
    check(model, layout, in);
  }
  return 0;
}
