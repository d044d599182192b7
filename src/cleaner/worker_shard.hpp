#pragma once
// Which of `shards` slots the calling thread writes to: the workers of a sweep each keep
// to their own (two share one only by chance), so what they add passes no lock that the
// others take.
#include <cstddef>
#include <functional>
#include <thread>

namespace Cleaner::detail {

inline std::size_t workerShard(std::size_t shards) {
  thread_local const std::size_t hashed = std::hash<std::thread::id>()(std::this_thread::get_id());
  return hashed % shards;
}

}  // namespace Cleaner::detail
