// DocumentText: the text of one open document as UTF-16 in a gap buffer, its
// "\n"-lines kept by a line index, read line by line by the analysis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/document.h"
#include "forms/gap_buffer.h"
#include "forms/line_index.h"

namespace Lsp {

/// Edits cost the distance from the previous edit plus their own length, as
/// typing at one place should; reading a line copies just that line.
///
/// Invariant: lines_ indexes chars_ ("\n" ends a line; an empty text has one
/// empty line).
class DocumentText final : public Analysis::LineSource {
 public:
  /// The largest text held: offsets are 32-bit.
  static constexpr std::size_t kMaxLength = 0x7FFF0000;

  DocumentText() = default;

  void assign(std::u16string_view text);
  /// The UTF-8 text `utf8`, whose UTF-16 length is `units`, converted
  /// straight into the buffer.
  void assignUtf8(std::string_view utf8, std::size_t units);
  /// Replaces [from, to) with `with`; offsets are clamped to the text.
  void replace(int32_t from, int32_t to, std::u16string_view with);

  int32_t length() const { return static_cast<int32_t>(chars_.Length()); }
  char16_t at(int32_t offset) const { return chars_.ValueAt(offset); }
  /// The UTF-16 characters of [from, from + n) into out (replaced).
  void copy(int32_t from, int32_t n, std::u16string& out) const;
  std::u16string all() const;

  int32_t lineCount() const override { return lines_.LineCount(); }
  void readLine(int32_t line, std::u16string& out) const override;
  /// Reading changes nothing, so lines may be read from several threads.
  bool concurrentReads() const override { return true; }
  int32_t lineStart(int32_t line) const { return lines_.Start(line); }
  /// The offset of line's "\n", or the text's end for the last line.
  int32_t lineEnd(int32_t line) const {
    return line + 1 < lineCount() ? lines_.Start(line + 1) - 1 : length();
  }
  int32_t lineOf(int32_t offset) const { return lines_.LineOf(offset); }

  std::size_t allocatedBytes() const {
    return static_cast<std::size_t>(chars_.Capacity()) * sizeof(char16_t) + lines_.AllocatedBytes();
  }

 private:
  Forms::GapBuffer<char16_t> chars_;
  Forms::LineIndex lines_;
};

}  // namespace Lsp
