#pragma once
// Where things are on this machine. Every value is read from the environment on each
// call (cheap), so a process that points HOME or TAVRIN_ROOT elsewhere sees it at once.
// A folder from the environment counts only when it is absolute; otherwise its default
// is used, as the XDG rules ask.
#include <string>
#include <string_view>

namespace platform {

enum class Os { Linux, MacOS };

// The platform this binary runs on; chooses the scheduler backend and the file layout.
Os runningOs();

// $HOME, else the password database's home of the current user.
std::string home();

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

// Absolute path of the running executable, "" when it cannot be told.
std::string executablePath();

}  // namespace platform
