#pragma once
// The persistent settings and records. Every accessor reads the store afresh and every
// assignment writes it at once, so the window and an agent run see each other's changes.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "core/setting_keys.hpp"
#include "platform/translation.hpp"

namespace Cz {

using Date = std::chrono::system_clock::time_point;
using CatMap = std::map<std::string, bool>;

// One cleaning category as the window lists it, in the order of the engine's table of
// categories; its subtitle, which tells folders and ages, is catSubtitle's of
// core/category_texts.hpp.
struct CatKey {
  std::string_view key;
  std::string_view title;  // in Chinese; platform::tr gives it in the user's language
  std::string_view icon;
};
inline constexpr std::array<CatKey, 7> catKeys = {{
    {"caches", TR_NOOP("用户缓存"), "internaldrive"},
    {"logs", TR_NOOP("日志文件"), "doc.text"},
    {"trash", TR_NOOP("废纸篓"), "trash"},
    {"temp", TR_NOOP("系统临时文件"), "clock"},
    {"xcode", TR_NOOP("开发缓存"), "hammer"},
    {"updates", TR_NOOP("App 更新残留"), "arrow.triangle.2.circlepath"},
    {"downloads", TR_NOOP("旧安装包"), "shippingbox"},
}};

// All seven category keys set to true.
const CatMap& defaultCats();

// The settings the window changes, as one change: each value present is written, the
// others stay as stored.
struct SettingsChange {
  // Each with an initializer, so that a change that names only some is complete as written.
  std::optional<bool> scheduleOn{};
  std::optional<std::int64_t> scheduleHours{};
  std::optional<bool> thresholdOn{};
  std::optional<std::int64_t> thresholdPct{};
  std::optional<bool> launchAtLogin{};
  std::optional<CatMap> cats{};
  bool operator==(const SettingsChange&) const = default;
};
// Writes `change` in one transaction of the store (one lock, one file written), so a change
// of several settings costs what a change of one does; an empty one touches nothing. False
// when the store could not be written and still holds what it held.
bool writeSettings(const SettingsChange& change);

bool scheduleOn();
void setScheduleOn(bool value);
std::int64_t scheduleHours();  // 6 when absent or below 1
void setScheduleHours(std::int64_t value);
bool thresholdOn();
void setThresholdOn(bool value);
std::int64_t thresholdPct();  // 10 when absent or below 1
void setThresholdPct(std::int64_t value);
bool launchAtLogin();  // true when absent
void setLaunchAtLogin(bool value);
CatMap cats();  // its boolean switches; stores defaultCats() when it holds none
// Whether `selection` has the category `key` on: one it does not name counts as on.
bool catOn(const CatMap& selection, std::string_view key);
void setCats(const CatMap& value);
std::optional<Date> lastAuto();
void setLastAuto(std::optional<Date> value);  // no date removes the key
std::int64_t totalFreed();
void setTotalFreed(std::int64_t value);
std::vector<std::string> history();
void setHistory(std::vector<std::string> value);  // keeps the newest 30
std::string lastReport();
void setLastReport(const std::string& value);
void setUpdateServer(const std::string& value);  // read through updateServer()
// Paths no clean removes (absolute, or "~/…"); [] when unset. Every string the stored
// value holds counts, whatever shape a hand edit gave it (core/keep_value.hpp), and of a
// damaged settings file every entry that can still be made out (core/salvage.hpp).
std::vector<std::string> keep();
// Lets `change` edit the keep list inside one transaction of the store, so that an edit
// another process makes meanwhile is not lost; returns the list as stored afterwards.
// `change` starts from the list as keep() reads it, and what the stored value held that
// names nothing stays stored after it: an edit drops nothing the user wrote.
std::vector<std::string> editKeep(const std::function<void(std::vector<std::string>&)>& change);

// The keep list as keep() reads it, and whether it is lost: the settings file is damaged
// and may hold keep entries that cannot all be made out. Then no clean runs and no write
// replaces the file, which stays as it is for the user to mend. `damage` is what the user
// is told of a damaged file (damageText), "" for a sound one.
struct KeepReading {
  std::vector<std::string> entries;
  bool lost = false;
  std::string damage;
  bool refused = false;  // no write may replace the file: its keep list or selection is lost
};
KeepReading keepReading();
// Why no clean runs while the keep list is lost, naming the settings file, in the user's
// language (damageRecord gives it as the log records it).
std::string keepLostText();

struct StoreReading;
// What the user is told of the settings file `reading` read, naming the file: why no clean
// runs when its keep list or selection is lost, else which settings could not be read and
// so read as their defaults; "" when it is not damaged. In the user's language, and as
// the log records it.
std::string damageText(const StoreReading& reading);
std::string damageRecord(const StoreReading& reading);

bool anyAutoOn();
bool agentInstalled();  // a file exists at agentPlist()

// The category selection of the store, a missing key counting as true, and the keep list,
// from one reading. While the keep list or the selection is lost, every category is off
// and the clean is refused.
struct CleanSetup {
  Cleaner::Config config;
  bool refused = false;
  std::string refusalRecord;  // why, as the log records it (damageRecord)
};
CleanSetup cleanSetup();
// The same from a reading of the store the caller holds (core/store.hpp).
CleanSetup cleanSetup(const StoreReading& reading);
// cleanSetup().config.
Cleaner::Config cleanConfig();

}  // namespace Cz
