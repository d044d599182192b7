#include "platform/clock.hpp"

#include <atomic>
#include <cstdint>

namespace platform {
namespace {
// Nanoseconds since the epoch, or kUnpinned. Atomic so a pinned clock is safe to read from
// the window's worker thread.
constexpr std::int64_t kUnpinned = INT64_MIN;
std::atomic<std::int64_t> pinnedNs{kUnpinned};
}  // namespace

TimePoint now() {
  const std::int64_t ns = pinnedNs.load(std::memory_order_relaxed);
  if (ns == kUnpinned) return std::chrono::system_clock::now();
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(ns)));
}

void setNowForTesting(std::optional<TimePoint> pinned) {
  pinnedNs.store(pinned ? std::chrono::duration_cast<std::chrono::nanoseconds>(
                              pinned->time_since_epoch())
                              .count()
                        : kUnpinned,
                 std::memory_order_relaxed);
}

}  // namespace platform
