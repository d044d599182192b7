// The periodic check that the scheduler starts every 600 seconds.
#include "agent/agent.hpp"
#include "agent/check.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "platform/clock.hpp"

namespace Cz {

bool runCheck() { return runCheck(&Cleaner::diskInfo); }

bool runCheck(const std::function<Cleaner::DiskInfo()>& readDisk) {
  // First, so a check whose settings no longer want an agent removes it itself.
  syncAgentWithConfig();
  const Cleaner::DiskInfo disk = readDisk();

  std::vector<std::string> reasons;
  if (scheduleOn()) {
    if (auto reason = scheduleReason(lastAuto(), platform::now(), scheduleHours()))
      reasons.push_back(std::move(*reason));
  }
  if (thresholdOn()) {
    if (auto reason = thresholdReason(disk.freePercent(), thresholdPct()))
      reasons.push_back(std::move(*reason));
  }
  // Both triggers together make one clean, whose reason names both.
  return reasons.empty() || doClean(joinReasons(reasons)).has_value();
}

}  // namespace Cz
