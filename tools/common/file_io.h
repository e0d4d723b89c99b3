// FileIo: the small descriptor-level steps the safe writer and its copies
// aside are made of.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/common/file_descriptor.h"

namespace ToolSupport {

/// Writes all of bytes at offset, retrying after interruptions and short
/// writes; false with errno set on failure.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset = 0);

/// Reads the whole of fd from offset 0 into out; false with errno set on failure.
bool ReadAllFrom(int fd, std::string& out);

/// A name for a file of ours: "." + base + "." + 16 random hex digits +
/// suffix, base cut short so that the name stays within the system's limit.
std::string RandomName(const std::filesystem::path& base, const char* suffix);

/// The folder that holds p ("." for a bare name), opened for the *at calls
/// and for syncing.
FileDescriptor OpenFolderOf(const std::filesystem::path& p);

/// "cannot write 'NAME': REASON", REASON the system's text for error.
std::string CannotWrite(const std::filesystem::path& name, int error);

}  // namespace ToolSupport
