// Why the file scanner could not use its source or its listing, in words.
#pragma once

#include <string>

namespace Lexlist {

/// The reason, without the program's name, that a scan of source into listing
/// failed: "'a' and 'b' are the same file", "cannot open source 'a': REASON",
/// "'a' is not a regular file" or "cannot write listing 'b': REASON".
/// sameFile tells whether both names led to one file before the scan;
/// writeError is the system's error code the failed scan left (0 if none).
std::string explainFileFailure(const std::string& source, const std::string& listing, bool sameFile,
                               int writeError);

/// Whether both names lead to one existing file.
bool namesOneFile(const std::string& source, const std::string& listing);

}  // namespace Lexlist
