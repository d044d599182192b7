#pragma once
// Sums of sizes. Sparse files can claim sizes whose sum passes 2^63 bytes; a total must
// then stay at the largest count instead of wrapping to a small or negative one.
#include <atomic>
#include <cstdint>
#include <limits>

namespace Cleaner {

inline std::int64_t plusBytes(std::int64_t total, std::int64_t more) {
  std::int64_t sum;
  if (!__builtin_add_overflow(total, more, &sum)) return sum;
  return more > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline void addBytes(std::int64_t& total, std::int64_t more) { total = plusBytes(total, more); }

// The same for a total that several workers add to.
inline void addBytes(std::atomic<std::int64_t>& total, std::int64_t more) {
  std::int64_t seen = total.load(std::memory_order_relaxed);
  while (!total.compare_exchange_weak(seen, plusBytes(seen, more), std::memory_order_relaxed)) {
  }
}

}  // namespace Cleaner
