// Stop notes: UTF-16 places to character columns, and the words from the one table of stop reasons.
#include "stop_notes.h"

#include <algorithm>

#include "analysis/stop_text.h"
#include "forms/char_classes.h"

namespace Editor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The characters of line between two UTF-16 indices outside surrogate pairs:
/// a pair counts once.
int64_t charactersBetween(std::u16string_view line, std::size_t from, std::size_t to) {
  to = std::min(to, line.size());
  int64_t pairs = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    pairs += Forms::IsLowSurrogate(line[i]) && Forms::IsHighSurrogate(line[i - 1]) ? 1 : 0;
  }
  return static_cast<int64_t>(to - std::min(from, to)) - pairs;
}

StopNote noteOf(Lex::StopReason reason, std::string_view found) {
  StopNote note;
  note.reason = reason;
  note.found = std::string(found.substr(0, 4));
  return note;
}

}  // namespace

std::string_view StopNote::Code() const { return Analysis::stopCode(reason); }

std::string StopNote::Sentence() const { return Analysis::stopSentence(Analysis::describeStop(reason, found)); }

std::string StopNote::Text() const {
  return std::to_string(line + 1) + ":" + std::to_string(column) + ": " + Sentence() + " [" + std::string(Code()) +
         "]";
}

std::vector<StopNote> DescribeStops(std::span<const Analysis::DocumentStop> stops, const Analysis::LineSource& text,
                                    bool byteOrderMark) {
  std::vector<StopNote> out;
  out.reserve(stops.size() + (byteOrderMark ? 1 : 0));
  std::u16string chars;
  int32_t read = -1;  // the line held in chars
  const auto lineOf = [&](int32_t line) -> std::u16string_view {
    if (line != read) {
      text.readLine(line, chars);
      read = line;
    }
    return chars;
  };
  if (byteOrderMark) {
    StopNote mark = noteOf(Lex::StopReason::StrayCharacter, kByteOrderMark);
    mark.inByteOrderMark = true;
    mark.to = lineOf(0).empty() ? 0 : 1;
    out.push_back(std::move(mark));
  }
  // Stops on one line come in order: each line's characters are counted once.
  std::size_t counted = 0;   // UTF-16 index in the line read up to which...
  int64_t characters = 0;    // ...this many characters stand
  for (const Analysis::DocumentStop& stop : stops) {
    StopNote note = noteOf(stop.reason, stop.found);
    note.line = stop.line;
    note.inByteOrderMark = stop.inByteOrderMark;
    if (stop.line != read) {
      counted = 0;
      characters = 0;
    }
    const std::u16string_view line = lineOf(stop.line);
    note.from = std::clamp<int32_t>(stop.column, 0, static_cast<int32_t>(line.size()));
    note.to = std::clamp<int32_t>(stop.end, note.from, static_cast<int32_t>(line.size()));
    const auto from = static_cast<std::size_t>(note.from);
    if (from < counted) {
      counted = 0;
      characters = 0;
    }
    characters += charactersBetween(line, counted, from);
    counted = from;
    note.column = characters + 1;
    out.push_back(std::move(note));
  }
  return out;
}

std::span<const StopNote> NotesOnLine(std::span<const StopNote> notes, int32_t line) {
  const auto first = std::partition_point(notes.begin(), notes.end(), [line](const StopNote& n) { return n.line < line; });
  const auto last = std::partition_point(first, notes.end(), [line](const StopNote& n) { return n.line <= line; });
  return {first, last};
}

}  // namespace Editor
