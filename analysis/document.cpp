// The document's line states: scanned again from an edit down while the state
// a line begins in changes, within a budget of lines per call.
#include "analysis/document.h"

#include <algorithm>

#include "analysis/utf8_step.h"

namespace Analysis {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Walks a line's characters forward, turning byte offsets of its UTF-8 form
/// (in increasing order) into UTF-16 indices.
class ByteCursor {
 public:
  explicit ByteCursor(std::u16string_view chars) : chars_(chars) {}
  /// The UTF-16 index of the character whose bytes hold `byte`.
  int32_t indexOf(int64_t byte) {
    while (unit_ < chars_.size()) {
      const char16_t c = chars_[unit_];
      const bool pair = c >= 0xD800 && c <= 0xDBFF && unit_ + 1 < chars_.size() && chars_[unit_ + 1] >= 0xDC00 &&
                        chars_[unit_ + 1] <= 0xDFFF;
      const int64_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
      if (byte_ + length > byte) break;
      byte_ += length;
      unit_ += pair ? 2 : 1;
    }
    return static_cast<int32_t>(unit_);
  }

 private:
  std::u16string_view chars_;
  std::size_t unit_ = 0;
  int64_t byte_ = 0;
};

/// True when chars hold a "/*" somewhere.
bool holdsCommentOpening(std::u16string_view chars) { return chars.find(u"/*") != std::u16string_view::npos; }

/// The UTF-16 length of a line without the "\r" of a CR LF line end: `last`
/// lines have no "\n", so a "\r" that ends them is a character of their own.
int32_t contentLength(std::u16string_view chars, bool last) {
  std::size_t n = chars.size();
  if (!last && n > 0 && chars[n - 1] == u'\r') --n;
  return static_cast<int32_t>(n);
}

}  // namespace

StringLines::StringLines(std::u16string_view text) : text_(text) {
  starts_.push_back(0);
  for (std::size_t i = text.find(u'\n'); i != std::u16string_view::npos; i = text.find(u'\n', i + 1)) {
    starts_.push_back(i + 1);
  }
}

std::u16string_view StringLines::line(int32_t line) const {
  const auto k = static_cast<std::size_t>(line);
  const std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] - 1 : text_.size();
  return text_.substr(starts_[k], end - starts_[k]);
}

void StringLines::readLine(int32_t line, std::u16string& out) const { out.assign(this->line(line)); }

void Document::reset(int32_t lines) {
  states_.assign(static_cast<std::size_t>(std::max(lines, 1)) + 1, LineState{});
  linesWithStops_ = 0;
  pending_ = true;
  from_ = 0;
  through_ = lineCount() - 1;
  // Every line starts as a line outside a comment; the scan marks for
  // recolouring the lines it finds inside one.
  recolourFirst_ = recolourLast_ = -1;
}

void Document::replaceLines(int32_t first, int32_t removed, int32_t added) {
  first = std::clamp(first, 0, lineCount() - 1);
  removed = std::clamp(removed, 1, lineCount() - first);
  added = std::max(added, 1);
  const auto at = states_.begin() + first + 1;
  linesWithStops_ -= static_cast<int32_t>(
      std::count_if(at, at + (removed - 1), [](const LineState& s) { return s.hasStop != 0; }));
  states_.erase(at, at + (removed - 1));
  states_.insert(states_.begin() + first + 1, static_cast<std::size_t>(added - 1), LineState{});
  // Lines after the edit moved by the difference; lines inside it are new.
  const auto moved = [&](int32_t line) {
    if (line < first) return line;
    return line >= first + removed ? line + added - removed : first;
  };
  const int32_t lastAdded = first + added - 1;
  if (pending_) {
    through_ = std::max({moved(through_), moved(from_), lastAdded});
    from_ = std::min(moved(from_), first);
  } else {
    pending_ = true;
    from_ = first;
    through_ = lastAdded;
  }
  if (recolourFirst_ >= 0) {
    recolourFirst_ = moved(recolourFirst_);
    recolourLast_ = std::max(moved(recolourLast_), recolourFirst_);
  }
}

void Document::setByteOrderMark(bool mark) {
  if (mark == byteOrderMark_) return;
  byteOrderMark_ = mark;
  replaceLines(0, 1, 1);
}

void Document::markRecolour(int32_t line) {
  if (recolourFirst_ < 0) {
    recolourFirst_ = recolourLast_ = line;
  } else {
    recolourFirst_ = std::min(recolourFirst_, line);
    recolourLast_ = std::max(recolourLast_, line);
  }
}

