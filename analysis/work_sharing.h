// Sharing a long pass over the lines of a text among threads: how many parts
// it is cut into, and running them.
#pragma once

#include <cstdint>
#include <functional>

namespace Analysis {

/// How a pass over many lines is shared: at most `workers` threads (1: none),
/// each part at least `linesPerPart` lines (below that a thread costs more
/// than it saves).
struct WorkSharing {
  int32_t workers = processorWorkers();
  int32_t linesPerPart = 16384;

  /// The parts a pass over `lines` lines is cut into (1: not shared).
  int32_t partsFor(int64_t lines) const;
  /// The processors this process may run on, at most 8; 1 where there are
  /// no threads.
  static int32_t processorWorkers();
};

/// Runs work(k) for every part k in [0, parts): part 0 on this thread, the
/// others on threads of their own. Returns once all are done; an exception of
/// a part is thrown again here (the first part's that failed).
void runParts(int32_t parts, const std::function<void(int32_t)>& work);

}  // namespace Analysis
