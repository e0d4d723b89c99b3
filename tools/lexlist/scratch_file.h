// ScratchFile: a file of one run's own that stands in for standard input or
// standard output where the file scanner needs a file name.
#pragma once

#include <string>

namespace Lexlist {

/// A new, empty file (mode 0600) in the temporary folder, removed when its
/// owner goes. Error() says why it could not be made; then Path() is empty.
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

  /// Copies all of standard input into the file: an empty string, or the
  /// reason ("cannot read standard input: REASON", "cannot write 'NAME': REASON").
  std::string FillFromStandardInput() const;
  /// Copies the file's bytes to standard output: an empty string, or
  /// "cannot write to standard output: REASON".
  std::string CopyToStandardOutput() const;

 private:
  std::string path_;
  std::string error_;
};

}  // namespace Lexlist
