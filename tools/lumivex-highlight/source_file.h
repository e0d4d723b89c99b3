// Reading a UTF-8 source file into the UTF-16 text a rich-text box holds.
#pragma once

#include <string>

namespace Highlight {

/// The text of a source file, or why it could not be had.
struct SourceText {
  bool ok = false;
  std::u16string text;  ///< line ends "\r\n" already made "\n"
  std::string error;    ///< a sentence naming the file and the reason, when !ok
};

/// Reads path whole and decodes it as UTF-8: a leading byte-order mark is
/// dropped and "\r\n" becomes "\n", as a text box takes text in. Fails for a
/// missing or unreadable path, for anything but a regular file (a directory,
/// a FIFO, /dev/zero) before reading a byte of it, and for bytes that are not
/// UTF-8 (naming the offset of the first bad byte).
SourceText readSource(const std::string& path);

}  // namespace Highlight
