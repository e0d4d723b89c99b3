// Writing the HTML page without ever leaving a half-written or lost file.
#pragma once

#include <string>

namespace Highlight {

/// Why path must not be written (a directory, or the source file itself), or
/// an empty text when it may.
std::string checkOutputPath(const std::string& path, const std::string& source);

/// Writes bytes to a temporary file beside path and renames it over path, so
/// path holds either its old contents or all of the new ones. Returns an error
/// sentence, or an empty text on success.
std::string writeFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace Highlight
