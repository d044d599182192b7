#pragma once
// The one source of "now" for sweeps, records and the periodic check. Tests pin it so
// that a cutoff can be hit to the second; in normal use it is the system clock.
#include <chrono>
#include <optional>

namespace platform {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint now();

// Pins now() to a fixed instant; std::nullopt returns to the system clock.
void setNowForTesting(std::optional<TimePoint> pinned);

}  // namespace platform
