// Why the file scanner could not use its source or its listing, in words.
#pragma once

#include <string>

namespace Lexlist {

/// What the two names led to just before the scan; the scan itself creates or
/// empties the listing, so this is looked at first.
/// The source itself was checked before (CheckScanFiles): it opens and is a
/// regular file.
struct FilesBefore {
  bool sameFile = false;  ///< both names lead to one existing file
};

/// Looks at both names without creating or changing anything.
FilesBefore inspectFiles(const std::string& source, const std::string& listing);

/// The reason, without the program's name, that a scan of source into listing
/// failed: "'a' and 'b' are the same file" or "cannot write listing 'b': REASON".
/// writeError is the system's error code the failed scan left (0 if none).
std::string explainFileFailure(const std::string& source, const std::string& listing, const FilesBefore& before,
                               int writeError);

}  // namespace Lexlist
