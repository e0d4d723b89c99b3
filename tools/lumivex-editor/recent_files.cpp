// RecentFiles: a short most-recent-first list, stored as byte arrays in the editor's settings.
#include "recent_files.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Editor {
namespace {

constexpr const char* kKey = "recentFiles";

/// path made absolute, with "." steps and repeated slashes left out; ".."
/// stays, since after a symbolic link it leads elsewhere than its text says.
std::string normal(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  std::filesystem::path out;
  for (const std::filesystem::path& step : absolute.empty() ? std::filesystem::path(path) : absolute) {
    if (step != "." && !step.empty()) out /= step;
  }
  return out.native();
}

}  // namespace

void RecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  const std::string entry = normal(path);
  std::erase(paths_, entry);
  paths_.insert(paths_.begin(), entry);
  if (paths_.size() > kMaximum) paths_.resize(kMaximum);
}

void RecentFiles::Remove(const std::string& path) { std::erase(paths_, normal(path)); }

void RecentFiles::Load(QSettings& settings) {
  paths_.clear();
  for (const QVariant& value : settings.value(kKey).toList()) {
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty() || bytes.contains('\0') || paths_.size() == kMaximum) continue;
    const std::string path(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
  }
}

void RecentFiles::Store(QSettings& settings) const {
  QVariantList list;
  for (const std::string& path : paths_) {
    list.append(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  }
  settings.setValue(kKey, list);
}

}  // namespace Editor
