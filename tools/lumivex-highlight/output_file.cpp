// Writing the HTML page without ever leaving a half-written or lost file.
#include "output_file.h"

#include <sys/stat.h>

#include "tools/common/display_name.h"
#include "tools/common/safe_writer.h"

namespace Highlight {

// Both checks follow symbolic links, as the writing does.
std::string checkOutputPath(const std::string& path, const std::string& source) {
  struct stat out {};
  if (::stat(path.c_str(), &out) != 0) return {};  // nothing there yet, or the writer will say why
  if (!S_ISREG(out.st_mode)) return ToolSupport::Quoted(path) + " is not a regular file";
  struct stat in {};
  if (::stat(source.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
    return "cannot write " + ToolSupport::Quoted(path) + ": it is the source file";
  }
  return {};
}

std::string writeFileAtomically(const std::string& path, const std::string& bytes) {
  return ToolSupport::WriteFileSafely(path, bytes);
}

}  // namespace Highlight
