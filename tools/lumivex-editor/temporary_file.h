// TemporaryFile: a private file under the temporary folder that lives as long as its owner.
#pragma once

#include <string>
#include <string_view>

namespace Editor {

/// A file created empty and private (mode 0600, a name of its own that no
/// other file had) under the temporary folder ($TMPDIR, else /tmp), removed
/// with the object. Error() says why it could not be made or written.
class TemporaryFile {
 public:
  /// Creates stem-XXXXXX with a unique suffix.
  explicit TemporaryFile(std::string_view stem);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// Empty when the file could not be created.
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

  /// Writes bytes whole and closes the file; false (with Error) when that fails.
  bool WriteAndClose(std::string_view bytes);

 private:
  int fd_ = -1;  ///< open until WriteAndClose
  std::string path_;
  std::string error_;
};

}  // namespace Editor
