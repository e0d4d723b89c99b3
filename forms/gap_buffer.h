// GapBuffer: a sequence of trivially copyable values with a movable gap for edits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "forms/uninitialized_array.h"

namespace Forms {

/// The sequence is stored in one allocation of `size_` slots as two parts with
/// a gap between them: [0, part1Length_) holds elements 0 .. part1Length_-1,
/// the gap follows, and the rest of the elements fill the end of the storage.
/// Inserting or deleting at the gap costs the number of elements inserted or
/// deleted; an edit elsewhere first moves the gap there, copying the elements
/// in between. Reading never moves the gap, so all reads are const.
///
/// Invariants:
///   0 <= part1Length_ <= lengthBody_ <= size_
///   gapLength_ == size_ - lengthBody_
///   element i lives at body_[i] for i < part1Length_, else at body_[i + gapLength_]
template <typename T>
class GapBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memmove");

 public:
  using Index = std::ptrdiff_t;

  GapBuffer() = default;
  GapBuffer(GapBuffer&&) noexcept = default;
  GapBuffer& operator=(GapBuffer&&) noexcept = default;
  GapBuffer(const GapBuffer&) = delete;
  GapBuffer& operator=(const GapBuffer&) = delete;

  Index Length() const { return lengthBody_; }
  bool Empty() const { return lengthBody_ == 0; }
  /// Number of slots allocated, elements and gap together.
  Index Capacity() const { return size_; }
  Index GapPosition() const { return part1Length_; }

  /// Element at pos, 0 <= pos < Length().
  T ValueAt(Index pos) const { return body_[slot(pos)]; }
  void SetValueAt(Index pos, T value) { body_[slot(pos)] = value; }

  /// The elements [pos, pos + n) as at most two contiguous pieces, the one
  /// before the gap first; either may be empty. Valid until the next edit.
  std::pair<std::span<const T>, std::span<const T>> Segments(Index pos, Index n) const {
    checkRange(pos, n);
    const Index end = pos + n;
    if (end <= part1Length_) return {piece(pos, n), {}};
    if (pos >= part1Length_) return {piece(pos + gapLength_, n), {}};
    return {piece(pos, part1Length_ - pos), piece(part1Length_ + gapLength_, end - part1Length_)};
  }

  /// Copies [pos, pos + out.size()) into out.
  void Copy(Index pos, std::span<T> out) const {
    const auto [first, second] = Segments(pos, static_cast<Index>(out.size()));
    std::copy(first.begin(), first.end(), out.begin());
    std::copy(second.begin(), second.end(), out.begin() + static_cast<Index>(first.size()));
  }

  /// Overwrites the elements [pos, pos + values.size()) with values, without
  /// moving the gap.
  void Write(Index pos, std::span<const T> values) {
    const auto n = static_cast<Index>(values.size());
    checkRange(pos, n);
    const Index before = std::clamp<Index>(part1Length_ - pos, 0, n);
    std::copy(values.begin(), values.begin() + before, body_.get() + pos);
    std::copy(values.begin() + before, values.end(), body_.get() + slot(pos + before));
  }

  /// Sets [pos, pos + n) to value without moving the gap.
  void Fill(Index pos, Index n, T value) {
    checkRange(pos, n);
    const Index end = pos + n;
    if (end <= part1Length_ || pos >= part1Length_) {
      const Index from = slot(pos);
      std::fill(body_.get() + from, body_.get() + from + n, value);
      return;
    }
    std::fill(body_.get() + pos, body_.get() + part1Length_, value);
    const Index second = part1Length_ + gapLength_;
    std::fill(body_.get() + second, body_.get() + second + (end - part1Length_), value);
  }

  /// Inserts values before element pos (pos == Length() appends).
  void Insert(Index pos, std::span<const T> values) {
    const auto n = static_cast<Index>(values.size());
    prepareInsert(pos, n);
    std::copy(values.begin(), values.end(), body_.get() + part1Length_);
    grew(n);
  }

  /// Inserts the values [first, last), converted to T, before element pos.
  template <typename It>
  void InsertFrom(Index pos, It first, It last) {
    const auto n = static_cast<Index>(std::distance(first, last));
    prepareInsert(pos, n);
    std::copy(first, last, body_.get() + part1Length_);
    grew(n);
  }

  /// Inserts n copies of value before element pos.
  void InsertValue(Index pos, Index n, T value) {
    prepareInsert(pos, n);
    std::fill(body_.get() + part1Length_, body_.get() + part1Length_ + n, value);
    grew(n);
  }

  /// Removes [pos, pos + n).
  void Delete(Index pos, Index n) {
    checkRange(pos, n);
    if (n == 0) return;
    if (pos == 0 && n == lengthBody_) {  // emptied: the whole storage becomes gap
      part1Length_ = 0;
      gapLength_ = size_;
      lengthBody_ = 0;
      return;
    }
    moveGap(pos);
    gapLength_ += n;
    lengthBody_ -= n;
  }

