// ListingRows: where the item of each line of the file scanner's listing stands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scanner/lex.h"

namespace Playground {

/// A stretch of the source in bytes, [from, to); from < 0 when the row's item
/// could not be placed.
struct ByteRange {
  int64_t from = -1;
  int64_t to = -1;
};

/// One range per line of `listing`, the listing that `record` (scanned with
/// keepExtents) wrote for `source`: a lexeme's line its extent, a comment's
/// line its "/*" to just after its "*/" (or to the end when unclosed), the
/// line of a stray byte the character where the scan stopped.
std::vector<ByteRange> placeListingRows(std::string_view source, std::string_view listing,
                                        const Lex::LexAnalyser& record);

}  // namespace Playground
