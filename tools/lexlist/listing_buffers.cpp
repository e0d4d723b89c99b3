// StandardOutputBuffer: each put is written whole to descriptor 1.
#include "listing_buffers.h"

#include <cerrno>
#include <string_view>

#include "tools/common/standard_streams.h"

namespace Lexlist {

std::streamsize StandardOutputBuffer::xsputn(const char* s, std::streamsize n) {
  // The first failure is final: later text is turned away unwritten, and error_ keeps the reason
  // of that first write.
  if (error_ != 0) return 0;
  if (!ToolSupport::WriteStandardOutput(std::string_view(s, static_cast<std::size_t>(n)))) {
    error_ = errno;
    return 0;
  }
  return n;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  // With eof there is no character to write, so the answer only tells whether an earlier write
  // failed: eof if so, another value if not.
  if (traits_type::eq_int_type(c, traits_type::eof())) return error_ == 0 ? traits_type::not_eof(c) : c;
  const char one = traits_type::to_char_type(c);
  return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

}  // namespace Lexlist
