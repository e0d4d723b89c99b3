// Lexeme scan: the file scanner over the text's bytes in memory, and its listing read back against the record.
#include "lexeme_scan.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "analysis/stop_text.h"
#include "buffer_bytes.h"

namespace Editor {
namespace {

/// The listing's labels by lexeme type, LT_KEYWORD (index 1) to LT_IDENT.
constexpr std::array<std::string_view, 5> kLabels{"", "Slugebnoye slovo", "Razdelitel", "Constanta",
                                                  "Identeficator"};
constexpr std::string_view kCommentLine = "Kommentariy\n";
constexpr std::string_view kStrayLine = "Oshibka\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// A listing kept in memory that stops taking lines once a scan is called
/// off: the stream fails, so the scanner writes nothing more and its scan
/// ends without the work of a listing nobody will read.
class ListingBuffer final : public std::streambuf {
 public:
  explicit ListingBuffer(const std::atomic<bool>* cancelled) : cancelled_(cancelled) {}
  std::string& Text() { return text_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (calledOff()) return 0;
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (calledOff()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) text_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }

 private:
  bool calledOff() const { return cancelled_ != nullptr && cancelled_->load(std::memory_order_relaxed); }

  const std::atomic<bool>* cancelled_;
  std::string text_;
};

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

/// Places a row from the saved bytes' offsets (skip: the byte-order mark's
/// bytes before the text's own).
void place(ListingRow& row, BufferBytes& bytes, int64_t skip, int64_t from, int64_t to) {
  from = std::max<int64_t>(from - skip, 0);
  to = std::max<int64_t>(to - skip, 0);
  const TextPlace first = bytes.PlaceOf(from);
  row.placed = true;
  row.start = first.position;
  row.line = first.line;
  row.column = first.column;
  row.end = bytes.PlaceOf(to).position;
}

}  // namespace

LexemeListing ScanText(std::u16string_view text, bool byteOrderMark, const std::atomic<bool>* cancelled) {
  LexemeListing out;
  BufferBytes bytes(text);
  const int64_t skip = byteOrderMark ? static_cast<int64_t>(kByteOrderMark.size()) : 0;
  const std::string saved = byteOrderMark ? std::string(kByteOrderMark) + bytes.Bytes() : std::string();
  const std::string_view source = byteOrderMark ? std::string_view(saved) : std::string_view(bytes.Bytes());

  Lex::LexAnalyser record;
  record.keepExtents = true;
  ListingBuffer listed(cancelled);
  std::ostream listing(&listed);
  std::ostringstream said;
  record.Analyze(source, listing, said);
  const std::string messages = said.str();
  out.stop = record.stop;
  const auto calledOff = [cancelled] { return cancelled != nullptr && cancelled->load(std::memory_order_relaxed); };
  if (calledOff()) {
    out.cancelled = true;
    return out;
  }
  const std::string& written = listed.Text();

  // The listing holds, in order, a line per recorded lexeme and the lines of
  // comments and of a stray byte between them.
  std::string_view rest = written;
  std::size_t next = 0;  // the next recorded lexeme
  int64_t scanned = 0;   // byte offset where the last listed item ended
  while (!rest.empty()) {
    if (out.rows.size() % 4096 == 0 && calledOff()) {
      out.cancelled = true;
      return out;
    }
    ListingRow row;
    if (rest.starts_with(kCommentLine)) {
      row.label = kCommentLine.substr(0, kCommentLine.size() - 1);
      if (const auto comment = commentAt(bytes.Bytes(), std::max<int64_t>(scanned - skip, 0))) {
        place(row, bytes, 0, comment->first, comment->second);
        scanned = comment->second + skip;
      }
      rest.remove_prefix(kCommentLine.size());
    } else if (rest.starts_with(kStrayLine)) {
      row.label = kStrayLine.substr(0, kStrayLine.size() - 1);
      // The byte that stopped the scan: a stray one, or a "!" with no "=" after it.
      if (record.stop.reason == Lex::StopReason::StrayCharacter || record.stop.reason == Lex::StopReason::LoneBang) {
        place(row, bytes, skip, record.stop.offset, record.stop.offset + 1);
        const auto at = static_cast<std::size_t>(std::clamp<int64_t>(record.stop.offset, 0, static_cast<int64_t>(source.size())));
        row.reason = Analysis::describeStop(record.stop.reason, source.substr(at, 4)).message;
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
        place(row, bytes, skip, extent.offset, extent.offset + extent.length);
        scanned = extent.offset + extent.length;
      }
      rest.remove_prefix(lineLength);
      ++next;
    }
    out.rows.push_back(std::move(row));
  }

  // The scan's messages, each placed where the scan stopped.
  std::string_view rest2 = messages;
  const bool stopped = record.stop.reason != Lex::StopReason::None;
  while (!rest2.empty()) {
    const std::size_t end = rest2.find('\n');
    ScanMessage message;
    message.text = rest2.substr(0, end);
    if (stopped) {
      const TextPlace at = bytes.PlaceOf(std::max<int64_t>(record.stop.offset - skip, 0));
      message.placed = true;
      message.position = at.position;
      message.line = at.line;
      message.column = at.column;
    }
    if (!message.text.empty()) out.messages.push_back(std::move(message));
    rest2.remove_prefix(end == std::string_view::npos ? rest2.size() : end + 1);
  }
  return out;
}

}  // namespace Editor
