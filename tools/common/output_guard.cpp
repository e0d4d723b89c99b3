// OutputGuard: the name's suffix, then the first bytes of the file.
#include "tools/common/output_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "tools/common/display_name.h"
#include "tools/common/file_descriptor.h"

namespace ToolSupport {
namespace {

/// How much of a file's beginning tells whose output it is.
constexpr std::size_t kHeadBytes = 512;

/// The first line of every listing: one of the listing's labels.
bool isListingHead(std::string_view head) {
  const std::string_view line = head.substr(0, head.find('\n'));
  if (line == "Kommentariy" || line == "Oshibka") return true;
  for (const std::string_view label : {"Slugebnoye slovo ", "Razdelitel ", "Constanta ", "Identeficator "}) {
    if (line.substr(0, label.size()) == label) return true;
  }
  return false;
}

bool isPageHead(std::string_view head) {
  return head.substr(0, 15) == "<!DOCTYPE html>" && head.find(kPageGenerator) != std::string_view::npos;
}

}  // namespace

std::string CheckReplaceable(const std::filesystem::path& output, OutputKind kind) {
  const bool listing = kind == OutputKind::Listing;
  const std::string force = "; --force replaces it";
  const std::string swapped = listing ? " (are SOURCE and LISTING swapped? The listing is the second name)"
                                      : " (is it the SOURCE? The page's name comes right after --html)";
  struct stat st {};
  if (::stat(output.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return {};
  if (output.extension() == ".lum") {
    return "not replacing " + Quoted(output) + ": a name ending in .lum is a program of the language, not " +
           (listing ? "a listing" : "a page") + swapped + force;
  }
  FileDescriptor fd(::open(output.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen()) return {};  // unreadable: whether it may be written is the writer's to say
  std::array<char, kHeadBytes> head{};
  const ssize_t n = ::read(fd.Get(), head.data(), head.size());
  if (n <= 0) return {};
  const std::string_view text(head.data(), static_cast<std::size_t>(n));
  if (listing ? isListingHead(text) : isPageHead(text)) return {};
  return "not replacing " + Quoted(output) + ": it is not " +
         (listing ? "a listing that lexlist wrote" : "a page that lumivex-highlight wrote") + swapped + force;
}

}  // namespace ToolSupport
