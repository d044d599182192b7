#include <cmath>
#include <limits>

#include "agent/triggers.hpp"
#include "core/decimal_text.hpp"

namespace Cz {

std::optional<std::string> scheduleReason(std::optional<std::chrono::system_clock::time_point> lastClean,
                                          std::chrono::system_clock::time_point now,
                                          std::int64_t hours) {
  // The schedule counts from the first clean of any kind; before it nothing is due.
  if (!lastClean) return std::nullopt;
  // Subtract as integers, so exactly h hours is exactly h × 3600 seconds; dates centuries
  // apart would overflow the tick count, and saturate instead.
  const auto nowTicks = now.time_since_epoch().count();
  const auto lastTicks = lastClean->time_since_epoch().count();
  decltype(now.time_since_epoch().count()) diff = 0;
  double elapsed = 0;
  if (__builtin_sub_overflow(nowTicks, lastTicks, &diff)) {
    elapsed = nowTicks > lastTicks ? std::numeric_limits<double>::infinity()
                                   : -std::numeric_limits<double>::infinity();
  } else {
    using Ticks = std::chrono::system_clock::duration;
    elapsed = std::chrono::duration<double>(Ticks(diff)).count();
  }
  if (!(elapsed >= static_cast<double>(hours) * 3600.0)) return std::nullopt;
  return "定时（每 " + std::to_string(hours) + " 小时）";
}

std::optional<std::string> thresholdReason(double freePercent, std::int64_t thresholdPct) {
  // Written so that NaN compares false and never fires.
  if (!(freePercent <= static_cast<double>(thresholdPct))) return std::nullopt;
  return "空间不足（可用 " + Cz::oneDecimal(freePercent) + "% ≤ " + std::to_string(thresholdPct) + "%）";
}

std::string joinReasons(const std::vector<std::string>& reasons) {
  std::string joined;
  for (const std::string& reason : reasons) {
    if (!joined.empty()) joined += " + ";
    joined += reason;
  }
  return joined;
}

}  // namespace Cz
