// StreamFiles: the two file names the file scanner is given for a command
// line, with scratch files for standard input, standard output and --check.
#pragma once

#include <memory>
#include <string>

#include "scratch_file.h"

namespace Lexlist {

struct StreamFiles {
  std::string source;             ///< the file the scanner reads
  std::string listing;            ///< the file it writes
  bool toStandardOutput = false;  ///< the listing goes on to standard output after the scan
  std::string error;              ///< why the scratch files could not be had, or empty

  /// The files for SOURCE and LISTING as typed; an empty listing is --check
  /// (the listing goes to a scratch file that nobody reads). A source that
  /// names standard input is copied into a scratch file first.
  static StreamFiles For(const std::string& source, const std::string& listing);

  /// Copies the scratch listing to standard output (toStandardOutput only).
  std::string CopyListingOut() const;

 private:
  std::unique_ptr<ScratchFile> input_;
  std::unique_ptr<ScratchFile> output_;
};

}  // namespace Lexlist
