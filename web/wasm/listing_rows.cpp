// ListingRows: the listing read back line by line against the record.
#include "web/wasm/listing_rows.h"

#include "analysis/utf8_step.h"

namespace Playground {
namespace {

constexpr std::string_view kCommentLine = "Kommentariy";
constexpr std::string_view kStrayLine = "Oshibka";

/// The comment that the file scanner listed after `from`: from its "/" to just
/// after its "*/", or to the end of the source. The "*" of "/*" never closes it.
ByteRange commentAfter(std::string_view source, int64_t from) {
  const auto size = static_cast<int64_t>(source.size());
  int64_t p = from;
  while (p + 1 < size && !(source[static_cast<std::size_t>(p)] == '/' && source[static_cast<std::size_t>(p) + 1] == '*')) {
    ++p;
  }
  if (p + 1 >= size) return {};
  const std::size_t close = source.find("*/", static_cast<std::size_t>(p) + 2);
  return {p, close == std::string_view::npos ? size : static_cast<int64_t>(close) + 2};
}

}  // namespace

std::vector<ByteRange> placeListingRows(std::string_view source, std::string_view listing,
                                        const Lex::LexAnalyser& record) {
  std::vector<ByteRange> rows;
  std::size_t next = 0;  // the next recorded lexeme
  int64_t scanned = 0;   // where the last placed item ended
  while (!listing.empty()) {
    const std::size_t end = listing.find('\n');
    const std::string_view line = listing.substr(0, end);
    listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
    ByteRange row;
    if (line == kCommentLine) {
      row = commentAfter(source, scanned);
      if (row.from >= 0) scanned = row.to;
    } else if (line == kStrayLine) {
      const int64_t at = record.stop.offset;
      if (record.stop.reason != Lex::StopReason::None && at >= 0 && static_cast<std::size_t>(at) < source.size()) {
        const Analysis::Utf8Step step = Analysis::utf8StepAt(source, static_cast<std::size_t>(at));
        row = {at, at + (step.valid ? static_cast<int64_t>(step.length) : 1)};
      }
    } else if (next < record.extents.size()) {
      const Lex::LexemeExtent& extent = record.extents[next++];
      row = {extent.offset, extent.offset + extent.length};
      scanned = row.to;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace Playground
