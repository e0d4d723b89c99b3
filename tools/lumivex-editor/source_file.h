// Source files of the editor: read into the text a rich-text box holds, written back safely.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/common/safe_writer.h"

namespace Editor {

/// How a file wrote what the text box holds as plain "\n"-separated text, so
/// that saving gives back the same bytes for an unchanged text whose line ends
/// were all alike.
struct FileFormat {
  bool byteOrderMark = false;  ///< began with a UTF-8 byte-order mark
  bool crlf = false;           ///< line breaks are written "\r\n" (all of them, or most in a mixed file)
  bool mixedLineEnds = false;  ///< the file had both "\r\n" and "\n"; saving writes them all as crlf says
};

/// A file's text, or why it could not be had.
struct LoadedSource {
  bool ok = false;
  bool isNew = false;   ///< no file there yet: an empty text, saved to that path
  std::u16string text;  ///< every "\r\n" made one "\n"; a "\r" before no "\n" stays
  FileFormat format;
  std::string error;    ///< a sentence naming the file and the reason, when !ok
};

/// Reads path whole as UTF-8. path holds the name's bytes as given, whatever
/// their encoding. A missing file is a new, empty one; anything but a regular
/// file, an unreadable file and bytes that are not UTF-8 (naming the offset of
/// the first bad byte) are errors. Every "\r\n" becomes "\n", so no "\r"
/// stands before a "\n" in the text; the line ends the file used most are
/// kept in format (CR LF when they are more than the lone LFs).
LoadedSource LoadSource(const std::filesystem::path& path);

/// Writes text to path in format through the safe writer of the host programs:
/// path holds either its old bytes or all the new ones, and keeps its owner,
/// group, mode and hard links. Returns an empty string on success, otherwise
/// the reason; what the failure left at path goes to state when given.
std::string SaveSource(const std::filesystem::path& path, std::u16string_view text, FileFormat format,
                       ToolSupport::WriteResult* state = nullptr);

}  // namespace Editor
