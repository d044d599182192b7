/*
 * Gives the accessors and the salvage of a damaged file one spelling of the stored keys; changing
 * a string orphans values already stored under the old one.
 */
#pragma once
// The names the settings store keeps its settings and records under.
#include <string_view>

namespace Cz {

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
// Not among settingNames() in salvage.cpp: salvage() drops any leniently read value and fills this
// from scanKeep().
inline constexpr std::string_view kKeep = "keep";

}  // namespace Cz
