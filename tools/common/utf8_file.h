// Input files of the host programs: decoded as UTF-8, line ends counted and joined.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ToolSupport {

/// A file's bytes decoded as UTF-8.
struct DecodedText {
  std::u16string text;
  bool byteOrderMark = false;  ///< a leading byte-order mark was there (and is not in text)
  std::string error;           ///< "'NAME' is not valid UTF-8 at byte offset N", or empty
};

/// Decodes bytes read from path (named in the error only, as DisplayName shows
/// it); a leading byte-order mark is dropped and reported.
DecodedText DecodeUtf8(const std::filesystem::path& path, const std::string& bytes);

/// How the line breaks of a text are written.
struct LineEndCount {
  std::size_t crlf = 0;  ///< "\r\n" pairs
  std::size_t lf = 0;    ///< "\n" with no "\r" before it
};
LineEndCount CountLineEnds(std::u16string_view text);

/// text with every "\r\n" made "\n"; a lone "\r" stays, an ordinary character.
std::u16string JoinCrLf(std::u16string_view text);

}  // namespace ToolSupport
