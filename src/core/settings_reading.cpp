#include "core/settings_reading.hpp"

#include <utility>

#include "core/document.hpp"
#include "core/setting_keys.hpp"

namespace Cz {
namespace {

// A stored count below 1 hour or 1 percent would make the trigger fire on every check.
std::int64_t atLeastOne(std::optional<std::int64_t> value, std::int64_t fallback) {
  return value && *value >= 1 ? *value : fallback;
}

}  // namespace

SettingsReading::SettingsReading(StoreReading reading) : reading_(std::move(reading)) {}

SettingsReading SettingsReading::now() { return SettingsReading(Store::standard().load()); }

bool SettingsReading::scheduleOn() const { return doc::getBool(reading_.doc, kScheduleOn).value_or(false); }

std::int64_t SettingsReading::scheduleHours() const {
  return atLeastOne(doc::getInt(reading_.doc, kScheduleHours), 6);
}

bool SettingsReading::thresholdOn() const { return doc::getBool(reading_.doc, kThresholdOn).value_or(false); }

std::int64_t SettingsReading::thresholdPct() const {
  return atLeastOne(doc::getInt(reading_.doc, kThresholdPct), 10);
}

bool SettingsReading::launchAtLogin() const { return doc::getBool(reading_.doc, kLaunchAtLogin).value_or(true); }

std::optional<dates::Date> SettingsReading::lastAuto() const { return doc::getDate(reading_.doc, kLastAuto); }

}  // namespace Cz
