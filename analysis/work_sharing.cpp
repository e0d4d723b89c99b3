// Parts of a pass run on threads of their own.
#include "analysis/work_sharing.h"

#include <algorithm>
#include <exception>
#include <vector>

// The WebAssembly build has no threads: there every part runs here, in turn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define LUMIVEX_NO_THREADS 1
#else
#include <sched.h>

#include <thread>
#endif

namespace Analysis {

int32_t WorkSharing::partsFor(int64_t lines) const {
  return static_cast<int32_t>(std::clamp<int64_t>(lines / std::max(linesPerPart, 1), 1, std::max(workers, 1)));
}

int32_t WorkSharing::processorWorkers() {
#ifdef LUMIVEX_NO_THREADS
  return 1;
#else
  // The processors this process may run on (as nproc counts them), not all
  // the machine has: more threads than those only wait for each other.
  unsigned usable = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) usable = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return static_cast<int32_t>(std::clamp(usable, 1u, 8u));
#endif
}

void runParts(int32_t parts, const std::function<void(int32_t)>& work) {
#ifdef LUMIVEX_NO_THREADS
  for (int32_t k = 0; k < std::max(parts, 1); ++k) work(k);
#else
  if (parts <= 1) {
    work(0);
    return;
  }
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
  {
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(parts - 1));
    for (int32_t k = 1; k < parts; ++k) {
      workers.emplace_back([&, k] {
        try {
          work(k);
        } catch (...) {
          failures[static_cast<std::size_t>(k)] = std::current_exception();
        }
      });
    }
    try {
      work(0);
    } catch (...) {
      failures[0] = std::current_exception();
    }
  }  // the workers are joined here
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
#endif
}

}  // namespace Analysis
