// Source files of the editor: read into the text a rich-text box holds, written back atomically.
#pragma once

#include <string>
#include <string_view>

namespace Editor {

/// How a file wrote what the text box holds as plain "\n"-separated text, so
/// that saving gives back the same bytes for an unchanged text.
struct FileFormat {
  bool byteOrderMark = false;  ///< began with a UTF-8 byte-order mark
  bool crlf = false;           ///< every line break was "\r\n"
};

/// A file's text, or why it could not be had.
struct LoadedSource {
  bool ok = false;
  bool isNew = false;   ///< no file there yet: an empty text, saved to that path
  std::u16string text;  ///< every line break one "\n" when format.crlf
  FileFormat format;
  std::string error;    ///< a sentence naming the file and the reason, when !ok
};

/// Reads path whole as UTF-8. A missing file is a new, empty one; a directory,
/// anything but a regular file, an unreadable file and bytes that are not
/// UTF-8 (naming the offset of the first bad byte) are errors. "\r\n" becomes
/// "\n" only when every line break is "\r\n"; otherwise a "\r" stays an
/// ordinary character.
LoadedSource LoadSource(const std::string& path);

/// Writes text to path in format: into a temporary file in the same directory,
/// flushed to disk, then renamed over path, so that path holds either its old
/// bytes or all the new ones. Returns an empty string on success, otherwise
/// the reason, and then path is as it was.
std::string SaveSource(const std::string& path, std::u16string_view text, FileFormat format);

}  // namespace Editor
