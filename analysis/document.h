// Document: the analysis of a whole text kept up to date edit by edit: which
// lines begin inside a comment (for colours with comments across lines), and
// every stop of the file scanner on the text as it would be saved.
#pragma once

#include <cstdint>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/line_colours.h"
#include "analysis/work_sharing.h"
#include "scanner/lex.h"
#include "scanner/stop_scanner.h"

namespace Analysis {

/// The text that a Document analyses, line by line. Lines end at "\n"; a "\r"
/// inside a line ends a scanned line as well (a lone CR, or CR LF before the
/// "\n"). The text is saved as UTF-8, a lone surrogate as U+FFFD.
class LineSource {
 public:
  virtual ~LineSource() = default;
  /// The number of lines, at least 1 (an empty text has one empty line).
  virtual int32_t lineCount() const = 0;
  /// Replaces `out` with the characters of `line` (from 0), without its "\n".
  virtual void readLine(int32_t line, std::u16string& out) const = 0;
  /// True when readLine may be called from several threads at once (while
  /// nothing changes the text); a long first scan then runs on several.
  virtual bool concurrentReads() const { return false; }
};

/// A LineSource over one UTF-16 string.
class StringLines final : public LineSource {
 public:
  /// text must outlive the object.
  explicit StringLines(std::u16string_view text);
  int32_t lineCount() const override { return static_cast<int32_t>(starts_.size()); }
  void readLine(int32_t line, std::u16string& out) const override;
  bool concurrentReads() const override { return true; }
  std::u16string_view line(int32_t line) const;

 private:
  std::u16string_view text_;
  std::vector<std::size_t> starts_;
};

/// A stop of the scan in the text's coordinates.
struct DocumentStop {
  Lex::StopReason reason = Lex::StopReason::None;
  int32_t line = 0;    ///< from 0; lines end at "\n"
  int32_t column = 0;  ///< UTF-16 index in the line where the stop stands
  int32_t end = 0;     ///< UTF-16 index where its lexeme, or its line, ends
  int64_t offset = 0;  ///< byte offset in the text as saved, as the file scanner counts it
  bool inByteOrderMark = false;  ///< the stop is the byte-order mark saved before the text
  std::string found;   ///< the saved bytes from the stop, up to 4, for describeStop
};

/// Line states, kept for every line and brought up to date after each edit:
/// only the edited lines are scanned again, and the lines after them while
/// the state they begin in changes. A budget bounds the lines one call scans,
/// so that a change that runs down a long text (a "/*" typed at its top) is
/// followed in slices. Four bytes per line.
///
/// A scan of many lines at once (the first one of a text, or a text put in
/// anew) over a LineSource that allows concurrent reads is shared among
/// workers, each part begun in the state its first line had before; a part
/// whose first line turns out to begin otherwise is scanned again from there,
/// as an edit would be, so the states are those of one scan from the top.
///
/// Invariants: states_.size() == lines + 1 (the last entry is the state after
/// the last line); when !pending_, every entry is what a scan from the first
/// line would give; when pending_, the entries before from_ are.
class Document {
 public:
  Document() { reset(1); }

  /// The text was put in anew with `lines` lines.
  void reset(int32_t lines);
  /// Lines [first, first + removed) gave way to `added` lines (both >= 1): the
  /// lines from the one where an edit began to the one where it ended.
  void replaceLines(int32_t first, int32_t removed, int32_t added);
  /// Whether the text is saved with a byte-order mark before it.
  void setByteOrderMark(bool mark);

  /// Scans at most `budget` lines; true when every state is up to date.
  bool advance(const LineSource& text, int32_t budget);
  /// Scans until the states of lines up to and including `line` are up to date.
  void settleThrough(const LineSource& text, int32_t line);
  /// True when every state is up to date.
  bool settled() const { return !pending_; }
  /// The first line whose state may still change (lineCount() when settled).
  int32_t settledLines() const { return pending_ ? from_ : lineCount(); }