std::optional<std::pair<int32_t, int32_t>> Document::takeRecolour(int32_t throughLine) {
  throughLine = std::min(throughLine, lineCount() - 1);
  if (recolourFirst_ < 0 || recolourFirst_ > throughLine) return std::nullopt;
  const std::pair<int32_t, int32_t> range{recolourFirst_, std::min(recolourLast_, throughLine)};
  if (recolourLast_ > throughLine) {
    recolourFirst_ = throughLine + 1;
  } else {
    recolourFirst_ = recolourLast_ = -1;
  }
  return range;
}

void Document::encode(const LineSource& text, int32_t i, std::string& bytes, std::u16string& chars) const {
  text.readLine(i, chars);
  bytes.clear();
  if (i == 0 && byteOrderMark_) bytes += kByteOrderMark;
  appendUtf8(chars, bytes);
  if (i + 1 < lineCount()) bytes += '\n';
}

Document::LineState Document::scanLine(const LineSource& text, int32_t i, ScanRoom& room, int32_t& stopsAdded) {
  encode(text, i, room.bytes, room.chars);
  LineState& state = states_[static_cast<std::size_t>(i)];
  room.colours.clear();
  // Only a line that begins inside a comment or holds a "/*" can end inside
  // one; the others need no scan for it.
  const bool inComment = (state.inComment != 0 || holdsCommentOpening(room.chars)) &&
                         colourLine(state.inComment != 0, room.chars, room.colours, room.scratch);
  room.stops.clear();
  const Lex::SourceLineEnd end = Lex::ScanSourceLine(state.source, room.bytes, i + 1 == lineCount(), room.stops);
  const uint8_t hasStop = room.stops.empty() ? 0 : 1;
  stopsAdded += hasStop - state.hasStop;
  state.hasStop = hasStop;
  state.opens = end.openedAt >= 0 ? 1 : 0;
  LineState next;
  next.inComment = inComment ? 1 : 0;
  next.source = end.state;
  return next;
}

bool Document::step(const LineSource& text, int32_t i) {
  const LineState next = scanLine(text, i, room_, linesWithStops_);
  LineState& old = states_[static_cast<std::size_t>(i) + 1];
  const bool same = next.sameStart(old);
  if (next.inComment != old.inComment && i + 1 < lineCount()) markRecolour(i + 1);
  old.inComment = next.inComment;
  old.source = next.source;
  return same;
}

Document::PartScan Document::scanPart(const LineSource& text, int32_t from, int32_t to, ScanRoom& room) {
  PartScan part;
  for (int32_t i = from; i < to; ++i) {
    const LineState next = scanLine(text, i, room, part.stopsAdded);
    if (i + 1 == to) {
      // The next part's first line: its worker reads it, so it is stored
      // only once every worker is done.
      part.end = next;
      break;
    }
    LineState& old = states_[static_cast<std::size_t>(i) + 1];
    if (next.inComment != old.inComment) {
      if (part.recolourFirst < 0) part.recolourFirst = i + 1;
      part.recolourLast = i + 1;
    }
    old.inComment = next.inComment;
    old.source = next.source;
  }
  return part;
}

bool Document::scanShared(const LineSource& text, int32_t to, int32_t parts) {
  const int32_t from = from_;
  const auto partStart = [&](int32_t k) { return from + static_cast<int32_t>(int64_t{to - from} * k / parts); };
  std::vector<PartScan> found(static_cast<std::size_t>(parts));
  try {
    runParts(parts, [&](int32_t k) {
      ScanRoom room;
      found[static_cast<std::size_t>(k)] = scanPart(text, partStart(k), partStart(k + 1), k == 0 ? room_ : room);
    });
  } catch (...) {
    // A part failed (out of memory): the lines stay to be scanned from from_,
    // the count of lines with a stop is taken again from their flags, and
    // every line the workers may have changed is to be recoloured.
    linesWithStops_ = static_cast<int32_t>(
        std::count_if(states_.begin(), states_.end() - 1, [](const LineState& s) { return s.hasStop != 0; }));
    markRecolour(from);
    markRecolour(to - 1);
    throw;
  }
  // Joined in order. A part whose first line began in its true state holds;
  // one that did not is scanned again from its first line until a state
  // comes out as its worker left it, and the rest of it holds from there.
  bool began = true;  // part k began in its true state
  bool same = true;   // the state after the part is the one it had before
  for (int32_t k = 0; k < parts; ++k) {
    const PartScan& part = found[static_cast<std::size_t>(k)];
    linesWithStops_ += part.stopsAdded;
    if (part.recolourFirst >= 0) {
      markRecolour(part.recolourFirst);
      markRecolour(part.recolourLast);
    }
    const int32_t end = partStart(k + 1);
    int32_t i = partStart(k);
    if (!began) {
      same = false;
      while (i < end && !same) same = step(text, i++);
    }
    if (began || (same && i < end)) {
      // The part's end state is true: store it on the next part's first line.
      LineState& next = states_[static_cast<std::size_t>(end)];
      same = part.end.sameStart(next);
      if (part.end.inComment != next.inComment && end < lineCount()) markRecolour(end);
      next.inComment = part.end.inComment;
      next.source = part.end.source;
    }
    began = same;
  }
  from_ = to;
  return same;
}

