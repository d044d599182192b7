#pragma once
// The folders the categories sweep. Most are fixed: a suffix of the home folder or a
// system folder. Two come from the environment, the per-user temporary folder ($TMPDIR)
// and on Linux the cache folder ($XDG_CACHE_HOME), and on Linux the download folder of
// user-dirs.dirs comes from a file; since a clean deletes what they hold,
// each is taken only when it cannot reach anything else (see sweepable in folders.cpp),
// and otherwise the default stands in.
#include <string>
#include <string_view>
#include <vector>

namespace Cleaner::folders {

// Below the home folder.
inline constexpr std::string_view kCaches = "/Library/Caches";
inline constexpr std::string_view kLogs = "/Library/Logs";
inline constexpr std::string_view kCrashReports = "/Library/Logs/DiagnosticReports";
inline constexpr std::string_view kTrash = "/.Trash";
inline constexpr std::string_view kDerivedData = "/Library/Developer/Xcode/DerivedData";
inline constexpr std::string_view kSimulatorCaches = "/Library/Developer/CoreSimulator/Caches";
inline constexpr std::string_view kSupport = "/Library/Application Support";
inline constexpr std::string_view kDownloads = "/Downloads";
inline constexpr std::string_view kHollent = "/Hollent下载";  // inside each download folder
inline constexpr std::string_view kXdgCache = "/.cache";  // the default of $XDG_CACHE_HOME
inline constexpr std::string_view kFlatpakApps = "/.var/app";  // each app's cache in <app>/cache

// System folders, resolved under TAVRIN_ROOT.
inline constexpr std::string_view kVarFolders = "/private/var/folders";
inline constexpr std::string_view kPrivateTmp = "/private/tmp";
inline constexpr std::string_view kTmp = "/tmp";
inline constexpr std::string_view kVarTmp = "/var/tmp";

// The home folder followed by `suffix`.
std::string inHome(std::string_view suffix);

// $TMPDIR when it may be swept, else the system's /tmp.
std::string temp();

// $XDG_CACHE_HOME when it may be swept, else home + "/.cache".
std::string cache();

// The desktop trash, $XDG_DATA_HOME/Trash.
std::string desktopTrash();

// The download folder that user-dirs.dirs names, when it is another folder than
// ~/Downloads and may be swept by the same rule; else "". xdg-user-dirs resets a folder
// the user removed to $HOME itself, which must never be swept for old archives.
std::string userDownloads();

// Every folder a category may sweep, as a clean would take them now: the fixed ones, the
// folders from the environment and ~/.cache, which stands in for $XDG_CACHE_HOME. Folders
// inside one another are all listed.
std::vector<std::string> all();

}  // namespace Cleaner::folders
