// The stop report: one located error, the line, a caret and a note per stop.
#include "stop_report.h"

#include <algorithm>
#include <string>

#include "analysis/display_width.h"
#include "analysis/stop_text.h"
#include "analysis/utf8_step.h"
#include "tools/common/bidi_controls.h"

namespace Lexlist {
namespace {

/// Bytes of the source line shown on each side of the stop at most, so that a
/// long line does not flood the terminal.
constexpr int64_t kContext = 80;

/// The start of the character that holds `offset`, going back over UTF-8
/// continuation bytes (at most three).
int64_t characterStart(std::string_view bytes, int64_t offset, int64_t floor) {
  for (int i = 0; i < 3 && offset > floor && (static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset)]) & 0xC0) == 0x80; ++i) {
    --offset;
  }
  return offset;
}

/// Appends the source bytes [from, to) as a terminal may show them, and the
/// blanks that stand under them up to `caret` to `under`: a control, a
/// bidirectional control or a byte that begins no character shows as "?".
void showLine(std::string_view bytes, int64_t from, int64_t to, int64_t caret, std::string& shown,
              std::string& under) {
  for (int64_t i = from; i < to;) {
    const Analysis::Utf8Step step = Analysis::utf8StepAt(bytes, static_cast<std::size_t>(i));
    const bool tab = bytes[static_cast<std::size_t>(i)] == '\t';
    const bool hidden = !step.valid || (step.code < 0x20 && !tab) || (step.code >= 0x7F && step.code <= 0x9F) ||
                        ToolSupport::IsBidiControl(step.code) || step.code == 0xFEFF;
    if (hidden) {
      shown += '?';
    } else {
      shown.append(bytes.substr(static_cast<std::size_t>(i), step.length));
    }
    if (i < caret) {
      if (tab) {
        under += '\t';
      } else {
        under.append(static_cast<std::size_t>(hidden ? 1 : Analysis::displayWidth(step.code)), ' ');
      }
    }
    i += static_cast<int64_t>(step.length);
  }
}

}  // namespace

std::vector<Lex::SourceStop> stopsOf(const Lex::ScanStop& recorded, std::string_view bytes) {
  std::vector<Lex::SourceStop> stops = Lex::FindStops(bytes);
  if (recorded.reason == Lex::StopReason::None) return {};
  // The source may have changed since it was scanned: the recorded stop
  // comes first whatever the bytes read again say.
  if (stops.empty() || stops[0].reason != recorded.reason || stops[0].offset != recorded.offset) {
    stops.clear();
    stops.push_back(Lex::SourceStop{recorded.reason, recorded.offset, recorded.offset + 1});
  }
  return stops;
}

void writeStops(std::ostream& out, std::string_view name, std::string_view bytes, const Analysis::PositionIndex& index,
                const std::vector<Lex::SourceStop>& stops) {
  std::string shown, under;
  for (const Lex::SourceStop& stop : stops) {
    const int64_t offset = std::clamp<int64_t>(stop.offset, 0, static_cast<int64_t>(bytes.size()));
    const Analysis::Position at = index.at(offset);
    const std::string place = std::string(name) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
    const Analysis::StopWords words =
        Analysis::describeStop(stop.reason, bytes.substr(static_cast<std::size_t>(offset), 4));
    out << place << ": error: " << words.message << " [" << Analysis::stopCode(stop.reason) << "]\n";
    const int64_t start = index.lineStart(at.line);
    const int64_t end = index.lineContentEnd(at.line);
    const int64_t from = characterStart(bytes, std::max(start, offset - kContext), start);
    int64_t to = std::min(end, offset + kContext);
    if (to < end) to = characterStart(bytes, to, offset);
    shown.clear();
    under.clear();
    if (from > start) shown += "...", under += "   ";
    showLine(bytes, from, to, offset, shown, under);
    if (to < end) shown += "...";
    out << shown << "\n" << under << "^\n";
    out << place << ": note: " << words.hint << "\n";
  }
}

}  // namespace Lexlist
