// StderrCapture: std::cerr's buffer swapped under a process-wide lock.
#include "stderr_capture.h"

#include <iostream>

namespace Editor {
namespace {

std::mutex& captureLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

StderrCapture::StderrCapture() : lock_(captureLock()), saved_(std::cerr.rdbuf(captured_.rdbuf())) {}

StderrCapture::~StderrCapture() { std::cerr.rdbuf(saved_); }

}  // namespace Editor