bool Document::advance(const LineSource& text, int32_t budget) {
  if (pending_ && text.concurrentReads()) {
    // A long run of lines that must be scanned whatever their states.
    const int32_t to = std::min(through_ + 1, lineCount());
    const int64_t run = int64_t{to} - from_;
    const int32_t parts = sharing_.partsFor(run);
    if (parts > 1 && run <= budget) {
      const bool same = scanShared(text, to, parts);
      budget -= static_cast<int32_t>(run);
      if (same && from_ > through_) pending_ = false;
    }
  }
  while (pending_) {
    if (from_ >= lineCount()) {
      pending_ = false;
      break;
    }
    if (budget-- <= 0) return false;
    const bool same = step(text, from_);
    ++from_;
    if (same && from_ > through_) pending_ = false;
  }
  return true;
}

void Document::settleThrough(const LineSource& text, int32_t line) {
  while (pending_ && from_ <= line) advance(text, std::max(1, line + 1 - from_));
}

void Document::colours(const LineSource& text, int32_t line, LineColours& out) const {
  out.clear();
  text.readLine(line, chars_);
  colourLine(beginsInComment(line), chars_, out, scratch_);
}

std::vector<DocumentStop> Document::stops(const LineSource& text, std::size_t limit) const {
  std::vector<DocumentStop> out;
  std::vector<Lex::LineStop> found;
  // The walk ends at the last line that holds a stop.
  int32_t left = linesWithStops_;
  for (int32_t i = 0; i < lineCount() && left > 0 && out.size() < limit; ++i) {
    const LineState& state = states_[static_cast<std::size_t>(i)];
    if (state.hasStop == 0) continue;
    --left;
    encode(text, i, bytes_, chars_);
    found.clear();
    Lex::ScanSourceLine(state.source, bytes_, i + 1 == lineCount(), found);
    const int64_t skipped = i == 0 && byteOrderMark_ ? static_cast<int64_t>(kByteOrderMark.size()) : 0;
    ByteCursor cursor(chars_);
    for (const Lex::LineStop& s : found) {
      if (out.size() >= limit) break;
      DocumentStop stop;
      stop.reason = s.reason;
      if (s.offset >= 0) {
        stop.line = i;
        stop.found = bytes_.substr(static_cast<std::size_t>(s.offset), 4);
        if (s.offset < skipped) {
          stop.inByteOrderMark = true;
        } else {
          stop.column = cursor.indexOf(s.offset - skipped);
          stop.end = std::max(stop.column + 1, cursor.indexOf(s.end - skipped));
        }
        out.push_back(std::move(stop));
        continue;
      }
      // The quoted text or comment opened on an earlier line: the last line
      // above that does not begin inside it.
      int32_t k = i - 1;
      while (k > 0 && states_[static_cast<std::size_t>(k)].opens == 0) --k;
      std::string bytes;
      std::u16string chars;
      encode(text, k, bytes, chars);
      std::vector<Lex::LineStop> ignored;
      const Lex::SourceLineEnd end =
          Lex::ScanSourceLine(states_[static_cast<std::size_t>(k)].source, bytes, false, ignored);
      const int64_t skippedThere = k == 0 && byteOrderMark_ ? static_cast<int64_t>(kByteOrderMark.size()) : 0;
      stop.line = k;
      stop.column = ByteCursor(chars).indexOf(std::max<int64_t>(end.openedAt - skippedThere, 0));
      stop.end = std::max(stop.column, contentLength(chars, false));
      stop.found = bytes.substr(static_cast<std::size_t>(std::max(end.openedAt, 0)), 4);
      out.push_back(std::move(stop));
    }
  }
  return out;
}

}  // namespace Analysis
