#pragma once
// The system's fixed identifiers and the places of its files on the running platform.
#include <optional>
#include <string>
#include <string_view>

namespace Cz {

inline constexpr std::string_view bundleID = "com.hollent.tavrin";
inline constexpr std::string_view agentLabel = "com.hollent.tavrin.agent";

// The settings store: ~/Library/Preferences/com.hollent.tavrin.json on macOS,
// $XDG_CONFIG_HOME/com.hollent.tavrin/settings.json on Linux.
std::string settingsFile();

// The activity log: ~/Library/Logs/Tavrin.log on macOS,
// $XDG_STATE_HOME/com.hollent.tavrin/Tavrin.log on Linux.
std::string logFile();

// What the periodic check has already told the user (agent/told.hpp), outside the
// settings: ~/Library/Application Support/com.hollent.tavrin/told.json on macOS,
// $XDG_STATE_HOME/com.hollent.tavrin/told.json on Linux.
std::string toldFile();

// The agent's registration file, whose existence means "installed": the launchd property
// list on macOS, the systemd user timer on Linux.
std::string agentPlist();

// The "version" that --status prints: fixed by that output's format, whatever the release;
// the release's own version is currentVersion().
inline constexpr std::string_view kStatusFormatVersion = "1.0.0";

// The download server used when the "updateServer" setting holds no usable URL.
inline constexpr std::string_view kDefaultUpdateServer = "https://download.tavrin.app";

// The download server's base URL without trailing slashes: the "updateServer" setting, or
// kDefaultUpdateServer when the setting is absent, not a string or empty.
std::string updateServer();

// updateServer() + "/dl/tavrin-update.json".
std::string updateURL();

// The application's short version, from the version source (compiled in from the CMake
// project version); "1.0.3" when the source has none. Asked afresh on every call.
std::string currentVersion();

// Replaces the version source; nullptr returns to the compiled-in one. A source returns
// std::nullopt for "no version".
using VersionSource = std::optional<std::string> (*)();
void setVersionSourceForTesting(VersionSource source);

}  // namespace Cz
