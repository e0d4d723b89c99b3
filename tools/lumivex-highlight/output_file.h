// Writing the HTML page without ever leaving a half-written or lost file.
#pragma once

#include <string>

namespace Highlight {

/// Why path must not be written (anything but a regular file, or the source
/// file itself, however linked), or an empty text when it may.
std::string checkOutputPath(const std::string& path, const std::string& source);

/// Writes bytes to path through the safe writer of the host programs, so path
/// holds either its old contents or all of the new ones and keeps its owner,
/// mode and links. Returns an error sentence, or an empty text on success.
std::string writeFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace Highlight
