// The periodic check that the scheduler starts every 600 seconds.
#include "agent/agent.hpp"
#include "agent/check.hpp"
#include "agent/notice.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/settings_reading.hpp"
#include "platform/clock.hpp"

namespace Cz {

bool runCheck() { return runCheck(&Cleaner::diskInfo); }

bool runCheck(const std::function<Cleaner::DiskInfo()>& readDisk) {
  // One reading of the store for everything the check decides and for the clean it may run.
  const SettingsReading settings = SettingsReading::now();
  // First, so a check whose settings no longer want an agent removes it itself.
  syncAgentWithConfig(settings);
  const Cleaner::DiskInfo disk = readDisk();

  std::vector<std::string> reasons;
  if (settings.scheduleOn()) {
    if (auto reason = scheduleReason(settings.lastAuto(), platform::now(), settings.scheduleHours()))
      reasons.push_back(std::move(*reason));
  }
  if (settings.thresholdOn()) {
    if (auto reason = thresholdReason(disk.freePercent(), settings.thresholdPct()))
      reasons.push_back(std::move(*reason));
  }
  if (reasons.empty()) return true;
  // Both triggers together make one clean, whose reason names both.
  const std::optional<CleanReport> report = doClean(joinReasons(reasons), cleanSetup(settings.store()));
  if (report)
    announceAutoClean(report->freed, readDisk().freePercent(),
                      settings.thresholdOn() ? std::optional(settings.thresholdPct()) : std::nullopt);
  return report.has_value();
}

}  // namespace Cz
