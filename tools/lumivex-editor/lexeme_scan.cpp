// Lexeme scan: temporary files, the file scanner, and its listing read back against the record.
#include "lexeme_scan.h"

#include <utf8.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>

#include "buffer_bytes.h"
#include "stderr_capture.h"
#include "temporary_file.h"

namespace Editor {
namespace {

/// The listing's labels by lexeme type, LT_KEYWORD (index 1) to LT_IDENT.
constexpr std::array<std::string_view, 5> kLabels{"", "Slugebnoye slovo", "Razdelitel", "Constanta",
                                                  "Identeficator"};
constexpr std::string_view kCommentLine = "Kommentariy\n";
constexpr std::string_view kStrayLine = "Oshibka\n";

/// The UTF-16 name the file scanner takes for a path, or nothing when the
/// path's bytes are not UTF-8.
std::optional<std::u16string> scannerName(const std::string& path) {
  if (utf8::find_invalid(path.begin(), path.end()) != path.end()) return std::nullopt;
  std::u16string name;
  utf8::utf8to16(path.begin(), path.end(), std::back_inserter(name));
  return name;
}

/// Where a listed comment stands: from the first byte after `from` that is
/// neither a blank nor a line end (the "/" of its "/*") to just after its
/// closing "/", or the end of the input; the scanner's own rule: the "*" of
/// the opening "/*" never closes it. Nothing when the bytes there do not open
/// a comment.
std::optional<std::pair<int64_t, int64_t>> commentAt(std::string_view bytes, int64_t from) {
  const auto size = static_cast<int64_t>(bytes.size());
  const auto at = [&](int64_t i) { return i < size ? bytes[static_cast<std::size_t>(i)] : '\0'; };
  int64_t p = from;
  while (at(p) == ' ' || at(p) == '\n' || (at(p) == '\r' && at(p + 1) == '\n')) ++p;
  if (at(p) != '/' || at(p + 1) != '*') return std::nullopt;
  int64_t q = p + 2;
  char previous = at(q);
  char current = previous;
  while (!(previous == '*' && current == '/') && previous != 0 && current != 0) {
    previous = current;
    current = at(++q);
  }
  return std::pair{p, current == '/' && previous == '*' ? q + 1 : q};
}

void place(ListingRow& row, BufferBytes& bytes, int64_t from, int64_t to) {
  const TextPlace first = bytes.PlaceOf(from);
  row.placed = true;
  row.start = first.position;
  row.line = first.line;
  row.column = first.column;
  row.end = bytes.PlaceOf(to).position;
}

/// A note for a stop the scanner reports nowhere.
std::string silentStop(Lex::StopReason reason) {
  return reason == Lex::StopReason::LoneBang ? "the scan stopped at a \"!\" not followed by \"=\"" : "";
}

}  // namespace

LexemeListing ScanText(std::u16string_view text) {
  LexemeListing out;
  BufferBytes bytes(text);
  TemporaryFile source("lumivex-scan");
  TemporaryFile listing("lumivex-listing");
  if (!source.Error().empty() || !listing.Error().empty()) {
    out.error = source.Error().empty() ? listing.Error() : source.Error();
    return out;
  }
  if (!source.WriteAndClose(bytes.Bytes())) {
    out.error = source.Error();
    return out;
  }
  const auto inName = scannerName(source.Path());
  const auto outName = scannerName(listing.Path());
  if (!inName || !outName) {
    out.error = "the temporary folder's name is not UTF-8: " + source.Path();
    return out;
  }

  Lex::LexAnalyser record;
  record.keepExtents = true;
  std::string messages;
  int32_t result = 0;
  {
    StderrCapture capture;
    result = record.Analyze(inName->c_str(), outName->c_str());
    messages = capture.Text();
  }
  out.stop = record.stop;
  std::string written;
  {
    std::ifstream in(listing.Path(), std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (result != 0) {
    out.error = "the file scanner could not use its temporary files (" + messages + ")";
    return out;
  }

  // The listing holds, in order, a line per recorded lexeme and the lines of
  // comments and of a stray byte between them.
  std::string_view rest = written;
  std::size_t next = 0;  // the next recorded lexeme
  int64_t scanned = 0;   // byte offset where the last listed item ended
  while (!rest.empty()) {
    ListingRow row;
    if (rest.starts_with(kCommentLine)) {
      row.label = kCommentLine.substr(0, kCommentLine.size() - 1);
      if (const auto comment = commentAt(bytes.Bytes(), scanned)) {
        place(row, bytes, comment->first, comment->second);
        scanned = comment->second;
      }
      rest.remove_prefix(kCommentLine.size());
    } else if (rest.starts_with(kStrayLine)) {
      row.label = kStrayLine.substr(0, kStrayLine.size() - 1);
      // The byte that stopped the scan: a stray one, or a "!" with no "=" after it.
      if (record.stop.reason == Lex::StopReason::StrayCharacter || record.stop.reason == Lex::StopReason::LoneBang) {
        place(row, bytes, record.stop.offset, record.stop.offset + 1);
      }
      rest.remove_prefix(kStrayLine.size());
    } else {
      if (next >= record.lexemes.size()) break;  // not a listing this reader knows
      const Lex::Lexeme& lexeme = record.lexemes[next];
      const auto type = static_cast<std::size_t>(lexeme.get_type());
      const std::string_view label = type < kLabels.size() ? kLabels[type] : "";
      // The lexeme's line: its label, then " VALUE type TYPE" as operator<< writes it.
      const std::string_view value = lexeme.get_value();
      const std::string tail = " type " + std::to_string(lexeme.get_type()) + "\n";
      if (!rest.starts_with(label) || !rest.substr(label.size()).starts_with(" ") ||
          !rest.substr(label.size() + 1).starts_with(value) ||
          !rest.substr(label.size() + 1 + value.size()).starts_with(tail)) {
        break;
      }
      const std::size_t lineLength = label.size() + 1 + value.size() + tail.size();
      row.label = label;
      row.text = value;
      row.type = lexeme.get_type();
      if (next < record.extents.size()) {
        const Lex::LexemeExtent& extent = record.extents[next];
        place(row, bytes, extent.offset, extent.offset + extent.length);
        scanned = extent.offset + extent.length;
      }
      rest.remove_prefix(lineLength);
      ++next;
    }
    out.rows.push_back(std::move(row));
  }

  // The scan's messages, each placed where the scan stopped.
  std::string_view said = messages;
  const std::string note = silentStop(record.stop.reason);
  if (said.empty() && !note.empty()) said = note;
  const bool stopped = record.stop.reason != Lex::StopReason::None;
  while (!said.empty()) {
    const std::size_t end = said.find('\n');
    ScanMessage message;
    message.text = said.substr(0, end);
    if (stopped) {
      const TextPlace at = bytes.PlaceOf(record.stop.offset);
      message.placed = true;
      message.position = at.position;
      message.line = at.line;
      message.column = at.column;
    }
    if (!message.text.empty()) out.messages.push_back(std::move(message));
    said.remove_prefix(end == std::string_view::npos ? said.size() : end + 1);
  }
  return out;
}

}  // namespace Editor
