// RecentFiles: the files the editor had open last, newest first, kept between runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class QSettings;

namespace Editor {

/// Up to kMaximum file paths, newest first, each once. Paths are the file
/// system's bytes (never reinterpreted as text), made absolute when added,
/// "." steps and repeated slashes left out; ".." is kept as written, since
/// after a symbolic link it does not lead to the folder its text names.
class RecentFiles {
 public:
  static constexpr std::size_t kMaximum = 8;

  /// Puts path first, dropping an older entry for it and the oldest beyond kMaximum.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Paths() const { return paths_; }

  /// Reads the list kept in settings (bytes as stored; unusable entries are skipped).
  void Load(QSettings& settings);
  void Store(QSettings& settings) const;

 private:
  std::vector<std::string> paths_;
};

}  // namespace Editor
