// StandardStreams: the names that stand for standard input and output on the
// host programs' command lines, and reading and writing them whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ToolSupport {

/// "-", "/dev/stdin", "/dev/fd/0" and "/proc/self/fd/0" as a SOURCE: read standard input.
bool NamesStandardInput(std::string_view name);

/// "-", "/dev/stdout", "/dev/fd/1" and "/proc/self/fd/1" as an output file: write standard output.
bool NamesStandardOutput(std::string_view name);

/// Reads standard input to its end into bytes, at most limit bytes. An empty
/// string on success, otherwise "cannot read standard input: REASON" or
/// "standard input holds more than LIMIT bytes, ...".
std::string ReadStandardInput(std::string& bytes, std::int64_t limit);

/// "cannot write to standard output: REASON", REASON the system's text for
/// error (what errno held when the write failed), or a plain account when 0.
std::string CannotWriteStandardOutput(int error);

/// Writes all of bytes to standard output (descriptor 1); false with errno set on failure.
bool WriteStandardOutput(std::string_view bytes);

}  // namespace ToolSupport
