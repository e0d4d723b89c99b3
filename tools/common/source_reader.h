// SourceReader: the one way the host programs read an input file, which
// takes nothing but a regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/common/file_descriptor.h"

namespace ToolSupport {

/// Opens path for reading without blocking on a pipe or a device and accepts
/// it only when it is a regular file (after symbolic links), so that a FIFO,
/// /dev/zero or a directory is refused before a byte is read. On failure fd is
/// closed and error holds "cannot open source 'NAME': REASON" or "'NAME' is
/// not a regular file", NAME as DisplayName shows it.
struct OpenedSource {
  FileDescriptor fd;
  std::string error;
};
OpenedSource OpenRegularSource(const std::filesystem::path& path);

/// The largest source the host programs read: the text model holds at most
/// 2^31 - 1 characters, and a file of more bytes than that is refused before
/// a byte of it is read.
inline constexpr std::int64_t kMaxSourceBytes = 2147483647;

/// Reads the regular file at path whole into bytes; "-" and /dev/stdin (see
/// NamesStandardInput) read standard input instead, whatever it is. Returns
/// an empty string on success, otherwise the refusal of OpenRegularSource,
/// "cannot open source 'NAME': it is N bytes, more than ..." for a file above
/// kMaxSourceBytes, or "cannot read source 'NAME': REASON".
std::string ReadRegularFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace ToolSupport
