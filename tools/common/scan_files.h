// ScanFiles: the checks a host makes before handing a source and a listing
// name to the file scanner, which empties the listing before it opens the
// source.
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

/// The listing half of CheckScanFiles, for a scan whose source is not a file:
/// an empty string, or "'NAME' is not a regular file" when something other
/// than a regular file stands at listing.
std::string CheckListingFile(const std::filesystem::path& listing);

}  // namespace ToolSupport
