// Writing the HTML page without ever leaving a half-written or lost file.
#include "output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Highlight {
namespace fs = std::filesystem;

std::string checkOutputPath(const std::string& path, const std::string& source) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "cannot write " + path + ": it is a directory";
  if (fs::exists(path, ec) && fs::equivalent(path, source, ec)) {
    return "refusing to write " + path + ": it is the source file";
  }
  return {};
}

std::string writeFileAtomically(const std::string& path, const std::string& bytes) {
  const fs::path target(path);
  const fs::path temporary =
      target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      const int reason = errno;
      return "cannot write " + path + ": " + std::strerror(reason);
    }
    out << bytes;
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return "cannot write " + path;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot write " + path + ": " + ec.message();
  }
  return {};
}

}  // namespace Highlight
