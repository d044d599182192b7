#pragma once
// The system's fixed identifiers and the places of its files on the running platform.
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

// The agent's registration file, whose existence means "installed": the launchd property
// list on macOS, the systemd user timer on Linux.
std::string agentPlist();

// The download server's base URL (the "updateServer" setting, https by default).
std::string updateServer();

// updateServer() + "/dl/tavrin-update.json".
std::string updateURL();

// The application's short version, compiled in; "1.0.3" when the source has none.
std::string currentVersion();

}  // namespace Cz
