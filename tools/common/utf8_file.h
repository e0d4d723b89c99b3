// Input files of the host programs: read whole, decoded as UTF-8, line ends joined.
#pragma once

#include <string>
#include <string_view>

namespace ToolSupport {

/// Reads the regular file at path whole into bytes. Returns an empty string on
/// success, otherwise a sentence beginning "cannot open PATH" or "cannot read
/// PATH" with the reason the system gave.
std::string readBytes(const std::string& path, std::string& bytes);

/// A file's bytes decoded as UTF-8.
struct DecodedText {
  std::u16string text;
  bool byteOrderMark = false;  ///< a leading byte-order mark was there (and is not in text)
  std::string error;           ///< "PATH is not valid UTF-8 at byte offset N", or empty
};

/// Decodes bytes read from path (named in the error only); a leading
/// byte-order mark is dropped and reported.
DecodedText decodeUtf8(const std::string& path, const std::string& bytes);

/// text with every "\r\n" made "\n"; a lone "\r" stays, an ordinary character.
std::u16string joinCrLf(std::u16string_view text);

}  // namespace ToolSupport
