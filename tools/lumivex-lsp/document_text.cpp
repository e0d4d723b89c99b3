// The gap buffer and line index of a document's text.
#include "tools/lumivex-lsp/document_text.h"

#include <algorithm>
#include <span>

#include "tools/lumivex-lsp/huge_pages.h"
#include "tools/lumivex-lsp/unicode.h"

namespace Lsp {

namespace {

/// The gap left after a text put in whole: room for a sixty-fourth more.
Forms::GapBuffer<char16_t>::Index gapFor(std::size_t length) {
  // A text of 6400 units gets a gap of 100; one of 1000 would get 15, so the minimum of 64
  // applies.
  return std::max<Forms::GapBuffer<char16_t>::Index>(64, static_cast<std::ptrdiff_t>(length / 64));
}

}  // namespace

void DocumentText::assign(std::u16string_view text) {
  const std::span<const char16_t> chars(text.data(), text.size());
  chars_.Assign(chars, gapFor(text.size()));
  lines_.Reset(chars);
}

void DocumentText::assignUtf8(std::string_view utf8, std::size_t units) {
  chars_.AssignWritten(static_cast<std::ptrdiff_t>(units), gapFor(units),
                       [&](char16_t* out) {
                         // The advice comes before the conversion because the first write to a
                         // page is what makes the kernel back it.
                         adviseHugePages(out, units * sizeof(char16_t));
                         writeUtf16(utf8, out);
                       });
  // The text has just been written in one piece with the gap behind it, so the first segment is
  // the whole text.
  lines_.Reset(chars_.Segments(0, length()).first);
}

void DocumentText::replace(int32_t from, int32_t to, std::u16string_view with) {
  from = std::clamp(from, 0, length());
  // Clamped against the new from, so a reversed range becomes an insertion at from.
  to = std::clamp(to, from, length());
  if (to > from) {
    const auto [first, second] = chars_.Segments(from, to - from);
    // Counted before the deletion, while the characters are still there; the range may lie on both
    // sides of the gap.
    const auto breaks = static_cast<int32_t>(std::count(first.begin(), first.end(), u'\n') +
                                             std::count(second.begin(), second.end(), u'\n'));
    const int32_t line = lines_.LineOf(from);
    // Each deleted "\n" takes away the line that began after it. In "a\nb\nc", deleting [1, 2)
    // drops the start 2, and the shift by -1 moves the start 4 to 3.
    lines_.RemoveLines(line + 1, breaks);
    lines_.Shift(line, from - to);
    chars_.Delete(from, to - from);
  }
  if (!with.empty()) {
    const auto n = static_cast<int32_t>(with.size());
    const auto breaks = static_cast<int32_t>(std::count(with.begin(), with.end(), u'\n'));
    chars_.ReserveGap(n);
    lines_.ReserveLines(breaks);
    const int32_t line = lines_.LineOf(from);
    chars_.Insert(from, std::span<const char16_t>(with.data(), with.size()));
    // The later lines move first, so the starts inserted below are already final. Putting "x\ny"
    // at 1 in "ab\nc" moves the start 3 to 6, then adds a line at 1 + 1 + 1 = 3.
    lines_.Shift(line, n);
    int32_t next = line + 1;
    for (int32_t i = 0; i < n; ++i) {
      if (with[static_cast<std::size_t>(i)] == u'\n') lines_.InsertLine(next++, from + i + 1);
    }
  }
}

// Unlike replace, this does not clamp: the caller keeps the range within the text.
void DocumentText::copy(int32_t from, int32_t n, std::u16string& out) const {
  out.resize(static_cast<std::size_t>(n));
  chars_.Copy(from, std::span<char16_t>(out.data(), out.size()));
}

std::u16string DocumentText::all() const {
  std::u16string out;
  copy(0, length(), out);
  return out;
}

void DocumentText::readLine(int32_t line, std::u16string& out) const {
  const int32_t start = lineStart(line);
  copy(start, lineEnd(line) - start, out);
}

}  // namespace Lsp
