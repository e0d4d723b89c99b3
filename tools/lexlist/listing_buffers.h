// The stream buffers a listing goes through when it goes to no file:
// standard output, or nowhere for a scan that only checks.
#pragma once

#include <streambuf>

namespace Lexlist {

/// Takes every character and keeps none.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

/// Writes what it is given to standard output (descriptor 1) at once, without
/// a buffer of its own, so that each line the scanner puts and flushes is one
/// write. After a failed write it takes nothing more; error() holds the
/// system's reason (errno of that write), 0 while every write went through.
class StandardOutputBuffer : public std::streambuf {
 public:
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return error_ == 0 ? 0 : -1; }

 private:
  int error_ = 0;
};

}  // namespace Lexlist