  int32_t lineCount() const { return static_cast<int32_t>(states_.size()) - 1; }
  /// True when line begins inside a comment opened on a line above it.
  bool beginsInComment(int32_t line) const { return states_[static_cast<std::size_t>(line)].inComment != 0; }
  /// The lines up to `throughLine` whose beginsInComment changed since they
  /// were last taken, first and last, or nothing; later ones stay to be taken.
  std::optional<std::pair<int32_t, int32_t>> takeRecolour(int32_t throughLine = INT32_MAX);
  /// True while lines wait to be taken by takeRecolour.
  bool hasRecolour() const { return recolourFirst_ >= 0; }

  /// The colours of `line` with comments across lines, into out (cleared first).
  void colours(const LineSource& text, int32_t line, LineColours& out) const;
  /// Every stop of the text as saved, in order (settled() required), or the
  /// first `limit` of them. The first is where the file scanner stops.
  std::vector<DocumentStop> stops(const LineSource& text, std::size_t limit = SIZE_MAX) const;
  /// True when the text as saved has no stop (settled() required).
  bool clean() const { return linesWithStops_ == 0; }

  /// How a long scan is shared among threads.
  void shareScans(WorkSharing sharing) { sharing_ = sharing; }

 private:
  struct LineState {
    uint8_t inComment = 0;  ///< the line begins inside a comment (colours)
    uint8_t hasStop : 1 = 0;  ///< the line's own scan found a stop (the saved text)
    uint8_t opens : 1 = 0;    ///< the quoted text or comment open at the line's end opened on it
    Lex::SourceState source;  ///< the file scanner's state at the line's start
    bool sameStart(const LineState& o) const { return inComment == o.inComment && source == o.source; }
  };
  static_assert(sizeof(LineState) == 4);

  /// The room one scanner reuses from line to line.
  struct ScanRoom {
    std::u16string chars, scratch;
    std::string bytes;
    LineColours colours;
    std::vector<Lex::LineStop> stops;
  };
  /// What a worker found on its part of the lines.
  struct PartScan {
    LineState end;            ///< the state after the part's last line
    int32_t stopsAdded = 0;   ///< change of linesWithStops_
    int32_t recolourFirst = -1, recolourLast = -1;
  };

  /// Scans line i from its state; stores its stop flag (adding the change of
  /// the count to stopsAdded) and returns the state of line i + 1.
  LineState scanLine(const LineSource& text, int32_t i, ScanRoom& room, int32_t& stopsAdded);
  /// Scans line i and stores the state of line i + 1; true when that state
  /// is the one it had before.
  bool step(const LineSource& text, int32_t i);
  /// Scans lines [from, to) from the state line from has; stores the states
  /// of lines from + 1 to to - 1 and returns the one after line to - 1.
  PartScan scanPart(const LineSource& text, int32_t from, int32_t to, ScanRoom& room);
  /// Scans lines [from_, to) shared among workers, as one scan from from_
  /// would; from_ becomes to. True when the state after line to - 1 is the
  /// one it had before.
  bool scanShared(const LineSource& text, int32_t to, int32_t parts);
  /// The saved bytes of line i and its line end into bytes_ (the byte-order
  /// mark before line 0 when there is one).
  void encode(const LineSource& text, int32_t i, std::string& bytes, std::u16string& chars) const;
  void markRecolour(int32_t line);

  std::vector<LineState> states_;
  int32_t linesWithStops_ = 0;  ///< entries of states_ whose hasStop is set
  bool byteOrderMark_ = false;
  bool pending_ = false;
  int32_t from_ = 0;     ///< first line to scan again
  int32_t through_ = 0;  ///< last line that must be scanned whatever its state
  int32_t recolourFirst_ = -1, recolourLast_ = -1;
  WorkSharing sharing_;

  // Room reused from scan to scan.
  ScanRoom room_;
  mutable std::u16string chars_, scratch_;
  mutable std::string bytes_;
};

}  // namespace Analysis
