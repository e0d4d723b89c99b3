// StderrCapture: collects what the scanner core writes to std::cerr while it lives.
#pragma once

#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>

namespace Editor {

/// While an instance lives, std::cerr writes into it instead of the
/// terminal; the destructor puts the terminal's buffer back. Instances are
/// serialised by one process-wide lock, so scans on worker threads never
/// interleave their messages. The editor writes nothing else to std::cerr
/// while its window runs (Qt's own messages go through stdio), so the swap
/// races with no other writer.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  /// Everything written to std::cerr since construction.
  std::string Text() const { return captured_.str(); }

 private:
  std::unique_lock<std::mutex> lock_;
  std::ostringstream captured_;
  std::streambuf* saved_;
};

}  // namespace Editor
