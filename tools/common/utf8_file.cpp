// Input files of the host programs: decoded as UTF-8, line ends counted and joined.
#include "tools/common/utf8_file.h"

#include <utf8.h>

#include <iterator>

#include "tools/common/display_name.h"

namespace ToolSupport {

DecodedText DecodeUtf8(const std::filesystem::path& path, const std::string& bytes) {
  DecodedText out;
  // Checked first because utf8to16 throws on malformed input. The offset counts from the start of
  // the file, a byte-order mark included.
  if (const auto bad = utf8::find_invalid(bytes.begin(), bytes.end()); bad != bytes.end()) {
    out.error = Quoted(path) + " is not valid UTF-8 at byte offset " + std::to_string(bad - bytes.begin());
    return out;
  }
  auto from = bytes.begin();
  if (utf8::starts_with_bom(from, bytes.end())) {
    from += 3;
    out.byteOrderMark = true;
  }
  // Enough for any text: UTF-16 never needs more units than UTF-8 has bytes (1 to 3 bytes give one
  // unit, 4 bytes give two).
  out.text.reserve(static_cast<std::size_t>(bytes.end() - from));
  utf8::utf8to16(from, bytes.end(), std::back_inserter(out.text));
  return out;
}

std::u16string JoinCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the "\r" directly before a "\n" is dropped, so "\r\r\n" becomes "\r\n" and a "\r" at
    // the very end stays.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

LineEndCount CountLineEnds(std::u16string_view text) {
  LineEndCount out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n') continue;
    // Each "\n" is counted once, by what precedes it: "a\r\n\n" gives crlf 1 and lf 1.
    if (i > 0 && text[i - 1] == u'\r') {
      ++out.crlf;
    } else {
      ++out.lf;
    }
  }
  return out;
}

}  // namespace ToolSupport
