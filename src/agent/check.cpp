// The periodic check that the scheduler starts every 600 seconds.
#include "agent/agent.hpp"
#include "agent/triggers.hpp"
#include "agent/notice.hpp"
#include "agent/notify.hpp"
#include "agent/told.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/settings_reading.hpp"
#include "platform/clock.hpp"

namespace Cz {
namespace {

// Tells of a damaged settings file once, not at every check: one record in the log when
// no clean can run from it (whether one was due cannot even be told), and one notification.
void tellDamageOnce(const StoreReading& store, const std::vector<std::string>& reasons, Told& told) {
  if (!store.damaged) {
    told.damage.reset();
    return;
  }
  if (told.damage == store.damage) return;
  told.damage = store.damage;
  if (store.refused()) log("清理（" + (reasons.empty() ? std::string("自动检查") : joinReasons(reasons)) + "）：" +
                           damageRecord(store));
  notifyDesktop(damageNotice(damageText(store)));
}

}  // namespace

std::string runCheck() { return runCheck(&Cleaner::diskInfo); }

std::string runCheck(const std::function<Cleaner::DiskInfo()>& readDisk) {
  // One reading of the store for everything the check decides and for the clean it may run.
  const SettingsReading settings = SettingsReading::now();
  // First, so a check whose settings no longer want an agent removes it itself.
  syncAgentWithConfig(settings);
  const Cleaner::DiskInfo disk = readDisk();
  const std::optional<std::int64_t> threshold =
      settings.thresholdOn() ? std::optional(settings.thresholdPct()) : std::nullopt;

  std::vector<std::string> reasons;
  if (settings.scheduleOn()) {
    if (auto reason = scheduleReason(settings.lastAuto(), platform::now(), settings.scheduleHours()))
      reasons.push_back(std::move(*reason));
  }
  if (threshold) {
    if (auto reason = thresholdReason(disk.freePercent(), *threshold)) reasons.push_back(std::move(*reason));
  }
  const StoreReading& store = settings.store();
  const Told before = readTold();
  Told told = before;
  tellDamageOnce(store, reasons, told);
  // Both triggers together make one clean, whose reason names both. A refused one was
  // told of above, once.
  if (!reasons.empty() && !store.refused()) {
    if (const std::optional<CleanReport> report = doClean(joinReasons(reasons), cleanSetup(store)))
      announceAutoClean(report->freed, readDisk().freePercent(), threshold, told);
  } else {
    forgetLowSpace(disk.freePercent(), threshold, told);
  }
  if (told != before) writeTold(told);
  return damageText(store);
}

}  // namespace Cz
