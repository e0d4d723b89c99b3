// Stop notes: every stop of the file scanner on the editor's text, placed in
// the text and put in the words that lexlist uses.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/document.h"
#include "scanner/lex.h"

namespace Editor {

/// One stop of the file scanner on the text as it would be saved.
struct StopNote {
  Lex::StopReason reason = Lex::StopReason::None;
  int32_t line = 0;    ///< from 0
  int32_t from = 0;    ///< UTF-16 index in the line where the underline begins
  int32_t to = 0;      ///< UTF-16 index in the line where it ends (its lexeme's end, or the line's)
  int64_t column = 1;  ///< from 1, in characters: the column people read
  bool inByteOrderMark = false;  ///< the stop is the byte-order mark the file is saved with
  std::string found;   ///< the saved bytes at the stop, up to 4 (what describeStop names)
  bool operator==(const StopNote&) const = default;

  /// The stop's stable code ("stray-character", ...).
  std::string_view Code() const;
  /// What was found and what the language allows, in one sentence.
  std::string Sentence() const;
  /// "LINE:COLUMN: SENTENCE [CODE]", the line and column from 1.
  std::string Text() const;
};

/// The notes of a document's stops, in order. With byteOrderMark the text is
/// saved after a byte-order mark: the file scanner stops at it first (1:1),
/// goes on after it as at the start of a file, and finds the document's stops.
std::vector<StopNote> DescribeStops(std::span<const Analysis::DocumentStop> stops, const Analysis::LineSource& text,
                                    bool byteOrderMark);

/// The notes on one line (from 0) of notes in text order.
std::span<const StopNote> NotesOnLine(std::span<const StopNote> notes, int32_t line);

}  // namespace Editor
