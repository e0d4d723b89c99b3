// ScanFiles: the checks a host makes before handing a source and a listing
// name to the file scanner, which empties the listing before it opens the
// source, and the explanation of a scan that could not use its files.
#pragma once

#include <filesystem>
#include <string>

namespace ToolSupport {

/// Why the scan must not start, or an empty string when it may: the source
/// must be a regular file that can be opened for reading, and the listing, if
/// something stands there (after symbolic links), must be a regular file.
/// Opens nothing for writing, so a refused pair of names leaves both files
/// untouched (swapped or mistyped names included).
std::string CheckScanFiles(const std::filesystem::path& source, const std::filesystem::path& listing);

/// After a scan that reported its files unusable: the reason, as the system
/// gives it now ("cannot open source 'NAME': REASON", "cannot write 'NAME':
/// REASON", or that the listing is the source file).
std::string ExplainUnusableFiles(const std::filesystem::path& source, const std::filesystem::path& listing);

}  // namespace ToolSupport
