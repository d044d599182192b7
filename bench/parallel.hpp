#pragma once
// Runs fn(i) for i in [0, count) on a few threads that take the next index as they
// finish, so uneven items (one folder a hundred times larger) do not leave cores idle.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "cleaner/workers.hpp"

namespace bench {

// The processors this process may run on (what taskset allows), at least 1: the count
// the engine sizes its own workers by.
inline int usableCpus() { return static_cast<int>(Cleaner::detail::usableCpus()); }

template <class Fn>
void parallelFor(std::int64_t count, int threads, Fn&& fn) {
  std::atomic<std::int64_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    try {
      for (std::int64_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) fn(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
      next.store(count);
    }
  };
  std::vector<std::thread> pool;
  const int n = static_cast<int>(std::min<std::int64_t>(threads, count));
  for (int t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace bench
