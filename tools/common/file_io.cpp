// FileIo: pread/pwrite loops, random names and folders for the safe writer.
#include "tools/common/file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "tools/common/display_name.h"

namespace ToolSupport {
namespace {

/// Bytes of the base name kept in a name of ours: with the dots, the random
/// digits and the suffix it stays below NAME_MAX (255).
constexpr std::size_t kMaxBaseBytes = 200;

}  // namespace

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

bool ReadAllFrom(int fd, std::string& out) {
  char chunk[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(chunk, static_cast<std::size_t>(n));
    offset += n;
  }
}

std::string RandomName(const std::filesystem::path& base, const char* suffix) {
  unsigned char noise[8] = {};
  std::size_t got = 0;
  while (got < sizeof noise) {
    const ssize_t n = ::getrandom(noise + got, sizeof noise - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // no randomness: the name still differs by time and process
    }
    got += static_cast<std::size_t>(n);
  }
  std::uint64_t value = static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(::time(nullptr));
  for (unsigned char b : noise) value = value << 8 ^ b;
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "." + base.string().substr(0, kMaxBaseBytes) + ".";
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
  return out + suffix;
}

FileDescriptor OpenFolderOf(const std::filesystem::path& p) {
  const std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  return FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string CannotWrite(const std::filesystem::path& name, int error) {
  return "cannot write " + Quoted(name) + ": " + std::strerror(error);
}

}  // namespace ToolSupport
