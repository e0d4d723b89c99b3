// IdentIndex: finds an identifier's entry in the record's list by its text in
// constant time. Internal to the scanner core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Lex {

/// An open-addressing table of positions in a list of zero-terminated texts
/// (the record's idents), keyed by what each entry reads: its text up to its
/// first zero. The list itself stays as it is; the table only points into it.
///
/// Invariants: slots_.size() is 0 or a power of two; count_ <= slots_.size() / 2;
/// every key text occurs in at most one slot, the one of the first entry that
/// reads so; a slot is empty when its index is -1.
class IdentIndex {
 public:
  /// The position of the entry that reads text, or -1. text holds no zero.
  int32_t find(std::string_view text, const std::vector<const char*>& entries) const {
    if (slots_.empty()) return -1;
    const uint32_t h = hashOf(text);
    for (std::size_t i = h & mask(); slots_[i].index >= 0; i = (i + 1) & mask()) {
      if (slots_[i].hash == h && reads(entries[static_cast<std::size_t>(slots_[i].index)], text)) {
        return slots_[i].index;
      }
    }
    return -1;
  }

  /// Makes room for one more key, so that the next add() cannot fail.
  void reserveOne() {
    if (2 * (count_ + 1) > slots_.size()) grow();
  }

  /// Adds key (what entries[index] reads) unless an earlier entry reads the
  /// same; needs the room reserveOne() made.
  void add(std::string_view key, int32_t index, const std::vector<const char*>& entries) {
    const uint32_t h = hashOf(key);
    std::size_t i = h & mask();
    for (; slots_[i].index >= 0; i = (i + 1) & mask()) {
      if (slots_[i].hash == h && reads(entries[static_cast<std::size_t>(slots_[i].index)], key)) return;
    }
    slots_[i] = Slot{h, index};
    ++count_;
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    int32_t index = -1;
  };

  std::size_t mask() const { return slots_.size() - 1; }

  /// FNV-1a: identifiers are short, so a byte loop is as fast as any.
  static uint32_t hashOf(std::string_view text) {
    uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }

  /// True when the zero-terminated entry reads exactly text.
  static bool reads(const char* entry, std::string_view text) {
    for (const char c : text) {
      if (*entry == 0 || *entry != c) return false;
      ++entry;
    }
    return *entry == 0;
  }

  /// Doubles the table (64 slots at first) and puts every key back.
  void grow() {
    std::vector<Slot> bigger(slots_.empty() ? 64 : 2 * slots_.size());
    const std::size_t m = bigger.size() - 1;
    for (const Slot& s : slots_) {
      if (s.index < 0) continue;
      std::size_t i = s.hash & m;
      while (bigger[i].index >= 0) i = (i + 1) & m;
      bigger[i] = s;
    }
    slots_.swap(bigger);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace Lex
