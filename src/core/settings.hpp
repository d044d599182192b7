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

namespace Cz {

using Date = std::chrono::system_clock::time_point;
using CatMap = std::map<std::string, bool>;

inline constexpr std::string_view kScheduleOn = "scheduleOn";
inline constexpr std::string_view kScheduleHours = "scheduleHours";
inline constexpr std::string_view kThresholdOn = "thresholdOn";
inline constexpr std::string_view kThresholdPct = "thresholdPct";
inline constexpr std::string_view kLaunchAtLogin = "launchAtLogin";
inline constexpr std::string_view kCats = "cats";
inline constexpr std::string_view kLastAuto = "lastAutoRun";
inline constexpr std::string_view kTotalFreed = "totalFreed";
inline constexpr std::string_view kHistory = "history";
inline constexpr std::string_view kLastReport = "lastReport";
inline constexpr std::string_view kUpdateServer = "updateServer";
inline constexpr std::string_view kKeep = "keep";

// One cleaning category as the window lists it; `sub` is its subtitle on macOS (catSubtitle
// of core/category_texts.hpp gives the running platform's).
struct CatKey {
  std::string_view key;
  std::string_view title;
  std::string_view sub;
  std::string_view icon;
};
extern const std::array<CatKey, 7> catKeys;

// All seven category keys set to true.
const CatMap& defaultCats();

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
CatMap cats();  // stores defaultCats() when absent, malformed or empty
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
// Paths no clean removes (absolute, or "~/…"); [] when unset or not a string array.
std::vector<std::string> keep();
void setKeep(const std::vector<std::string>& value);
// Lets `change` edit the keep list inside one transaction of the store, so that an edit
// another process makes meanwhile is not lost; returns the list as stored afterwards.
std::vector<std::string> editKeep(const std::function<void(std::vector<std::string>&)>& change);

bool anyAutoOn();
bool agentInstalled();  // a file exists at agentPlist()

// The category selection of the store, a missing key counting as true, and the keep list.
Cleaner::Config cleanConfig();

}  // namespace Cz
