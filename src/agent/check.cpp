// The periodic check that the scheduler starts every 600 seconds.
#include "agent/agent.hpp"
#include "agent/check.hpp"
#include "agent/notice.hpp"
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
  if (reasons.empty()) return true;
  // Both triggers together make one clean, whose reason names both.
  const std::optional<CleanReport> report = doClean(joinReasons(reasons));
  if (report)
    announceAutoClean(report->freed, readDisk().freePercent(),
                      thresholdOn() ? std::optional(thresholdPct()) : std::nullopt);
  return report.has_value();
}

}  // namespace Cz
