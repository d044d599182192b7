#pragma once
// The settings of one reading of the store. Each accessor of core/settings.hpp reads the
// file afresh, which is what the window needs to see another process's changes; a caller
// that decides on several settings at one moment, as the periodic check does every ten
// minutes, reads the file once and asks this, and a clean it starts takes the same reading.
#include <cstdint>
#include <optional>

#include "core/date_codec.hpp"
#include "core/store.hpp"

namespace Cz {

class SettingsReading {
 public:
  explicit SettingsReading(StoreReading reading);
  // One reading of the store at settingsFile().
  static SettingsReading now();

  bool scheduleOn() const;
  std::int64_t scheduleHours() const;  // 6 when absent or below 1
  bool thresholdOn() const;
  std::int64_t thresholdPct() const;  // 10 when absent or below 1
  bool launchAtLogin() const;  // true when absent
  std::optional<dates::Date> lastAuto() const;

  const StoreReading& store() const { return reading_; }

 private:
  StoreReading reading_;
};

}  // namespace Cz