  /// Makes the gap hold at least n slots, so that inserting up to n elements
  /// anywhere allocates nothing (and so cannot fail).
  void ReserveGap(Index n) {
    if (n < 0) throw std::out_of_range("GapBuffer reserve");
    if (gapLength_ < n) reallocate(n + std::max(kMinGrowth, (lengthBody_ + n) / 16));
  }

  /// Replaces the contents with n copies of value and a gap of spare slots at the end.
  void AssignValue(Index n, T value, Index spare) {
    AssignWritten(n, spare, [&](T* out) { std::fill(out, out + n, value); });
  }

  /// Replaces the contents with the values [first, last), converted to T, and
  /// a gap of spare slots at the end.
  template <typename It>
  void AssignFrom(It first, It last, Index spare) {
    AssignWritten(static_cast<Index>(std::distance(first, last)), spare,
                  [&](T* out) { std::copy(first, last, out); });
  }

  /// Replaces the contents with the n values that write(T* first) puts in
  /// place (all n of them), and a gap of spare slots at the end: a text
  /// converted straight into the storage, with no copy between.
  template <typename Write>
  void AssignWritten(Index n, Index spare, Write write) {
    if (n < 0 || spare < 0) throw std::out_of_range("GapBuffer assign");
    std::unique_ptr<T[]> fresh = makeUninitializedArray<T>(static_cast<std::size_t>(n + spare));
    write(fresh.get());
    adopt(std::move(fresh), n, spare);
  }

  /// Replaces the contents with values and leaves a gap of at least spare slots
  /// at the end.
  void Assign(std::span<const T> values, Index spare) { AssignFrom(values.begin(), values.end(), spare); }

 private:
  /// Gap slots added beyond a request when the storage grows: a sixteenth of the
  /// new length, at least kMinGrowth, so that a run of insertions costs amortized
  /// O(1) per element while the slack stays near 1/16 of the contents.
  static constexpr Index kMinGrowth = 64;

  Index slot(Index pos) const { return pos < part1Length_ ? pos : pos + gapLength_; }

  std::span<const T> piece(Index from, Index n) const {
    return std::span<const T>(body_.get() + from, static_cast<std::size_t>(n));
  }

  void checkRange(Index pos, Index n) const {
    if (pos < 0 || n < 0 || pos > lengthBody_ - n) throw std::out_of_range("GapBuffer range");
  }

  /// Moves the gap so that it starts before element pos.
  void moveGap(Index pos) {
    if (pos == part1Length_) return;
    T* base = body_.get();
    if (pos < part1Length_) {  // elements [pos, part1) go behind the gap
      std::memmove(base + pos + gapLength_, base + pos, sizeof(T) * static_cast<std::size_t>(part1Length_ - pos));
    } else {  // elements [part1, pos) come in front of the gap
      std::memmove(base + part1Length_, base + part1Length_ + gapLength_,
                   sizeof(T) * static_cast<std::size_t>(pos - part1Length_));
    }
    part1Length_ = pos;
  }

  /// Makes room for n elements at pos: the gap stands at pos and holds >= n slots.
  void prepareInsert(Index pos, Index n) {
    if (pos < 0 || pos > lengthBody_ || n < 0) throw std::out_of_range("GapBuffer insert position");
    ReserveGap(n);
    moveGap(pos);
  }

  /// Re-homes the elements in storage whose gap, at the same position, has `gap` slots.
  void reallocate(Index gap) {
    const Index newSize = lengthBody_ + gap;
    std::unique_ptr<T[]> fresh = makeUninitializedArray<T>(static_cast<std::size_t>(newSize));
    const Index part2 = lengthBody_ - part1Length_;
    if (body_) {
      std::copy(body_.get(), body_.get() + part1Length_, fresh.get());
      std::copy(body_.get() + part1Length_ + gapLength_, body_.get() + size_, fresh.get() + newSize - part2);
    }
    body_ = std::move(fresh);
    size_ = newSize;
    gapLength_ = gap;
  }

  /// Takes storage whose first n slots hold the elements and whose last spare slots are the gap.
  void adopt(std::unique_ptr<T[]> storage, Index n, Index spare) noexcept {
    body_ = std::move(storage);
    size_ = n + spare;
    lengthBody_ = n;
    part1Length_ = n;
    gapLength_ = spare;
  }

  void grew(Index n) {
    part1Length_ += n;
    lengthBody_ += n;
    gapLength_ -= n;
  }

  std::unique_ptr<T[]> body_;
  Index size_ = 0;         ///< slots in body_
  Index lengthBody_ = 0;   ///< elements held
  Index part1Length_ = 0;  ///< elements before the gap
  Index gapLength_ = 0;    ///< empty slots, == size_ - lengthBody_
};

}  // namespace Forms
