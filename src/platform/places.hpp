#pragma once
// Where things are on this machine. Every value is read from the environment on each
// call (cheap), so a process that points HOME or TAVRIN_ROOT elsewhere sees it at once.
// A folder from the environment counts only when it is absolute; otherwise its default
// is used, as the XDG rules ask. Its ".." components are resolved (withDotDotResolved).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Os { Linux, MacOS };

// The platform this binary runs on; chooses the scheduler backend and the file layout.
Os runningOs();
// Makes runningOs() answer `os`, so that tests on
// Linux can follow every path the macOS layout names; resetRunningOsForTesting undoes it.
void setRunningOsForTesting(Os os);
void resetRunningOsForTesting();

// $HOME, else the password database's home of the current user.
std::string home();

// `path`, a folder named by the environment or by user-dirs.dirs, with its ".." components
// resolved as the kernel resolves them (see dotDotResolved), so that what a sweep of it
// reports meets the keep list; when it then lies in the home folder it is named below
// home(), as the keep list's "~/" is. A path without ".." is returned as it is.
std::string withDotDotResolved(const std::string& path);

// A system folder the program derives itself ("/tmp", "/private/var/folders"),
// resolved under $TAVRIN_ROOT so tests can run against a throwaway world.
std::string systemPath(std::string_view absolute);

// The per-user temporary folder: $TMPDIR, else the system "/tmp".
std::string tempDir();

// $XDG_CONFIG_HOME, else home + "/.config".
std::string configHome();

// $XDG_STATE_HOME, else home + "/.local/state".
std::string stateHome();

// $XDG_DATA_HOME, else home + "/.local/share".
std::string dataHome();

// $XDG_CACHE_HOME, else home + "/.cache".
std::string cacheHome();

// The identifier that names the program's own folders on Linux.
inline constexpr std::string_view kAppId = "com.hollent.tavrin";

// The folders that hold the program's own files, where no sweep may reach: on Linux
// $XDG_CONFIG_HOME/com.hollent.tavrin (the settings), $XDG_STATE_HOME/com.hollent.tavrin
// (the log) and $XDG_CONFIG_HOME/systemd/user (the agent's units); on macOS
// ~/Library/Preferences and ~/Library/LaunchAgents. The macOS log, ~/Library/Logs/Tavrin.log,
// lies in the folder the logs category sweeps: that folder is held like every swept folder
// (no other may be or hold it), and in its sweep the log's name protects it.
std::vector<std::string> ownFolders();

// Absolute path of the running executable, "" when it cannot be told.
std::string executablePath();

}  // namespace platform
