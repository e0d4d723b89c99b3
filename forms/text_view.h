// TextView: a read-only, non-copying view of a text model's UTF-16 characters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "forms/char_store.h"

namespace Forms {

/// Reads the characters of a text held in a character store without copying them.
/// Like std::u16string_view it does not own the text: it is valid until the
/// next change of the text and costs O(1) to make.
class TextView {
 public:
  using size_type = std::size_t;
  static constexpr size_type npos = std::u16string::npos;

  /// Random-access iterator over the characters, reading across the gap.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = char16_t;
    using difference_type = std::ptrdiff_t;
    using reference = char16_t;
    using pointer = void;

    const_iterator() = default;
    char16_t operator*() const { return chars_->ValueAt(pos_); }
    char16_t operator[](difference_type n) const { return chars_->ValueAt(pos_ + n); }
    const_iterator& operator++() { ++pos_; return *this; }
    const_iterator operator++(int) { auto old = *this; ++pos_; return old; }
    const_iterator& operator--() { --pos_; return *this; }
    const_iterator operator--(int) { auto old = *this; --pos_; return old; }
    const_iterator& operator+=(difference_type n) { pos_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { pos_ -= n; return *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) { return a.pos_ - b.pos_; }
    friend bool operator==(const_iterator a, const_iterator b) { return a.pos_ == b.pos_; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.pos_ <=> b.pos_; }

   private:
    friend class TextView;
    const_iterator(const CharStore* chars, difference_type pos) : chars_(chars), pos_(pos) {}
    const CharStore* chars_ = nullptr;
    difference_type pos_ = 0;
  };

  explicit TextView(const CharStore& chars) : chars_(&chars) {}

  size_type size() const { return static_cast<size_type>(chars_->Length()); }
  size_type length() const { return size(); }
  bool empty() const { return chars_->Empty(); }

  /// Character i, i < size().
  char16_t operator[](size_type i) const { return chars_->ValueAt(static_cast<std::ptrdiff_t>(i)); }

  const_iterator begin() const { return const_iterator(chars_, 0); }
  const_iterator end() const { return const_iterator(chars_, chars_->Length()); }

  /// A copy of up to n characters from pos, clamped to the text as
  /// std::u16string::substr does (but pos past the end gives an empty text).
  std::u16string substr(size_type pos = 0, size_type n = npos) const {
    const size_type total = size();
    if (pos >= total) return {};
    const size_type count = n < total - pos ? n : total - pos;
    std::u16string out(count, u'\0');
    chars_->Copy(static_cast<std::ptrdiff_t>(pos), std::span<char16_t>(out.data(), count));
    return out;
  }

  /// A copy of the whole text.
  std::u16string str() const { return substr(); }

  friend bool operator==(const TextView& a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    bool same = true;
    std::size_t at = 0;
    a.chars_->ForEachPiece(0, a.chars_->Length(), [&](auto piece) {
      same = same && std::equal(piece.begin(), piece.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
      at += piece.size();
    });
    return same;
  }

 private:
  const CharStore* chars_;
};

}  // namespace Forms
