#pragma once
// The two triggers of the periodic check as plain functions of their inputs.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Cz {

// "定时（每 h 小时）" when at least `hours` hours have passed from `lastClean` to `now`;
// never without a last clean. A last clean in the future gives a negative elapsed time.
std::optional<std::string> scheduleReason(std::optional<std::chrono::system_clock::time_point> lastClean,
                                          std::chrono::system_clock::time_point now,
                                          std::int64_t hours);

// "空间不足（可用 p% ≤ t%）" when `freePercent` ≤ `thresholdPct`; p with one decimal and a
// point whatever the locale. A free share that is not a number never fires.
std::optional<std::string> thresholdReason(double freePercent, std::int64_t thresholdPct);

// The reasons joined with " + ", in the order given.
std::string joinReasons(const std::vector<std::string>& reasons);

}  // namespace Cz
